#include "authoring/DiscCapacity.h"

#include "conversion/MovieFiles.h"
#include "platform/Movie.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSectorsPerSecond = 75;

} // namespace

QList<double> DiscCapacity::movieSeconds(const QStringList &mediaList)
{
    QList<double> seconds;
    QSet<QString> bases;
    for (const QString &path : mediaList) {
        const QString base = MovieFiles::baseName(path);
        if (bases.contains(base))
            continue;
        bases.insert(base);
        if (const std::unique_ptr<Movie> movie = Movie::open(path))
            seconds.append(double(movie->duration()) / movie->timeScale());
    }
    return seconds;
}

qint64 DiscCapacity::discSectors(int minutes)
{
    return qint64(minutes) * 60 * kSectorsPerSecond - kLeadInSectors;
}

int DiscCapacity::minutesAtRate(int videoRate, int minutes)
{
    const qint64 room = discSectors(minutes) - kFirstTrackSectors - kLastTrackTail - kPregapSectors;
    const double bytesPerSecond = std::max(1, videoRate + kAudioRate) * 1000.0 / 8.0 * kMultiplexOverhead;
    return std::max(0, int(double(room) * kSectorPayload / bytesPerSecond / 60));
}

int DiscCapacity::highestVideoRate()
{
    return std::min(kMaximumVideoRate, kMaximumStreamRate - kAudioRate);
}

qint64 DiscCapacity::trackSectors(double seconds, int videoRate)
{
    const double bytes
        = std::max(seconds, kShortestSeconds) * (videoRate + kAudioRate) * 1000.0 / 8.0 * kMultiplexOverhead;
    return std::max<qint64>(kMinimumTrackSectors, qint64(std::ceil(bytes / kSectorPayload)));
}

qint64 DiscCapacity::imageSectors(const QList<double> &seconds, int videoRate)
{
    if (seconds.isEmpty())
        return 0;
    qint64 sectors = kFirstTrackSectors + kLastTrackTail;
    for (double movie : seconds)
        sectors += kPregapSectors + trackSectors(movie, videoRate);
    return sectors;
}

double DiscCapacity::megabytes(qint64 sectors)
{
    return double(sectors) * kDataSectorPayload / (1024.0 * 1024.0);
}

DiscCapacity::Fit DiscCapacity::fitBitRate(const QList<double> &seconds, int minutes)
{
    const qint64 room = discSectors(minutes);
    int low = kMinimumVideoRate;
    int high = highestVideoRate();
    if (imageSectors(seconds, low) > room)
        return { low, false };
    // The image grows with the rate: the highest rate that fits, by halving.
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (imageSectors(seconds, middle) <= room)
            low = middle;
        else
            high = middle - 1;
    }
    return { low, true };
}
