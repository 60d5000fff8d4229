#pragma once

#include "platform/JobProgress.h"
#include "platform/JobResult.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class DRBurn;
class ToolProcess;

// Writes a disc image described by a cdrdao TOC with `cdrdao write`, on the
// calling thread (a burn's worker): follows its output for the progress and
// judges the burn by its last complete line, which is the success line or
// cdrdao's own reason for failing. Stop sends SIGQUIT to this cdrdao only,
// the signal it takes for a clean abort, and gives it time to finish it.
class CdrdaoBurn
{
public:
    using ProgressHandler = std::function<void(const JobProgress &progress)>;

    // The burn setup's choices, as cdrdao takes them.
    struct Options
    {
        int speed = 0; // times CD speed (--speed); 0 for the recorder's fastest
        bool simulate = false; // `cdrdao simulate`: the laser stays off
        bool eject = false; // --eject when done
    };
    // One times CD speed, in kB/s (1000 bytes): 75 sectors of 2352 bytes.
    static constexpr double kCDSpeedKilobytes = 176.4;

    // After SIGQUIT cdrdao flushes the drive and unlocks the tray; only after
    // this long is it terminated.
    static constexpr int kAbortGraceMs = 90000;

    static Options optionsFor(const DRBurn &burn);

    CdrdaoBurn(const QString &tocPath, const QString &deviceString, const Options &options);

    static QStringList arguments(const QString &deviceString, const QString &tocPath, const Options &options);

    // Every change of the progress goes to `onProgress` (on this thread).
    JobResult run(const std::atomic_bool &stop, const ProgressHandler &onProgress);

    // Starts `cdrdao` (a ToolProcess set up to run it), follows what it prints
    // until it ends and judges the burn.
    static JobResult follow(
        ToolProcess &cdrdao, const std::atomic_bool &stop, const ProgressHandler &onProgress, bool simulation = false);

private:
    QString mTocPath;
    QString mDeviceString;
    Options mOptions;
};
