#pragma once

#include "platform/discrecording/ui/DREraseProgressPanel.h"
#include "platform/discrecording/ui/DRSetupPanel.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class DREraseSetupPanel;
class QMessageBox;
class QWidget;

// The Erase command: the erase setup sheet offers the recorders that can
// blank a rewritable disc, the disc is looked at (no disc, a blank one or
// one that cannot be erased is refused with a message before anything
// starts), and the erase progress sheet runs the erase and shows how it
// ended. Inserted discs are ignored only while the setup sheet is up.
class eraser : public QObject, public DRSetupPanelDelegate, public DREraseProgressPanelDelegate
{
    Q_OBJECT

public:
    explicit eraser(QWidget *window, QObject *parent = nullptr);

    // Told to ignore inserted discs while the setup sheet is up, and to stop
    // ignoring them after.
    void setIgnoreInsert(std::function<void(bool ignore)> ignoreInsert) { mIgnoreInsert = std::move(ignoreInsert); }

    void eraseCD();

    // Erase setup delegate: only a recorder that holds a real disc may be
    // chosen (the disc image recorder has nothing to erase).
    bool setupPanel(DRSetupPanel *panel, DRDevice *device) override;
    // Erase progress delegate.
    bool eraseProgressPanel(DREraseProgressPanel *panel, DRErase *erase) override;

    // The sheets while they are up (for whoever drives the window).
    DREraseSetupPanel *eraseSetupPanel() const;
    DREraseProgressPanel *eraseProgressPanel() const { return mProgressPanel; }
    QMessageBox *eraseRefusedSheet() const;

signals:
    // The chosen disc was refused or its erase has started.
    void discChecked();

private:
    void ignoreInserts(bool ignore);
    void handleSetupSheet(DRSetupPanel *panel, int returnCode);
    void checkDisc(std::shared_ptr<DRErase> erase);
    void startErase(std::shared_ptr<DRErase> erase, const QString &refusal);

    QWidget *mKestrinWindow;
    std::function<void(bool ignore)> mIgnoreInsert;
    QPointer<DREraseSetupPanel> mSetupPanel;
    QPointer<DREraseProgressPanel> mProgressPanel;
    QPointer<QMessageBox> mRefusedSheet;
    bool mCheckingDisc = false;
};
