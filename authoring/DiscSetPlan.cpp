#include "authoring/DiscSetPlan.h"

#include "movtoy4m/VideoSettings.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace {

// Cut times are found to a millisecond: far below a frame.
constexpr double kPrecision = 0.001;
constexpr double kSectorsPerMinute = 75.0 * 60.0;

// Where the next disc starts: a movie and the seconds of it already placed.
struct Position
{
    int movie = 0;
    double seconds = 0;
};

// Where `holds` changes in [low, high], to kPrecision, when it holds at one
// end only: the side of `low` keeps its answer.
double boundary(double low, double high, const std::function<bool(double)> &holds)
{
    const bool atLow = holds(low);
    while (high - low > kPrecision) {
        const double middle = (low + high) / 2;
        (holds(middle) == atLow ? low : high) = middle;
    }
    return atLow ? low : high;
}

// The last moment in [low, high] at which `holds` is true, when it is true
// at `low` and false from some moment on.
double lastHolding(double low, double high, const std::function<bool(double)> &holds)
{
    return holds(high) ? high : boundary(low, high, holds);
}

// The first moment in [low, high] at which `holds` is true, when it is true
// at `high` and from some moment on.
double firstHolding(double low, double high, const std::function<bool(double)> &holds)
{
    return holds(low) ? low : boundary(low, high, holds);
}

class Planner
{
public:
    Planner(const QList<DiscCapacity::Track> &tracks, int videoRate, qint64 room)
        : mTracks(tracks)
        , mVideoRate(videoRate)
        , mRoom(room)
    { }

    // A disc filled to the brim from `start`: whole movies while they fit,
    // then as much of the next as fits. An empty disc: not even the
    // shortest stretch of movie fits.
    DiscSetPlan::Disc fullDisc(Position start, Position &next) const
    {
        DiscSetPlan::Disc disc;
        next = start;
        while (next.movie < mTracks.size()) {
            if (fitsWhole(disc, next)) {
                disc.parts.append(restOf(next));
                next = { next.movie + 1, 0 };
                continue;
            }
            if (const std::optional<double> latest = latestCut(disc, next)) {
                disc.parts.append({ next.movie, next.seconds, *latest });
                next.seconds = *latest;
            }
            break;
        }
        disc.sectors = sectors(disc.parts);
        return disc;
    }

    // Discs filled to the brim need from `start`; 0 when a disc holds nothing.
    int discsNeeded(Position start) const
    {
        int count = 0;
        while (start.movie < mTracks.size()) {
            Position next;
            if (fullDisc(start, next).parts.isEmpty())
                return 0;
            start = next;
            ++count;
        }
        return count;
    }

    // The disc that starts at `start` when `later` discs follow it.
    DiscSetPlan::Disc plannedDisc(Position start, int later, Position &next) const
    {
        DiscSetPlan::Disc disc;
        next = start;
        while (next.movie < mTracks.size()) {
            if (fitsWhole(disc, next)) {
                disc.parts.append(restOf(next));
                next = { next.movie + 1, 0 };
                continue;
            }
            // A movie that fits no more goes whole onto the next disc when
            // this one is full enough and the rest still fits the others.
            if (!disc.parts.isEmpty() && fill(disc.parts) >= DiscSetPlan::kLeastFill && fitsIn(next, later))
                break;
            if (const std::optional<double> latest = latestCut(disc, next)) {
                const double earliest = earliestCut(disc, next, *latest, later);
                disc.parts.append({ next.movie, next.seconds, *latest });
                disc.cut = DiscSetPlan::CutSpan { next.movie, earliest, *latest };
                next.seconds = *latest;
            }
            break;
        }
        disc.sectors = sectors(disc.parts);
        return disc;
    }

private:
    double end(int movie) const { return mTracks.at(movie).seconds; }

    DiscSetPlan::Part restOf(Position at) const { return { at.movie, at.seconds, end(at.movie) }; }

    qint64 sectors(const QList<DiscSetPlan::Part> &parts) const
    {
        QList<DiscCapacity::Track> tracks;
        for (const DiscSetPlan::Part &part : parts)
            tracks.append({ part.seconds(), mTracks.at(part.movie).soundRate });
        return DiscCapacity::imageSectors(tracks, mVideoRate);
    }

    double fill(const QList<DiscSetPlan::Part> &parts) const { return double(sectors(parts)) / double(mRoom); }

    bool fitsWith(const DiscSetPlan::Disc &disc, const DiscSetPlan::Part &part) const
    {
        QList<DiscSetPlan::Part> parts = disc.parts;
        parts.append(part);
        return sectors(parts) <= mRoom;
    }

