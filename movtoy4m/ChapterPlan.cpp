/*
 * Decides where a movie's chapters start and converts those times to frame numbers. A plan holds a
 * spacing in minutes, clamped at construction, and whether the movie's own chapter marks are used.
 * times() takes the marks when they are enabled and present, otherwise evenly spaced times, and
 * then filters them by the minimum gap. frames() and frameTime() convert between seconds and frame
 * indices at a rational rate, and description() words the plan for display.
 */
#include "movtoy4m/ChapterPlan.h"

#include "platform/movie/Movie.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsModel.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

ChapterPlan::ChapterPlan(int everyMinutes, bool movieChapters)
    : mEveryMinutes(std::clamp(everyMinutes, 0, SettingsCheck::kLongestChapterMinutes))
    , mMovieChapters(movieChapters)
{ }

ChapterPlan ChapterPlan::fromModel(const SettingsModel &model)
{
    // Any non-zero MovieChapters value counts as on; the minutes still pass through the
    // constructor's clamp.
    return { model.intValue(SettingKeys::ChapterMinutes), model.intValue(SettingKeys::MovieChapters) != 0 };
}

QList<double> ChapterPlan::times(double durationSeconds, QList<double> marked) const
{
    // `marked` is taken by value so it can be sorted here without changing the caller's list.
    std::sort(marked.begin(), marked.end());
    // Marks replace the spaced times entirely; spaced times are used only when the movie marks
    // none.
    const QList<double> wanted = mMovieChapters && !marked.isEmpty() ? marked : spacedTimes(durationSeconds);
    QList<double> kept;
    double previous = 0;
    for (const double time : wanted) {
        // previous starts at 0, so a chapter within a second of the start is dropped, and a
        // dropped time does not move previous. Example: duration 600 with marks 0.5, 120, 120.4
        // and 599.5 keeps only 120.
        if (time - previous < kShortestGapSeconds || time > durationSeconds - kShortestGapSeconds)
            continue;
        kept.append(time);
        previous = time;
    }
    return kept;
}

QList<double> ChapterPlan::spacedTimes(double durationSeconds) const
{
    QList<double> times;
    if (mEveryMinutes <= 0)
        return times;
    const double spacing = 60.0 * mEveryMinutes;
    // Times stay strictly below the duration: every 5 minutes over 600 s gives only 300, and
    // times() then drops any within a second of the end.
    for (double time = spacing; time < durationSeconds; time += spacing)
        times.append(time);
    return times;
}

QList<double> ChapterPlan::times(const Movie &movie) const
{
    if (isNone())
        return {};
    QList<double> marked;
    // Marks are read only when the plan uses them; chapterStarts are in the movie's time-scale
    // units.
    if (mMovieChapters)
        for (const int64_t start : movie.chapterStarts())
            marked.append(double(start) / movie.timeScale());
    return times(double(movie.duration()) / movie.timeScale(), marked);
}

QList<int> ChapterPlan::frames(const QList<double> &times, int rate1, int rate2)
{
    QList<int> frames;
    if (rate1 <= 0 || rate2 <= 0)
        return frames;
    for (const double time : times)
        frames.append(int(std::lround(time * rate1 / rate2)));
    return frames;
}

double ChapterPlan::frameTime(int frame, int rate1, int rate2)
{
    // This is the inverse of frames() without rounding: frame 300 at 30000/1001 is 10.01 s. A
    // non-positive rate1 gives 0 instead of dividing.
    return rate1 > 0 ? double(frame) * rate2 / rate1 : 0.0;
}

QString ChapterPlan::description() const
{
    auto tr = [](const char *text) { return QCoreApplication::translate("ChapterPlan", text); };
    // The spaced wording is built first so the combined wording can reuse it; a spacing of 1 gets
    // its own singular phrase.
    const QString spaced = mEveryMinutes == 1 ? tr("every minute") : tr("every %1 minutes").arg(mEveryMinutes);
    if (mMovieChapters && mEveryMinutes > 0)
        return tr("the movie's own, else %1").arg(spaced);
    if (mMovieChapters)
        return tr("the movie's own");
    if (mEveryMinutes > 0)
        return spaced;
    return tr("none");
}
