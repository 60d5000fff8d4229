#pragma once

#include "platform/JobResult.h"

#include <QList>
#include <QString>

#include <optional>

class DRBurn;
class JobMonitor;
class TrackFeeder;
namespace burn {
struct burn_drive;
struct burn_disc;
}

// Writes prepared Mode 1 data tracks to the disc in a grabbed libburn drive:
// one session, the tracks' data read from their producers through a fifo on
// libburn's own thread, session-at-once when the burn requires it.
class LibburnWriter
{
public:
    // The burn setup's choices, as libburn takes them.
    struct Options
    {
        int writeSpeed = 0; // kB/s for burn_drive_set_speed; 0 for the fastest
        bool simulate = false; // burn_write_opts_set_simulate: the laser stays off
        bool multiSession = false; // burn_write_opts_set_multi: the disc stays appendable
        bool eject = false; // the drive is released with its disc ejected

        bool operator==(const Options &) const = default;
    };
    static Options optionsFor(const DRBurn &burn);

    LibburnWriter(burn::burn_drive *drive, const QString &recorderName);

    JobResult write(const DRBurn &burn, const QList<TrackFeeder *> &tracks, JobMonitor &monitor);

private:
    // Waits (within a limit, and only until Stop) for the recorder to read
    // its disc; nothing when that disc can be written.
    std::optional<JobResult> refusalForMedia(const JobMonitor &monitor) const;
    burn::burn_disc *makeDisc(const QList<TrackFeeder *> &tracks);
    JobResult waitForWrite(JobMonitor &monitor, bool simulate);
    QString withLibburnReason(const QString &message) const;

    burn::burn_drive *mDrive;
    QString mRecorderName;
    QString mProducerError;
};
