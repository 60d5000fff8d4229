#pragma once

#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/RecorderMediaWait.h"

#include <QList>
#include <QString>

#include <atomic>

class QThread;

// Stands in for a physical CD recorder, which the machines that run the
// tests do not have. It writes nothing: it tells the write speeds and the
// refusals it is given, counts ejects, holds an erase until released, as a
// drive takes its time, and before a burn reads its disc for as many asks as
// it is told, as a drive does while its disc spins up.
class TestDoubleRecorder : public DRDevice
{
public:
    explicit TestDoubleRecorder(const QString &name);

    QString displayName() const override { return mName; }
    QVariantMap info() const override;
    QString ejectMedia() override;
    QString refusalForErase() override { return eraseRefusal; }
    // No space at all, told once holdSpaceQuery is false, as a drive takes
    // its time to look at its disc.
    DRMSF mediaSpaceFree() override;
    QList<int> writeSpeeds() override { return speeds; }
    bool canWriteRawMode2() const override { return false; }
    QString refusalForBurn(const DRBurn &, const QList<TrackFeeder *> &) const override { return burnRefusal; }
    JobResult writeTracks(const DRBurn &, const QList<TrackFeeder *> &, JobMonitor &) override;
    JobResult eraseMedia(const DRErase &erase, JobMonitor &) override;

    QList<int> speeds;
    QString ejectFailure;
    QString eraseRefusal;
    QString burnRefusal; // the recorder's name unless told otherwise
    int notReadyAsks = 0; // how often the disc is "not ready" before a burn; -1 for ever
    std::chrono::milliseconds discWaitLimit = RecorderMediaWait::kDefaultLimit;
    std::atomic_int discAsks = 0;
    std::atomic_int ejected = 0;
    std::atomic_int erases = 0;
    std::atomic_int erasedQuickly = -1;
    std::atomic_bool release = false;
    std::atomic_bool holdSpaceQuery = false;
    std::atomic<QThread *> spaceAskedOn = nullptr; // the thread that asked last

private:
    QString mName;
};
