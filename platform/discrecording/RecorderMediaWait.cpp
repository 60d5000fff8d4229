/*
 * Asks a caller's question about the drive about every 100 ms until it says yes, Stop is asked
 * for, or the time limit passes. Each round checks Stop first, then the question, then the limit.
 */
#include "platform/discrecording/RecorderMediaWait.h"

#include "platform/discrecording/JobMonitor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {
constexpr qint64 kPollMilliseconds = 100;

QString tr(const char *text)
{
    return QCoreApplication::translate("RecorderMediaWait", text);
}
}

RecorderMediaWait::RecorderMediaWait(const QString &recorderName, std::chrono::milliseconds limit)
    : mRecorderName(recorderName)
    , mLimit(limit)
{ }

std::optional<JobResult> RecorderMediaWait::forDisc(
    const std::function<bool()> &knowsItsDisc, const JobMonitor *monitor) const
{
    // The limit is checked only after the question, so the question is asked at least once, even
    // with a zero limit, unless Stop comes first.
    const QDeadlineTimer deadline(mLimit);
    while (true) {
        if (monitor && monitor->stopRequested())
            return JobResult::stop(
                tr("The burn was stopped while the recorder %1 was reading its disc; nothing was written.")
                    .arg(mRecorderName));
        if (knowsItsDisc())
            return std::nullopt;
        if (deadline.hasExpired())
            return JobResult::failure(timeoutMessage());
        // The sleep is clipped to the time left, with a 1 ms floor: with 30 ms left it sleeps 30
        // ms, and with 0 ms left it sleeps 1 ms.
        QThread::msleep(qBound<qint64>(1, deadline.remainingTime(), kPollMilliseconds));
    }
}

QString RecorderMediaWait::timeoutMessage() const
{
    // The limit is truncated to whole seconds, so 1500 ms reads as 1 second.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(mLimit).count();
    return tr("The recorder %1 did not get its disc ready within %2 seconds. Check that a disc is in it and its "
              "tray is closed, then try again.")
        .arg(mRecorderName)
        .arg(seconds);
}
