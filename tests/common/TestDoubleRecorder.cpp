#include "common/TestDoubleRecorder.h"

#include "platform/DRErase.h"

#include <QThread>

TestDoubleRecorder::TestDoubleRecorder(const QString &name)
    : burnRefusal(name)
    , mName(name)
{ }

QVariantMap TestDoubleRecorder::info() const
{
    return { { DRDeviceIORegistryEntryPathKey, QStringLiteral("/dev/kestrin-test-double-") + mName } };
}

QString TestDoubleRecorder::ejectMedia()
{
    ++ejected;
    return ejectFailure;
}

DiscJobResult TestDoubleRecorder::writeTracks(const DRBurn &, const QList<TrackFeeder *> &, JobMonitor &monitor)
{
    const auto knowsItsDisc = [this] { return ++discAsks > notReadyAsks && notReadyAsks >= 0; };
    if (std::optional<DiscJobResult> ended = RecorderMediaWait(mName, discWaitLimit).forDisc(knowsItsDisc, &monitor))
        return *ended;
    return DiscJobResult::failure(mName);
}

DiscJobResult TestDoubleRecorder::eraseMedia(const DRErase &erase, JobMonitor &)
{
    erasedQuickly = erase.isQuick() ? 1 : 0;
    ++erases;
    while (!release)
        QThread::msleep(10);
    return DiscJobResult::success(QStringLiteral("erased"));
}
