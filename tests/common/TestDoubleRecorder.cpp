#include "common/TestDoubleRecorder.h"

#include "platform/DRErase.h"

#include <QThread>

TestDoubleRecorder::TestDoubleRecorder(const QString &name)
    : mName(name)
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

DiscJobResult TestDoubleRecorder::writeTracks(const DRBurn &, const QList<TrackFeeder *> &, JobMonitor &)
{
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
