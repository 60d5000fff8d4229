/*
 * Turns a chapter plan into entry times in seconds for a converted file: it rounds the chapters to
 * frames and shifts them by the file's picture start.
 */
#include "authoring/TrackEntries.h"

#include "movtoy4m/ChapterPlan.h"
#include "platform/movie/Movie.h"

QList<double> TrackEntries::times(
    const ChapterPlan &plan, const QString &movie, const QString &mpg, int rate1, int rate2)
{
    if (plan.isNone())
        return {};
    const std::unique_ptr<Movie> stream = Movie::open(mpg);
    if (!stream)
        return {};
    const std::unique_ptr<Movie> source = Movie::open(movie);
    const QList<double> chapters
        = source ? plan.times(*source) : plan.times(double(stream->duration()) / stream->timeScale(), {});
    // The picture start over the time scale: for example 9000 at a scale of 90000 adds 0.1 s to
    // every frame time.
    const double pictureDelay = double(stream->pictureStart()) / stream->timeScale();
    QList<double> times;
    for (const int frame : ChapterPlan::frames(chapters, rate1, rate2))
        times.append(pictureDelay + ChapterPlan::frameTime(frame, rate1, rate2));
    return times;
}
