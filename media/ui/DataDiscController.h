#pragma once

#include "media/DataDiscLayout.h"
#include "platform/discrecording/DRMSF.h"
#include "platform/discrecording/ui/DRBurnProgressPanel.h"
#include "platform/discrecording/ui/DRVerifyProgressPanel.h"

#include <QDateTime>

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class DRBurn;
class DRBurnSetupPanel;
class DRFolder;
class MP3DataSource;
class MediaTree;
class Preferences;
class QFileDialog;
class QMessageBox;
class QWidget;

// The media tree's data disc commands: burning the media files themselves
// as a data disc (size warnings, burn setup, free-space test, the burn
// progress sheet), and keeping the tree in a compilation file and reading it
// back. Every question and message is a sheet on the window; inserted discs
// are ignored while a burn is being set up. A burn set to verify after
// writing reads its disc back and compares it with the file system made
// again from the same tree.
class DataDiscController : public QObject, public DRBurnProgressPanelDelegate, public DRVerifyProgressPanelDelegate
{
    Q_OBJECT

public:
    DataDiscController(QWidget *window, MP3DataSource *dataSource, Preferences *preferences, QObject *parent = nullptr);
    ~DataDiscController() override;

    // Told to ignore inserted discs while a burn is being set up, and to
    // stop ignoring them after.
    void setIgnoreInsert(std::function<void(bool ignore)> ignoreInsert) { mIgnoreInsert = std::move(ignoreInsert); }

    // Commands.
    void burnMP3CD();
    void saveMP3CD();
    void loadMP3CD();

    // The sheets and panels while they are up (for whoever drives the window).
    QMessageBox *warningSheet() const { return mWarningSheet; }
    QMessageBox *errorSheet() const { return mErrorSheet; }
    DRBurnSetupPanel *setupPanel() const;
    DRBurnProgressPanel *progressPanel() const { return mProgressPanel; }
    DRVerifyProgressPanel *verifyPanel() const { return mVerifyPanel; }
    QFileDialog *savePanel() const { return mSavePanel; }
    QFileDialog *openPanel() const { return mOpenPanel; }

    // The disc layout of the latest burn setup and its volume name.
    std::shared_ptr<DRFolder> rootVFolder() const { return mRootVFolder; }
    QString rootFolderName() const { return mRootFolderName; }

    void burnProgressPanelDidFinish(DRBurnProgressPanel *panel) override;
    void verifyProgressPanelDidFinish(DRVerifyProgressPanel *panel) override;

private:
    void burnMP3CD_1();
    void handleNotFullSheet(int returnCode);
    void handleSetupSheet(std::shared_ptr<DRBurn> burn);
    void askFreeSpace(const std::shared_ptr<DRBurn> &burn);
    void burnIfItFits(const std::shared_ptr<DRBurn> &burn, const DRMSF &space);
    void verifyBurn();
    void savePanelDidEnd(int returnCode);
    void openPanelDidEnd(int returnCode);
    void showSizeWarning(DataDiscLayout::SizeWarning warning, qint64 megabytes);
    void showErrorSheet(
        const QString &name, const QString &text, const QString &informative, const QString &details = {});
    static QString endFilePanel(QPointer<QFileDialog> &panel, int returnCode);
    QFileDialog *makeFilePanel(const QString &name, const QString &title, const QString &accessory, int width);
    DataDiscLayout::Thresholds thresholds() const;
    bool includeJoliet() const;
    bool isBusy() const;
    void ignoreInserts(bool ignore);

    QWidget *mMP3Window;
    MP3DataSource *mDataSource;
    MediaTree *mMediaTree;
    Preferences *mPreferences;
    std::function<void(bool ignore)> mIgnoreInsert;
    std::shared_ptr<DRFolder> mRootVFolder;
    QString mRootFolderName;
    QDateTime mMadeAt; // the file system's time, kept to make it again for the verification
    std::shared_ptr<DRBurn> mBurn; // the latest burn
    qint64 mkBytesUsedValue = 0; // bytes of media files in the compilation
    QPointer<QMessageBox> mWarningSheet;
    QPointer<QMessageBox> mErrorSheet;
    QPointer<DRBurnSetupPanel> mSetupPanel;
    bool mAskingFreeSpace = false;
    QPointer<DRBurnProgressPanel> mProgressPanel;
    QPointer<DRVerifyProgressPanel> mVerifyPanel;
    QPointer<QFileDialog> mSavePanel;
    QPointer<QFileDialog> mOpenPanel;
};
