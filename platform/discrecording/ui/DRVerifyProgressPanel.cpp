/*
 * Gives the verify progress sheet its title, its working text and verbose step text, and lets the
 * shared job-following code run the session; the close after the job's end goes to the delegate.
 */
#include "platform/discrecording/ui/DRVerifyProgressPanel.h"

#include "platform/discrecording/VerifySession.h"

DRVerifyProgressPanel *DRVerifyProgressPanel::progressPanel()
{
    return new DRVerifyProgressPanel;
}

DRVerifyProgressPanel::DRVerifyProgressPanel(QWidget *parent)
    : DiscJobProgressPanel(tr("Verifying"), tr("Reading the disc back and comparing it with the image."), parent)
{
    setObjectName(QStringLiteral("mVerifyProgressPanel"));
    setVerboseProgressStatus(true);
}

void DRVerifyProgressPanel::beginProgressSheetForVerify(VerifySession *session, QWidget *window)
{
    beginWithJob(session, window);
}

void DRVerifyProgressPanel::finishJob()
{
    // With no delegate set, the close goes unreported.
    if (mDelegate)
        mDelegate->verifyProgressPanelDidFinish(this);
}
