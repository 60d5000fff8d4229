#pragma once

#include <QMetaType>
#include <QString>

// Where a piece of long work stands, as sheets, panels, the batch command
// and tests show it: how far (a percentage of the step, or indeterminate
// while the job cannot say), the step in words, and what the step is on
// where it has sub-steps (the movie a conversion worker is on). A job whose
// steps run side by side says which one moved with `step`, a key of its own.
struct JobProgress
{
    double percent = 0; // 0 to 100 of the step
    bool indeterminate = false;
    QString text; // the step in words
    int step = 0; // the job's key of the step that moved; 0 for a job with one at a time
    QString subStep; // what the step is on, in words; empty when it is on nothing
    int subStepNumber = 0; // which sub-step, counted from 1; 0 when none

    // A job with one step at a time.
    static JobProgress of(double percent, const QString &text, bool indeterminate = false)
    {
        JobProgress progress;
        progress.percent = percent;
        progress.text = text;
        progress.indeterminate = indeterminate;
        return progress;
    }

    int wholePercent() const { return int(percent); }

    bool operator==(const JobProgress &other) const = default;
};

Q_DECLARE_METATYPE(JobProgress)
