#pragma once

#include <QString>

// How one step inside a job ended (a movie's sound export, its encoding, its
// picture, its multiplexing), spelled as a JobResult is, with the two ends
// only a movie's step has: the movie has no sound (it becomes a video-only
// stream) or no picture (a video disc cannot take it).
struct StepResult
{
    enum class Outcome {
        Succeeded, // the step's output is there and its program said so
        NoSound, // nothing to prepare: the movie has no sound
        NoPicture, // nothing to encode: the movie has no picture
        Stopped, // Stop ended it early
        Failed, // `reason` says why, `output` holds the program's last lines
    };

    Outcome outcome = Outcome::Failed;
    QString reason;
    QString output;

    bool succeeded() const { return outcome == Outcome::Succeeded; }
    bool stopped() const { return outcome == Outcome::Stopped; }
    bool failed() const { return outcome == Outcome::Failed; }

    static StepResult success(const QString &output = {}) { return { Outcome::Succeeded, {}, output }; }
    static StepResult withoutSound() { return { Outcome::NoSound, {}, {} }; }
    static StepResult withoutPicture() { return { Outcome::NoPicture, {}, {} }; }
    static StepResult stop() { return { Outcome::Stopped, {}, {} }; }
    static StepResult failure(const QString &reason, const QString &output = {})
    {
        return { Outcome::Failed, reason, output };
    }
};
