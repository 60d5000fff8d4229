#pragma once

#include <QString>

#include <optional>
#include <vector>

// How long a piece of long work still needs, from the pace it has kept so
// far. Nothing is told before a tenth is done: the start of a step
// (opening files, the encoder finding its feet) says little about its end.
// The pace is taken over the later half of what is done, so a slow start
// fades out of the estimate while one stall does not swing it.
class TimeLeft
{
public:
    // Where the work stands `elapsedMs` after it began: `fraction` of it
    // done, from 0 to 1.
    void record(qint64 elapsedMs, double fraction);
    // Starts again, for a new piece of work.
    void clear();

    std::optional<qint64> leftMs() const;
    // "about 1:05 left", or empty while nothing can be told.
    QString text() const;
    static QString text(qint64 leftMs);

private:
    struct Sample
    {
        qint64 elapsedMs;
        double fraction;
    };
    void thin();

    std::vector<Sample> mSamples; // when each fraction was first reached, in time order
    qint64 mLastMs = 0; // the latest report
};
