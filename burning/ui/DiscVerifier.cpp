/*
 * Drives verification from the window. startVerify() opens the setup sheet, whose accepted source
 * goes to verify(), and verifyAfter() takes a finished burn. Both build the reference from the
 * project field and reach begin(), which hands a VerifySession to the progress panel. The QPointer
 * members record which sheet is up, so a request while one is open only beeps. A run that ends, or
 * a refusal on the can't-verify sheet, emits verifyFinished.
 */
#include "burning/ui/DiscVerifier.h"

#include "burning/DiscVerification.h"
#include "platform/discrecording/DiscJob.h"
#include "platform/discrecording/VerifySession.h"
#include "platform/discrecording/ui/DRVerifySetupPanel.h"
#include "platform/ui/MessageSheet.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>

DiscVerifier::DiscVerifier(QWidget *window, QLineEdit *currentProjectField, QObject *parent)
    : QObject(parent)
    , mVCDWindow(window)
    , mCurrentProjectField(currentProjectField)
{ }

DRVerifySetupPanel *DiscVerifier::setupPanel() const
{
    return mVerifySetupPanel;
}

QMessageBox *DiscVerifier::cantVerifySheet() const
{
    return mCantVerifySheet;
}

void DiscVerifier::startVerify()
{
    if (mVerifySetupPanel || isVerifying()) {
        QApplication::beep();
        return;
    }
    mVerifySetupPanel = DRVerifySetupPanel::setupPanel();
    mVerifySetupPanel->beginSetupSheetForWindow(
        mVCDWindow, this, [this](DRSetupPanel *panel, int returnCode) { handleSetupSheet(panel, returnCode); });
}

void DiscVerifier::handleSetupSheet(DRSetupPanel *panel, int returnCode)
{
    // Cleared first so that the next startVerify sees no open setup sheet. Only return code 1 goes
    // on to verify. Any other code ends quietly, without verifyFinished.
    mVerifySetupPanel = nullptr;
    panel->close();
    panel->deleteLater();
    if (returnCode == 1)
        verify(static_cast<DRVerifySetupPanel *>(panel)->source());
}

void DiscVerifier::verify(const QString &source)
{
    const DiscVerification::Reference reference = DiscVerification::forProject(mCurrentProjectField->text());
    if (!reference.layout) {
        cantVerify(reference.refusal);
        return;
    }
    begin(std::make_unique<VerifySession>(source, *reference.layout));
}

void DiscVerifier::verifyAfter(const std::shared_ptr<DRBurn> &burn)
{
    QString error;
    std::unique_ptr<VerifySession> session
        = DiscVerification::sessionAfter(*burn, mCurrentProjectField->text(), &error);
    if (!session) {
        cantVerify(error);
        return;
    }
    begin(std::move(session));
}

void DiscVerifier::begin(std::unique_ptr<VerifySession> session)
{
    if (isVerifying()) {
        QApplication::beep();
        return;
    }
    mVerifyProgressPanel = DRVerifyProgressPanel::progressPanel();
    mVerifyProgressPanel->setDelegate(this);
    // The session is released from its unique_ptr and passed as a raw pointer. isVerifying stays
    // true until the panel is deleted, which clears the QPointer.
    mVerifyProgressPanel->beginProgressSheetForVerify(session.release(), mVCDWindow);
}

void DiscVerifier::cantVerify(const QString &reason)
{
    mCantVerifySheet = MessageSheet::make(
        mVCDWindow, QStringLiteral("mCantVerifySheet"), tr("The disc cannot be verified."), reason);
    // The reason is captured by value because the sheet outlives this call, and the refusal is
    // reported as a failed JobResult.
    connect(mCantVerifySheet, &QDialog::finished, this, [this, reason] {
        mCantVerifySheet->close();
        emit verifyFinished(JobResult::failure(reason));
    });
    mCantVerifySheet->open();
}

void DiscVerifier::verifyProgressPanelDidFinish(DRVerifyProgressPanel *panel)
{
    const JobResult result = panel->job()->result();
    panel->deleteLater();
    emit verifyFinished(result);
}
