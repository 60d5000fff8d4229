#pragma once

#include "authoring/DiscLimits.h"

#include <QList>
#include <QStringList>

// How much of a CD a Super Video CD of given movies takes, and the highest
// video bit rate at which they all fit.
//
// The image vcdxbuild makes: a first track of 300 sectors (file system,
// disc information and the playback control with its menus), then one track
// per movie, each after a pregap of 150 sectors, the last followed by 150
// more. A movie's track holds its program stream in Mode 2 Form 2 sectors,
// 2324 bytes of every 2352; the stream carries the video and the sound plus
// the multiplexer's pack and packet headers in every sector. The video is
// counted at its full rate, so a disc planned here never overflows.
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
    // What a Super Video CD allows.
    static constexpr int kMaximumVideoRate = 2600;
    static constexpr int kMaximumStreamRate = 2778; // video and sound together
    static constexpr int kMinimumVideoRate = 200;
    // The conversion repeats a short movie's last picture up to 180 frames.
    static constexpr double kShortestSeconds = 180 / 25.0;

    // Sectors of data a disc of `minutes` takes: 333000 or 360000, less the lead-in.
    static qint64 discSectors(int minutes);

    // Sectors of the image of these movies (seconds each) at a video rate in kbit/s.
    static qint64 imageSectors(const QList<double> &seconds, int videoRate);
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
    static Fit fitBitRate(const QList<double> &seconds, int minutes);

    // The seconds of each movie of a media list that gets a track of its
    // own: movies sharing one converted file count once. A movie that cannot
    // be opened counts nothing.
    static QList<double> movieSeconds(const QStringList &mediaList);

    // Whole minutes of movie in one track that a disc of `minutes` holds at a
    // video rate in kbit/s: what the free-space bar shows for a Super Video CD.
    static int minutesAtRate(int videoRate, int minutes);

    // The highest video rate the format allows with the sound beside it.
    static int highestVideoRate();

private:
    static qint64 trackSectors(double seconds, int videoRate);
};
