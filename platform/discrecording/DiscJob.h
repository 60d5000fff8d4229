#pragma once

#include "platform/Job.h"
#include "platform/discrecording/JobMonitor.h"

#include <QString>

#include <atomic>
#include <mutex>

class QThread;

// A burn or an erase through the disc-recording layer: started on a worker
// thread (or run on the caller's thread), its progress is the percentage of
// the whole job, to a tenth, and the recorder's step text.
class DiscJob : public Job, protected JobMonitor
{
    Q_OBJECT

public:
    ~DiscJob() override;

    // Runs the job on a worker thread of its own; finished() follows on this
    // object's thread.
    void start();
    // Runs the job on the calling thread (a batch command, a worker) and
    // returns its end; finished() is emitted before it returns.
    JobResult run();

    // Asks the job to stop; it ends soon after with Outcome::Stopped (an
    // erase that the drive has begun runs to its end).
    void stop() override;

    bool isRunning() const override;
    JobResult result() const;
    double percentDone() const { return mPercent.load(); }
    QString status() const;

protected:
    explicit DiscJob(QObject* parent = nullptr);

    // The job itself, on the worker thread.
    virtual JobResult work() = 0;

    bool stopRequested() const override { return mStop.load(); }
    void setFractionDone(double fraction) override;
    void setStatus(const QString& status) override;

private:
    void publishProgress();

    QThread* mThread = nullptr;
    std::atomic_bool mStop = false;
    std::atomic<double> mPercent = 0.0;
    std::atomic<int> mPublishedTenths = -1;
    mutable std::mutex mMutex; // guards mStatus and mResult
    QString mStatus;
    JobResult mResult;
};
