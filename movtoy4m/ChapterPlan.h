#pragma once

#include <QList>
#include <QString>

class Movie;
class SettingsModel;

// Where a movie's chapters begin on the disc: every few minutes, or where
// the movie marks its own chapters (and every few minutes when it marks
// none). Each chapter becomes an entry point of the movie's track, where a
// player's Next and Previous jump; the encoders start a closed group of
// pictures with a sequence header on its frame, so that the image builder
// finds an access point exactly there.
class ChapterPlan
{
public:
    // Closer chapters could share the image builder's access point.
    static constexpr double kShortestGapSeconds = 1.0;

    ChapterPlan() = default;
    // `everyMinutes` 0: no chapters every few minutes; at most
    // SettingsCheck::kLongestChapterMinutes.
    ChapterPlan(int everyMinutes, bool movieChapters);
    // The open project's chapter settings.
    static ChapterPlan fromModel(const SettingsModel &model);

    int everyMinutes() const { return mEveryMinutes; }
    bool movieChapters() const { return mMovieChapters; }
    bool isNone() const { return mEveryMinutes == 0 && !mMovieChapters; }

    // Seconds from the movie's start where its chapters begin, given its
    // length and the chapters it marks: after its start (which the track's
    // own entry marks) and a second before its end at least, each a second
    // after the one before.
    QList<double> times(double durationSeconds, QList<double> marked) const;
    QList<double> times(const Movie &movie) const;

    // The frames of a stream at rate1 / rate2 frames a second (the first is
    // 0) shown nearest those times.
    static QList<int> frames(const QList<double> &times, int rate1, int rate2);
    // When a frame is shown, in seconds from the stream's first.
    static double frameTime(int frame, int rate1, int rate2);

    // For a person: "every 5 minutes", "the movie's own", ...
    QString description() const;

private:
    QList<double> spacedTimes(double durationSeconds) const;

    int mEveryMinutes = 0;
    bool mMovieChapters = false;
};
