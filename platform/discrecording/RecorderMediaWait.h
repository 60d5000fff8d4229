#pragma once

#include "platform/JobResult.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class JobMonitor;

// Waits while a recorder reads the disc it was given: a drive that has just
// closed its tray reports "not ready" for some seconds. A drive that never
// settles must not hold the burn for ever, and Stop ends the wait at once.
class RecorderMediaWait
{
public:
    static constexpr std::chrono::milliseconds kDefaultLimit = std::chrono::seconds(60);

    explicit RecorderMediaWait(const QString &recorderName, std::chrono::milliseconds limit = kDefaultLimit);

    // Asks `knowsItsDisc` until it says yes: nothing then. Otherwise how the
    // job ends: stopped when the monitor (if any) says Stop, which is looked
    // at before every question, or failed when the limit has passed.
    std::optional<JobResult> forDisc(const std::function<bool()> &knowsItsDisc, const JobMonitor *monitor) const;

private:
    QString timeoutMessage() const;

    QString mRecorderName;
    std::chrono::milliseconds mLimit;
};
