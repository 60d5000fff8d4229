/*
 * Runs an EraseSession for an erase on the shared progress sheet, with stopping disabled, and
 * hands that erase to the delegate once the job is finished.
 */
#include "platform/discrecording/ui/DREraseProgressPanel.h"

#include "platform/discrecording/EraseSession.h"

DREraseProgressPanel *DREraseProgressPanel::progressPanel()
{
    return new DREraseProgressPanel;
}

DREraseProgressPanel::DREraseProgressPanel(QWidget *parent)
    : DiscJobProgressPanel(tr("Erasing"), tr("Erasing the disc."), parent)
{
    setObjectName(QStringLiteral("mEraseProgressPanel"));
    // Once the recorder has begun to blank a disc, nothing stops it.
    setStopNotPossible(tr("A recorder that has begun to erase a disc cannot be stopped; the erase ends by itself"));
}

void DREraseProgressPanel::beginProgressSheetForErase(std::shared_ptr<DRErase> erase, QWidget *window)
{
    // The erase is kept here so finishJob() can pass it to the delegate; the session gets its own
    // reference.
    mErase = erase;
    beginWithJob(new EraseSession(std::move(erase)), window);
}

void DREraseProgressPanel::finishJob()
{
    if (mDelegate)
        mDelegate->eraseProgressPanel(this, mErase.get());
}
