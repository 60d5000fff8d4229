/*
 * Runs a subclass's work() either on a worker thread of its own (start) or on the calling thread
 * (run), keeps its JobResult under the mutex and emits finished() once it ends. The worker reports
 * a fraction and a step text; each change that would show is emitted as progressChanged carrying
 * both.
 */
#include "platform/discrecording/DiscJob.h"

#include <QThread>

#include <cmath>

DiscJob::DiscJob(QObject *parent)
    : Job(parent)
{
}

DiscJob::~DiscJob()
{
    // stop() only asks, so this wait ends when work() next sees stopRequested and returns.
    if (mThread) {
        stop();
        mThread->wait();
    }
}

void DiscJob::start()
{
    Q_ASSERT(!mThread);
    mThread = QThread::create([this] {
        const JobResult result = work();
        // The result is stored before the thread ends, so the finished handler below reads it
        // through result().
        std::lock_guard<std::mutex> guard(mMutex);
        mResult = result;
    });
    connect(mThread, &QThread::finished, this, [this] { emit finished(result()); });
    connect(mThread, &QThread::finished, mThread, &QObject::deleteLater);
    // The thread deletes itself once done; clearing the pointer keeps isRunning and the destructor
    // from touching a deleted object.
    connect(mThread, &QObject::destroyed, this, [this] { mThread = nullptr; });
    mThread->start();
}

JobResult DiscJob::run()
{
    const JobResult result = work();
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mResult = result;
    }
    emit finished(result);
    return result;
}

void DiscJob::stop()
{
    mStop = true;
}

bool DiscJob::isRunning() const
{
    return mThread && mThread->isRunning();
}

JobResult DiscJob::result() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mResult;
}

QString DiscJob::status() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mStatus;
}

void DiscJob::setFractionDone(double fraction)
{
    mPercent = std::clamp(fraction, 0.0, 1.0) * 100.0;
    // A tenth of a percent is finer than any bar shows: more would only
    // flood the receiving thread with events.
    const int tenths = int(std::floor(mPercent.load() * 10.0));
    // Emits only when the tenth changes: 12.34% and then 12.38% both give 123, so the second call
    // publishes nothing.
    if (mPublishedTenths.exchange(tenths) != tenths)
        publishProgress();
}

void DiscJob::setStatus(const QString& status)
{
    {
        std::lock_guard<std::mutex> guard(mMutex);
        if (mStatus == status)
            return;
        mStatus = status;
    }
    publishProgress();
}

void DiscJob::publishProgress()
{
    emit progressChanged(JobProgress::of(mPercent.load(), status()));
}
