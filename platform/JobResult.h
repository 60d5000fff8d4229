#pragma once

#include <QMetaType>
#include <QString>

// How a piece of long work ended (a conversion, an image build, a burn, an
// erase, a folder search): done, stopped, or failed with the reason in words
// and the output of the program behind it. A job with more to tell (which
// movies were converted, the error lines of the image builder) derives from
// it.
struct JobResult
{
    enum class Outcome { Succeeded, Stopped, Failed };

    Outcome outcome = Outcome::Failed;
    QString reason; // in words for a person; after a success, what was done, when there is something to say
    QString output; // the last lines the program behind it printed, if any
    qint64 elapsedMilliseconds = 0; // from the start of the work to its end, when the job measured it

    bool succeeded() const { return outcome == Outcome::Succeeded; }
    bool stopped() const { return outcome == Outcome::Stopped; }
    bool failed() const { return outcome == Outcome::Failed; }

    static JobResult success(const QString &reason = {}) { return { Outcome::Succeeded, reason, {} }; }
    static JobResult stop(const QString &reason = {}) { return { Outcome::Stopped, reason, {} }; }
    static JobResult failure(const QString &reason, const QString &output = {})
    {
        return { Outcome::Failed, reason, output };
    }
};

Q_DECLARE_METATYPE(JobResult)
