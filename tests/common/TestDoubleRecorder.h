#pragma once

#include "platform/DRDevice.h"

#include <QList>
#include <QString>

#include <atomic>

// Stands in for a physical CD recorder, which the machines that run the
// tests do not have. It writes nothing: it tells the write speeds and the
// refusals it is given, counts ejects, and holds an erase until released,
// as a drive takes its time.
class TestDoubleRecorder : public DRDevice
{
public:
    explicit TestDoubleRecorder(const QString &name);

    QString displayName() const override { return mName; }
    QVariantMap info() const override;
    QString ejectMedia() override;
    QString refusalForErase() override { return eraseRefusal; }
    DRMSF mediaSpaceFree() override { return DRMSF(0, 0, 0); }
    QList<int> writeSpeeds() override { return speeds; }
    bool canWriteRawMode2() const override { return false; }
    QString refusalForBurn(const DRBurn &, const QList<TrackFeeder *> &) const override { return mName; }
    DiscJobResult writeTracks(const DRBurn &, const QList<TrackFeeder *> &, JobMonitor &) override;
    DiscJobResult eraseMedia(const DRErase &erase, JobMonitor &) override;

    QList<int> speeds;
    QString ejectFailure;
    QString eraseRefusal;
    std::atomic_int ejected = 0;
    std::atomic_int erases = 0;
    std::atomic_int erasedQuickly = -1;
    std::atomic_bool release = false;

private:
    QString mName;
};
