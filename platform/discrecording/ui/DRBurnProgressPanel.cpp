/*
 * Starts a BurnSession for a burn and its layout on the shared progress sheet, retitling the sheet
 * when the burn is only a test, and tells the delegate when the job is finished.
 */
#include "platform/discrecording/ui/DRBurnProgressPanel.h"

#include "platform/discrecording/BurnSession.h"
#include "platform/discrecording/DRBurn.h"

DRBurnProgressPanel *DRBurnProgressPanel::progressPanel()
{
    return new DRBurnProgressPanel;
}

DRBurnProgressPanel::DRBurnProgressPanel(QWidget *parent)
    : DiscJobProgressPanel(tr("Burning"), tr("Burning the disc."), parent)
{ }

void DRBurnProgressPanel::beginProgressSheetForBurn(
    std::shared_ptr<DRBurn> burn, const DRLayout &layout, QWidget *window)
{
    // The title and text are changed before the job starts, so the sheet shows them from the
    // outset.
    if (burn->isTest()) {
        setWindowTitle(tr("Test Burn"));
        setWorkingText(tr("Testing the burn: the laser stays off and nothing is written to the disc."));
    }
    beginWithJob(new BurnSession(std::move(burn), layout), window);
}

void DRBurnProgressPanel::beginProgressSheetForBurn(
    std::shared_ptr<DRBurn> burn, std::shared_ptr<DRTrack> track, QWidget *window)
{
    // A single track is burned as a one-track layout.
    beginProgressSheetForBurn(std::move(burn), DRLayout { std::move(track) }, window);
}

void DRBurnProgressPanel::finishJob()
{
    if (mDelegate)
        mDelegate->burnProgressPanelDidFinish(this);
}
