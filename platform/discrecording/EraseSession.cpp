/*
 * Erases on the worker thread by handing the DRErase to its device, which reports progress and
 * checks for stop through this job.
 */
#include "platform/discrecording/EraseSession.h"

#include "platform/discrecording/DRDevice.h"

EraseSession::EraseSession(std::shared_ptr<DRErase> erase, QObject* parent)
    : DiscJob(parent)
    , mErase(std::move(erase))
{
}

JobResult EraseSession::work()
{
    if (!mErase->device())
        return JobResult::failure(tr("No recorder was chosen."));
    return mErase->device()->eraseMedia(*mErase, *this);
}
