#pragma once

#include "platform/Job.h"

#include <QString>

#include <functional>

// Turns a job's progress into the moments a test waits for: a step moving
// to another sub-step (another movie, or none), a step's percentage, a new
// step text. A progress whose sub-step moved tells only that.
class JobWatch
{
public:
    // `moved` gets the sub-step's words: empty when the step is on none.
    static void onSubStep(Job &job, int step, const std::function<void(const QString &)> &moved,
        Qt::ConnectionType type = Qt::AutoConnection);
    static void onPercent(
        Job &job, int step, const std::function<void(int)> &moved, Qt::ConnectionType type = Qt::AutoConnection);
    static void onText(
        Job &job, const std::function<void(const QString &)> &changed, Qt::ConnectionType type = Qt::AutoConnection);
};
