#pragma once

#include "platform/JobResult.h"
#include "platform/discrecording/ui/DRVerifyProgressPanel.h"

#include <QObject>
#include <QPointer>

#include <memory>

class DRBurn;
class DRSetupPanel;
class DRVerifySetupPanel;
class QLineEdit;
class QMessageBox;
class QWidget;
class VerifySession;

// Verifying in the window: the Verify Disc… command asks for the recorder
// (or the image file) whose disc is read back, a burn set to verify after
// writing hands its burn over when it ends well, and both run the same
// VerifySession as kestrin-batch under the verify progress sheet, against
// the project's disc image. A project without a usable image gets the
// can't-verify sheet.
class DiscVerifier : public QObject, public DRVerifyProgressPanelDelegate
{
    Q_OBJECT

public:
    DiscVerifier(QWidget *window, QLineEdit *currentProjectField, QObject *parent = nullptr);

    // The Verify Disc… command.
    void startVerify();
    // Compares what `source` holds (DRVerifySetupPanel::source()) with the
    // project's image.
    void verify(const QString &source);
    // Compares the disc `burn` has just written with the project's image.
    void verifyAfter(const std::shared_ptr<DRBurn> &burn);

    void verifyProgressPanelDidFinish(DRVerifyProgressPanel *panel) override;

    // The sheets while they are up (for whoever drives the window).
    DRVerifySetupPanel *setupPanel() const;
    DRVerifyProgressPanel *progressPanel() const { return mVerifyProgressPanel; }
    QMessageBox *cantVerifySheet() const;
    bool isVerifying() const { return mVerifyProgressPanel != nullptr; }

signals:
    // The verification ended and its sheet was closed; also after the
    // can't-verify sheet.
    void verifyFinished(const JobResult &result);

private:
    void handleSetupSheet(DRSetupPanel *panel, int returnCode);
    void begin(std::unique_ptr<VerifySession> session);
    void cantVerify(const QString &reason);

    QWidget *mVCDWindow;
    QLineEdit *mCurrentProjectField;
    QPointer<DRVerifySetupPanel> mVerifySetupPanel;
    QPointer<DRVerifyProgressPanel> mVerifyProgressPanel;
    QPointer<QMessageBox> mCantVerifySheet;
};
