/*
 * Connects test callbacks to a Job's progressChanged signal, using the job as context; each lambda
 * keeps its last-seen state in a shared pointer that every copy of it shares.
 */
#include "common/JobWatch.h"

#include <QHash>

#include <memory>

namespace {

// Whether the sub-step of the progress's step moved since the last one seen.
std::function<bool(const JobProgress &)> subStepMoved()
{
    auto shown = std::make_shared<QHash<int, int>>();
    return [shown](const JobProgress &progress) {
        // QHash inserts 0 for a step not seen before, so a step first seen at sub-step number 0
        // does not count as moved, while one first seen at 2 does.
        return std::exchange((*shown)[progress.step], progress.subStepNumber) != progress.subStepNumber;
    };
}

} // namespace

void JobWatch::onSubStep(Job &job, int step, const std::function<void(const QString &)> &moved, Qt::ConnectionType type)
{
    QObject::connect(
        &job, &Job::progressChanged, &job,
        [step, moved, isMove = subStepMoved()](const JobProgress &progress) {
            // isMove runs first and for every step's progress, so the hash tracks each step even
            // though only one is watched.
            if (isMove(progress) && progress.step == step)
                moved(progress.subStep);
        },
        type);
}

void JobWatch::onPercent(Job &job, int step, const std::function<void(int)> &moved, Qt::ConnectionType type)
{
    QObject::connect(
        &job, &Job::progressChanged, &job,
        [step, moved, isMove = subStepMoved()](const JobProgress &progress) {
            if (!isMove(progress) && progress.step == step)
                moved(progress.wholePercent());
        },
        type);
}

void JobWatch::onText(Job &job, const std::function<void(const QString &)> &changed, Qt::ConnectionType type)
{
    auto shown = std::make_shared<QString>();
    QObject::connect(
        &job, &Job::progressChanged, &job,
        [shown, changed](const JobProgress &progress) {
            // The stored text starts empty, so a first progress with empty text triggers no call.
            if (std::exchange(*shown, progress.text) != progress.text)
                changed(progress.text);
        },
        type);
}
