#pragma once

#include "platform/JobProgress.h"
#include "platform/JobResult.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

// The one shape of Kestrin's long work: a job starts (each with what it
// works on), tells its progress, can be stopped, and ends with a JobResult.
// The signals arrive on the thread that owns the job, so a window following
// it never waits; the batch command and tests run it to its end with
// runUntilFinished().
class Job : public QObject
{
    Q_OBJECT

public:
    explicit Job(QObject *parent = nullptr);

    // Asks the work to end soon; finished() follows.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

signals:
    void progressChanged(const JobProgress &progress);
    // The job's own result (a report with more to tell) is there to read
    // by the time this arrives.
    void finished(const JobResult &result);

protected:
    // Calls `start`, then runs this thread's events until finished(), unless
    // the job ended at once.
    void runUntilFinished(const std::function<void()> &start);

    // The work's clock, for its result's elapsed time.
    void startClock() { mClock.start(); }
    qint64 elapsedMilliseconds() const { return mClock.isValid() ? mClock.elapsed() : 0; }

private:
    QElapsedTimer mClock;
};
