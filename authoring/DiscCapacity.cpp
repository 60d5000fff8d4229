/*
 * Sizes a Super Video CD image in sectors and finds the highest video rate at which it fits.
 * movieTracks measures each distinct converted file once. trackSectors turns a length and rates
 * into payload sectors, and imageSectors adds the first track, the pregaps and the tail.
 * fitBitRate searches rates against discSectors, and minutesAtRate runs the same sums backwards
 * for one track.
 */
#include "authoring/DiscCapacity.h"

#include "conversion/AudioPreparation.h"
#include "conversion/MovieFiles.h"
#include "movtoy4m/VideoSettings.h"
#include "platform/movie/Movie.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// CD addresses run at 75 sectors a second, so 74 minutes is 333000 sectors.
constexpr int kSectorsPerSecond = 75;

} // namespace

QList<DiscCapacity::Track> DiscCapacity::movieTracks(const QStringList &mediaList)
{
    return movieTracks(mediaList, [](const QString &path) -> std::optional<Track> {
        const std::unique_ptr<Movie> movie = Movie::open(path);
        if (!movie)
            return std::nullopt;
        // A positive copied rate means the MPEG file's own sound is kept at that rate; otherwise
        // the encoded rate is counted.
        const int copied = AudioPreparation::copiedSoundRate(path, false);
        // Length in seconds is duration over time scale: 90000 units at a scale of 600 is 150 s.
        return Track { double(movie->duration()) / movie->timeScale(), copied > 0 ? copied : kAudioRate };
    });
}

QList<DiscCapacity::Track> DiscCapacity::movieTracks(
    const QStringList &mediaList, const std::function<std::optional<Track>(const QString &)> &measure)
{
    QList<Track> tracks;
    QSet<QString> bases;
    for (const QString &path : mediaList) {
        const QString base = MovieFiles::baseName(path);
        // Movies sharing a base name share one converted file, so only the first of them is
        // measured and named as the track's movie.
        if (bases.contains(base))
            continue;
        bases.insert(base);
        if (std::optional<Track> track = measure(path)) {
            track->movie = path;
            tracks.append(*track);
        }
    }
    return tracks;
}

qint64 DiscCapacity::discSectors(int minutes)
{
    // For 80 minutes this is 80 × 60 × 75 = 360000, less the 150 lead-in sectors: 359850.
    return qint64(minutes) * 60 * kSectorsPerSecond - kLeadInSectors;
}

int DiscCapacity::minutesAtRate(int videoRate, int minutes)
{
    // For 80 minutes the room is 359850 − 300 − 150 − 150 = 359250 sectors.
    const qint64 room = discSectors(minutes) - kFirstTrackSectors - kLastTrackTail - kPregapSectors;
    // Rates are in kbit/s, so ×1000/8 gives bytes. For 2300 + 224 kbit/s that is 315500 bytes, or
    // 321967.75 with headers. The max with 1 keeps the divisor positive.
    const double bytesPerSecond = std::max(1, videoRate + kAudioRate) * 1000.0 / 8.0 * kMultiplexOverhead;
    // For example, 359250 × 2324 / 321967.75 ≈ 2593 s, which truncates to 43 minutes; a negative
    // result is held at 0.
    return std::max(0, int(double(room) * kSectorPayload / bytesPerSecond / 60));
}

int DiscCapacity::movieMinutes(const SettingsModel &settings)
{
    if (settings.formatVCD())
        return kVCDMinutes;
    // A bit rate of zero or below counts as none set.
    const int rate = settings.bitRate() > 0 ? settings.bitRate() : VideoSettings::kDefaultBitRate;
    return minutesAtRate(rate, Preferences::storedDiscMinutes());
}

int DiscCapacity::highestVideoRate(int soundRate)
{
    // Sound shares the stream limit: with 224 kbit/s sound the video may take at most 2554, or the
    // format's lower ceiling.
    return std::min(kMaximumVideoRate, kMaximumStreamRate - soundRate);
}

qint64 DiscCapacity::trackSectors(const Track &track, int videoRate)
{
    // A short movie counts as at least 7.2 s, since its last picture is repeated. A tenth of a
    // second is added for end rounding.
    const double seconds = std::max(track.seconds, kShortestSeconds) + kEndRoundingSeconds;
    const double bytes = seconds * (videoRate * kVideoOvershoot + track.soundRate) * 1000.0 / 8.0 * kMultiplexOverhead;
    // Rounded up to whole sectors and never below the shortest track the disc allows.
    return std::max<qint64>(kMinimumTrackSectors, qint64(std::ceil(bytes / kSectorPayload)));
}

qint64 DiscCapacity::imageSectors(const QList<Track> &tracks, int videoRate)
{
    // No tracks make no image at all, not just the 450 sectors of the first track and tail.
    if (tracks.isEmpty())
        return 0;
    qint64 sectors = kFirstTrackSectors + kLastTrackTail;
    for (const Track &track : tracks)
        sectors += kPregapSectors + trackSectors(track, videoRate);
    return sectors;
}

double DiscCapacity::megabytes(qint64 sectors)
{
    return double(sectors) * kDataSectorPayload / (1024.0 * 1024.0);
}

DiscCapacity::Fit DiscCapacity::fitBitRate(const QList<Track> &tracks, int minutes)
{
    const qint64 room = discSectors(minutes);
    // All tracks share one video rate, so the loudest sound sets the ceiling for every one of
    // them.
    int loudest = kAudioRate;
    for (const Track &track : tracks)
        loudest = std::max(loudest, track.soundRate);
    int low = kMinimumVideoRate;
    int high = highestVideoRate(loudest);
    // Even the lowest rate overflows: that rate is returned with fits false.
    if (imageSectors(tracks, low) > room)
        return { low, false };
    // The image grows with the rate: the highest rate that fits, by halving.
    while (low < high) {
        // The +1 rounds the middle up, so setting low to middle always moves it and the loop ends.
        // For example, low 1000 and high 1001 give a middle of 1001.
        const int middle = low + (high - low + 1) / 2;
        if (imageSectors(tracks, middle) <= room)
            low = middle;
        else
            high = middle - 1;
    }
    return { low, true };
}
