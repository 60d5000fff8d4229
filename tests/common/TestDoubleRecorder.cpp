/*
 * Gives the recorder test double its behaviour. Tests set the public fields, the code under test
 * calls the overrides, and the tests read back the atomic counters, which may be updated on
 * another thread. mediaSpaceFree() and eraseMedia() block while a test holds them, checking every
 * 10 ms.
 */
#include "common/TestDoubleRecorder.h"

#include "platform/discrecording/DRErase.h"

#include <QDeadlineTimer>
#include <QThread>

TestDoubleRecorder::TestDoubleRecorder(const QString &name)
    : burnRefusal(name)
    , mName(name)
{ }

QVariantMap TestDoubleRecorder::info() const
{
    return { { DRDeviceIORegistryEntryPathKey, QStringLiteral("/dev/kestrin-test-double-") + mName } };
}

DRMSF TestDoubleRecorder::mediaSpaceFree()
{
    // Recorded before the wait, so a test can check the asking thread while the call is still
    // held.
    spaceAskedOn = QThread::currentThread();
    // A limit, so that a window that asks on its own thread fails its test
    // instead of hanging it.
    const QDeadlineTimer limit(60000);
    // After 60 s the answer is given even if the test still holds the query.
    while (holdSpaceQuery && !limit.hasExpired())
        QThread::msleep(10);
    return DRMSF(0, 0, 0);
}

QString TestDoubleRecorder::ejectMedia()
{
    ++ejected;
    return ejectFailure;
}

JobResult TestDoubleRecorder::writeTracks(const DRBurn &, const QList<TrackFeeder *> &, JobMonitor &monitor)
{
    // Every ask adds to discAsks. With notReadyAsks 2, asks 1 and 2 answer false and ask 3 answers
    // true. With -1 every ask answers false.
    const auto knowsItsDisc = [this] { return ++discAsks > notReadyAsks && notReadyAsks >= 0; };
    // When the media wait produces a result, that result ends the burn. Otherwise the burn fails
    // with the recorder's name.
    if (std::optional<JobResult> ended = RecorderMediaWait(mName, discWaitLimit).forDisc(knowsItsDisc, &monitor))
        return *ended;
    return JobResult::failure(mName);
}

JobResult TestDoubleRecorder::eraseMedia(const DRErase &erase, JobMonitor &)
{
    // Set before the wait, so a test can read it while the erase is still held. It stays -1 until
    // the first erase.
    erasedQuickly = erase.isQuick() ? 1 : 0;
    ++erases;
    // There is no time limit here: the erase returns only once a test sets release.
    while (!release)
        QThread::msleep(10);
    return JobResult::success(QStringLiteral("erased"));
}