    bool fitsWhole(const DiscSetPlan::Disc &disc, Position at) const { return fitsWith(disc, restOf(at)); }

    // The rest of the movies from `start` on `count` discs.
    bool fitsIn(Position start, int count) const
    {
        const int needed = discsNeeded(start);
        return needed > 0 && needed <= count;
    }

    // The latest moment the movie at `at` may be cut for its first stretch
    // to fit the disc: both stretches as long as a track must be, since a
    // short movie's end is lengthened and a stretch's may not be.
    std::optional<double> latestCut(const DiscSetPlan::Disc &disc, Position at) const
    {
        const double low = at.seconds + DiscCapacity::kShortestSeconds;
        const double high = end(at.movie) - DiscCapacity::kShortestSeconds;
        const auto fits = [&](double cut) { return fitsWith(disc, { at.movie, at.seconds, cut }); };
        if (low > high || !fits(low))
            return std::nullopt;
        return lastHolding(low, high, fits);
    }

    // The earliest moment, up to `latest`, that fills the disc enough and
    // leaves no more than the `later` discs hold.
    double earliestCut(const DiscSetPlan::Disc &disc, Position at, double latest, int later) const
    {
        const auto enough = [&](double cut) {
            QList<DiscSetPlan::Part> parts = disc.parts;
            parts.append({ at.movie, at.seconds, cut });
            return fill(parts) >= DiscSetPlan::kLeastFill && fitsIn({ at.movie, cut }, later);
        };
        if (!enough(latest))
            return latest;
        return firstHolding(at.seconds + DiscCapacity::kShortestSeconds, latest, enough);
    }

    const QList<DiscCapacity::Track> &mTracks;
    int mVideoRate;
    qint64 mRoom;
};

} // namespace

DiscSetPlan DiscSetPlan::make(const QList<DiscCapacity::Track> &tracks, int videoRate, int discMinutes)
{
    DiscSetPlan plan;
    plan.tracks = tracks;
    plan.discMinutes = discMinutes;
    plan.discSectors = DiscCapacity::discSectors(discMinutes);
    if (tracks.isEmpty())
        return plan;
    const Planner planner(tracks, videoRate, plan.discSectors);
    const int count = planner.discsNeeded({});
    if (count == 0) {
        plan.possible = false;
        return plan;
    }
    Position start;
    while (start.movie < tracks.size()) {
        const int later = std::max(0, count - int(plan.discs.size()) - 1);
        const Disc disc = planner.plannedDisc(start, later, start);
        if (disc.parts.isEmpty()) {
            plan.discs.clear();
            plan.possible = false;
            break;
        }
        plan.discs.append(disc);
    }
    return plan;
}

DiscSetPlan DiscSetPlan::forProject(const QList<DiscCapacity::Track> &tracks, const SettingsModel &settings)
{
    return make(tracks, VideoSettings::fromModel(settings).effectiveBitRate(), Preferences::storedDiscMinutes());
}

double DiscSetPlan::setFill() const
{
    if (discs.isEmpty() || discSectors <= 0)
        return 0.0;
    qint64 sectors = 0;
    for (const Disc &disc : discs)
        sectors += disc.sectors;
    return double(sectors) / (double(discSectors) * double(discs.size()));
}

QString DiscSetPlan::shareText() const
{
    QStringList shares;
    for (qsizetype disc = 0; disc < discs.size(); ++disc)
        shares.append(QCoreApplication::translate("DiscSetPlan", "Disc %1: %2 of %3 min")
                          .arg(disc + 1)
                          .arg(QLocale().toString(double(discs.at(disc).sectors) / kSectorsPerMinute, 'f', 1))
                          .arg(discMinutes));
    return shares.join(QStringLiteral(", "));
}

QHash<QString, QList<ConversionSettings::CutSpan>> DiscSetPlan::cutSpans() const
{
    QHash<QString, QList<ConversionSettings::CutSpan>> spans;
    for (const Disc &disc : discs)
        if (disc.cut)
            spans[tracks.at(disc.cut->movie).movie].append({ disc.cut->earliest, disc.cut->latest });
    return spans;
}

int DiscSetPlan::pieceOf(int disc, int part) const
{
    const int movie = discs.at(disc).parts.at(part).movie;
    int piece = 0;
    for (int earlier = 0; earlier < disc; ++earlier)
        piece += int(std::count_if(discs.at(earlier).parts.cbegin(), discs.at(earlier).parts.cend(),
            [movie](const Part &other) { return other.movie == movie; }));
    return piece;
}
