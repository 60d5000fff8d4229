/*
 * Checks, before any work, whether the media list fits one disc, and words what breaks a limit for
 * a person. estimate maps each converted file to the first movie that names it, measures each file
 * once through lengthOf, adds a pregap and the track's sectors to the first track's, and counts
 * entry points through Estimate::addTrack. trackCount and estimate both count one track per
 * converted file.
 */
#include "authoring/DiscLimits.h"

#include "authoring/DiscDescription.h"
#include "conversion/MovieFiles.h"
#include "movtoy4m/ChapterPlan.h"
#include "platform/movie/Movie.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

QString tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("DiscLimits", text, nullptr, n);
}

struct Length
{
    double seconds = 0;
    int chapters = 0;
};

// The movie's length and chapters, or failing that the converted file's
// length at the disc's rate, with the chapters every few minutes: 0 when
// neither can be read.
Length lengthOf(const QString &movie, const QString &mpg, int videoBitRate, const ChapterPlan &chapters)
{
    // A movie that opens with a positive time scale gives both its exact length and its chapters;
    // otherwise the file's size gives the length. A missing file has size 0, so 0 seconds.
    if (const std::unique_ptr<Movie> opened = Movie::open(movie); opened && opened->timeScale() > 0)
        return { double(opened->duration()) / opened->timeScale(), int(chapters.times(*opened).size()) };
    const qint64 bytes = QFileInfo(mpg).size();
    // The size is divided by 2324, the data bytes of a Mode 2 Form 2 sector: 10,458,000 bytes at
    // 1152 kbit/s are 4500 sectors, so 60 seconds.
    const double seconds = double(bytes) / 2324.0 / DiscLimits::sectorsPerSecond(videoBitRate);
    return { seconds, int(chapters.times(seconds, {}).size()) };
}

} // namespace

int DiscLimits::trackCount(const QStringList &mediaList, const QString &projectFolder)
{
    return int(DiscDescription::discFiles(mediaList, projectFolder).size());
}

double DiscLimits::sectorsPerSecond(int videoBitRate)
{
    // At 1152 kbit/s this gives 75. At 2000 kbit/s it gives 75 × 2224 / 1376 ≈ 121.2.
    return 75.0 * double(videoBitRate + kAudioBitRate) / double(1152 + kAudioBitRate);
}

qint64 DiscLimits::trackSectors(double seconds, int videoBitRate)
{
    // A partial sector is rounded up. A 2-second track at 1152 needs 150 sectors, which is raised
    // to the 300 minimum.
    return std::max(kMinTrackSectors, qint64(std::ceil(seconds * sectorsPerSecond(videoBitRate))));
}

void DiscLimits::Estimate::addTrack(const QString &movie, int chapters)
{
    ++tracks;
    // One entry for the track's start plus one per chapter. The strict > keeps the earlier movie
    // on a tie.
    entries += 1 + chapters;
    if (chapters > mostChapters) {
        mostChapters = chapters;
        mostChaptersMovie = movie;
    }
}

DiscLimits::Estimate DiscLimits::estimate(
    const QStringList &mediaList, const QString &projectFolder, int videoBitRate, const ChapterPlan &chapters)
{
    // The first movie of each converted file is the one converted.
    QHash<QString, QString> movieOfFile;
    for (const QString &movie : mediaList) {
        const QString mpg = MovieFiles::mpgPath(movie, projectFolder);
        // Later movies naming the same file add no track.
        if (!movieOfFile.contains(mpg))
            movieOfFile.insert(mpg, movie);
    }
    Estimate result;
    result.sectors = kFirstTrackSectors;
    for (auto it = movieOfFile.cbegin(); it != movieOfFile.cend(); ++it) {
        const Length length = lengthOf(it.value(), it.key(), videoBitRate, chapters);
        // Two 60-second tracks at 1152 kbit/s come to 600 + 2 × (150 + 4500) = 9900 sectors.
        result.sectors += kPregapSectors + trackSectors(length.seconds, videoBitRate);
        result.addTrack(it.value(), length.chapters);
    }
    return result;
}

QString DiscLimits::tooManyTracksText(int tracks)
{
    return tr("A disc holds at most %1 movies, and the media tree puts %n on it. "
              "Take some movies out of the tree, or make two discs.",
        tracks)
        .arg(kMaxTracks);
}

QString DiscLimits::overflowText(const Estimate &estimate)
{
    return tr("The movies need about %1 minutes of disc at the project's bit rate, and a disc holds %2. "
              "Lower the bit rate, or take some movies out of the tree.")
        .arg(int(std::ceil(estimate.minutes())))
        .arg(kDiscSectors / (75 * 60));
}

QString DiscLimits::tooManyEntriesText(const Estimate &estimate)
{
    // A single movie over its chapter limit is reported before the disc-wide entry count.
    if (estimate.mostChapters > kMaxTrackChapters)
        return tr("%1 would have %2 chapters, and a movie on a disc can have at most %3. Choose chapters every few "
                  "minutes instead of the movie's own, or none.")
            .arg(estimate.mostChaptersMovie)
            .arg(estimate.mostChapters)
            .arg(kMaxTrackChapters);
    return tr("The movies' chapters and starts would make %1 places to jump to, and a disc holds at most %2. Choose "
              "chapters further apart, or none.")
        .arg(estimate.entries)
        .arg(kMaxDiscEntries);
}
