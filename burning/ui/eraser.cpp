/*
 * Runs the Erase command as a chain of sheets on the window. eraseCD opens the erase setup sheet,
 * and handleSetupSheet takes its answer. checkDisc then asks the chosen recorder, off the window's
 * thread, whether its disc may be erased. startErase either shows the refusal or hands the erase
 * to the progress sheet. While any of mSetupPanel, mProgressPanel and mCheckingDisc is set, a
 * chain is under way, and a second Erase command only beeps.
 */
#include "burning/ui/eraser.h"

#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DRErase.h"
#include "platform/OffThread.h"
#include "platform/discrecording/ui/DREraseSetupPanel.h"
#include "platform/ui/MessageSheet.h"

#include <QApplication>
#include <QMessageBox>

eraser::eraser(QWidget *window, QObject *parent)
    : QObject(parent)
    , mKestrinWindow(window)
{ }

void eraser::ignoreInserts(bool ignore)
{
    if (mIgnoreInsert)
        mIgnoreInsert(ignore);
}

DREraseSetupPanel *eraser::eraseSetupPanel() const
{
    return mSetupPanel;
}

void eraser::eraseCD()
{
    // The QPointers clear themselves once their sheet is deleted, so the command works again when
    // a chain is over.
    if (mSetupPanel || mProgressPanel || mCheckingDisc) {
        QApplication::beep();
        return;
    }
    mSetupPanel = DREraseSetupPanel::setupPanel();
    // Inserted discs are ignored from here until the setup sheet answers.
    ignoreInserts(true);
    mSetupPanel->setDelegate(this);
    mSetupPanel->beginSetupSheetForWindow(
        mKestrinWindow, this, [this](DRSetupPanel *panel, int returnCode) { handleSetupSheet(panel, returnCode); });
}

void eraser::handleSetupSheet(DRSetupPanel *panel, int returnCode)
{
    // Cleared first, since the panel is about to be deleted; a cancelled sheet then leaves nothing
    // that blocks the next Erase command.
    mSetupPanel = nullptr;
    panel->close();
    panel->deleteLater();
    // Only return code 1 goes on to the disc check; any other answer ends the chain here.
    if (returnCode == 1)
        checkDisc(static_cast<DREraseSetupPanel *>(panel)->eraseObject());
    // Held only while the setup sheet is up, not during the erase.
    ignoreInserts(false);
}

QMessageBox *eraser::eraseRefusedSheet() const
{
    return mRefusedSheet;
}

// Opening the recorder to look at its disc may take seconds: off the
// window's thread.
void eraser::checkDisc(std::shared_ptr<DRErase> erase)
{
    // Set before the worker starts, so eraseCD refuses a second Erase while the recorder is being
    // opened; startErase clears it. The worker returns an empty string when the disc may be
    // erased, or the reason it may not.
    mCheckingDisc = true;
    OffThread::run(
        this, [erase] { return erase->device() ? erase->device()->refusalForErase() : tr("No recorder was chosen."); },
        [this, erase](const QString &refusal) { startErase(erase, refusal); });
}

void eraser::startErase(std::shared_ptr<DRErase> erase, const QString &refusal)
{
    mCheckingDisc = false;
    if (!refusal.isEmpty()) {
        mRefusedSheet = MessageSheet::make(
            mKestrinWindow, QStringLiteral("mEraseRefusedSheet"), tr("The disc was not erased."), refusal);
        mRefusedSheet->open();
    } else {
        mProgressPanel = DREraseProgressPanel::progressPanel();
        mProgressPanel->setDelegate(this);
        mProgressPanel->beginProgressSheetForErase(std::move(erase), mKestrinWindow);
    }
    // Emitted on both paths, once the refusal sheet or the progress sheet is up.
    emit discChecked();
}

bool eraser::setupPanel(DRSetupPanel *, DRDevice *device)
{
    // Recorders that write an image file are not offered as a choice.
    return !device->writesImageFile();
}

bool eraser::eraseProgressPanel(DREraseProgressPanel *panel, DRErase *)
{
    // The finished panel is deleted later, which clears mProgressPanel and lets eraseCD run again.
    panel->deleteLater();
    return true;
}
