/*
 * Base for long work: it registers the result types and waits on finished().
 */
#include "platform/Job.h"

#include <QEventLoop>

Job::Job(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<JobProgress>();
    qRegisterMetaType<JobResult>();
}

void Job::runUntilFinished(const std::function<void()> &start)
{
    QEventLoop loop;
    // Connected before `start` runs, so a finish that comes after start() returns is not missed.
    connect(this, &Job::finished, &loop, &QEventLoop::quit);
    start();
    if (isRunning())
        loop.exec();
}
