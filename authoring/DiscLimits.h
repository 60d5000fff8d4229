#pragma once

#include "movtoy4m/ChapterPlan.h"

#include <QString>
#include <QStringList>

// What one disc can hold, checked before any work starts: the number of
// movie tracks (a hard limit of the disc format) and the room their
// sectors take (an estimate from the movies' lengths at the project's
// rates).
class DiscLimits
{
public:
    // Movie tracks a Video CD or Super Video CD holds after its first,
    // the ISO 9660 track.
    static constexpr int kMaxTracks = 98;
    // 80 minutes at 75 sectors a second.
    static constexpr qint64 kDiscSectors = 80 * 60 * 75;
    // Red Book: no track shorter than 4 seconds.
    static constexpr qint64 kMinTrackSectors = 300;
    // The gap before every movie track, and the first track with the
    // disc's own files (as vcdxbuild lays them out).
    static constexpr qint64 kPregapSectors = 150;
    static constexpr qint64 kFirstTrackSectors = 600;
    // Sound as the disc carries it, kbit/s.
    static constexpr int kAudioBitRate = 224;
    // Entry points, where a player's Next and Previous jump: a track's own
    // start and its chapters. The image builder takes at most this many
    // chapters after a track's start, and this many entries on the disc,
    // the tracks' starts among them.
    static constexpr int kMaxTrackChapters = 99;
    static constexpr int kMaxDiscEntries = 500;
    struct Estimate
    {
        int tracks = 0;
        qint64 sectors = 0; // of the whole disc
        int entries = 0; // every track's start and every chapter
        QString mostChaptersMovie; // the movie with the most chapters, and how many
        int mostChapters = 0;

        bool tooManyTracks() const { return tracks > kMaxTracks; }
        bool tooManyEntries() const { return mostChapters > kMaxTrackChapters || entries > kMaxDiscEntries; }
        bool overflows() const { return sectors > kDiscSectors; }
        double minutes() const { return double(sectors) / (75.0 * 60.0); }
        // One more track, made of `movie`, with its chapters.
        void addTrack(const QString &movie, int chapters);
    };

    // The movie tracks the media list puts on the disc: one per converted
    // file, however often the tree lists it.
    static int trackCount(const QStringList &mediaList, const QString &projectFolder);
    // Tracks, sectors and entry points; opens every movie once for its
    // length and its chapters.
    static Estimate estimate(
        const QStringList &mediaList, const QString &projectFolder, int videoBitRate, const ChapterPlan &chapters = {});

    // Sectors a second of movie takes at the video bit rate: 75 at a Video
    // CD's 1152 kbit/s, as mplex multiplexes it.
    static double sectorsPerSecond(int videoBitRate);
    static qint64 trackSectors(double seconds, int videoBitRate);

    // For a person, with the limit and the count.
    static QString tooManyTracksText(int tracks);
    static QString overflowText(const Estimate &estimate);
    static QString tooManyEntriesText(const Estimate &estimate);
};
