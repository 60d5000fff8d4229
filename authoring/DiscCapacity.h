#pragma once

#include "authoring/DiscLimits.h"
#include "settings/VideoBitRates.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class SettingsModel;

// How much of a CD a Super Video CD of given movies takes, and the highest
// video bit rate at which they all fit.
//
// The image vcdxbuild makes: a first track of 300 sectors (file system,
// disc information and the playback control with its menus), then one track
// per movie, each after a pregap of 150 sectors, the last followed by 150
// more. A movie's track holds its program stream in Mode 2 Form 2 sectors,
// 2324 bytes of every 2352; the stream carries the video and the sound plus
// the multiplexer's pack and packet headers in every sector. The video is
// counted at its full rate, so a disc planned here never overflows. Sound is
// encoded at 224 kbit/s, unless an MPEG file's own is copied at its rate.
class DiscCapacity
{
public:
    static constexpr int kSectorPayload = 2324;
    static constexpr int kSectorSize = 2352;
    static constexpr int kDataSectorPayload = 2048;
    static constexpr int kFirstTrackSectors = 300;
    static constexpr int kPregapSectors = int(DiscLimits::kPregapSectors);
    static constexpr int kLastTrackTail = 150;
    static constexpr int kMinimumTrackSectors = int(DiscLimits::kMinTrackSectors);
    // The disc's lead-in pause counts in its addresses, so it is no room.
    static constexpr int kLeadInSectors = 150;
    static constexpr int kAudioRate = DiscLimits::kAudioBitRate; // kbit/s of the MPEG-1 Layer II sound
    // Pack and packet headers: measured bytes of stream per byte of video and sound.
    static constexpr double kMultiplexOverhead = 1.0205;
    // The encoder's rate control runs over its nominal rate by a little
    // (0.65 % measured on a grainy picture), and a movie converted to
    // another frame rate gains up to a frame or two at its end.
    static constexpr double kVideoOvershoot = 1.01;
    static constexpr double kEndRoundingSeconds = 0.1;
    // What a Super Video CD allows.
    static constexpr int kMaximumVideoRate = VideoBitRates::kHighest;
    static constexpr int kMaximumStreamRate = 2778; // video and sound together
    static constexpr int kMinimumVideoRate = VideoBitRates::kLowest;
    // Below about this video rate a Super Video CD's picture shows blocks
    // in every movement.
    static constexpr int kLowestGoodVideoRate = 1500;
    // The conversion repeats a short movie's last picture up to 180 frames.
    static constexpr double kShortestSeconds = 180 / 25.0;

    // Sectors of data a disc of `minutes` takes: 333000 or 360000, less the lead-in.
    static qint64 discSectors(int minutes);

    // One movie's track: its length and its sound's rate.
    struct Track
    {
        double seconds = 0;
        int soundRate = kAudioRate; // kbit/s
        QString movie; // the movie converted for it, when known
    };

    // Sectors of the image of these tracks at a video rate in kbit/s.
    static qint64 imageSectors(const QList<Track> &tracks, int videoRate);
    // Sectors as the megabytes a CD is sold by (2048 bytes each): an
    // 80-minute disc holds 703.
    static double megabytes(qint64 sectors);

    struct Fit
    {
        int videoRate = 0; // kbit/s
        bool fits = false; // false: too long even at kMinimumVideoRate; videoRate is that rate
    };
    // The highest whole video rate, within what the format allows, whose
    // image fits a disc of `minutes`.
    static Fit fitBitRate(const QList<Track> &tracks, int minutes);

    // The track of each movie of a media list that gets one of its own:
    // movies sharing one converted file count once. A movie that cannot be
    // opened counts nothing.
    static QList<Track> movieTracks(const QStringList &mediaList);
    // The same with each movie's track as `measure` gives it: none counts nothing.
    static QList<Track> movieTracks(
        const QStringList &mediaList, const std::function<std::optional<Track>(const QString &)> &measure);

    // Whole minutes of movie in one track that a disc of `minutes` holds at a
    // video rate in kbit/s: what the free-space bar shows for a Super Video CD.
    static int minutesAtRate(int videoRate, int minutes);
    // The minutes a Video CD holds.
    static constexpr int kVCDMinutes = 74;
    // The minutes of movie the project's disc holds, as the free-space bar
    // shows them: a Video CD's, or those a Super Video CD's bit rate (its
    // standard one when none is set) leaves room for on the CD of the
    // preferences.
    static int movieMinutes(const SettingsModel &settings);

    // The highest video rate the format allows with sound of `soundRate` beside it.
    static int highestVideoRate(int soundRate = kAudioRate);

private:
    static qint64 trackSectors(const Track &track, int videoRate);
};
