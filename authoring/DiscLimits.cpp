#include "authoring/DiscLimits.h"

#include "authoring/DiscDescription.h"
#include "conversion/MovieFiles.h"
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

// Seconds of the movie, or failing that of the converted file at the
// disc's rate: 0 when neither can be read.
double secondsOf(const QString &movie, const QString &mpg, int videoBitRate)
{
    if (const std::unique_ptr<Movie> opened = Movie::open(movie); opened && opened->timeScale() > 0)
        return double(opened->duration()) / opened->timeScale();
    const qint64 bytes = QFileInfo(mpg).size();
    return double(bytes) / 2324.0 / DiscLimits::sectorsPerSecond(videoBitRate);
}

} // namespace

int DiscLimits::trackCount(const QStringList &mediaList, const QString &projectFolder)
{
    return int(DiscDescription::discFiles(mediaList, projectFolder).size());
}

double DiscLimits::sectorsPerSecond(int videoBitRate)
{
    return 75.0 * double(videoBitRate + kAudioBitRate) / double(1152 + kAudioBitRate);
}

qint64 DiscLimits::trackSectors(double seconds, int videoBitRate)
{
    return std::max(kMinTrackSectors, qint64(std::ceil(seconds * sectorsPerSecond(videoBitRate))));
}

DiscLimits::Estimate DiscLimits::estimate(const QStringList &mediaList, const QString &projectFolder, int videoBitRate)
{
    // The first movie of each converted file is the one converted.
    QHash<QString, QString> movieOfFile;
    for (const QString &movie : mediaList) {
        const QString mpg = MovieFiles::mpgPath(movie, projectFolder);
        if (!movieOfFile.contains(mpg))
            movieOfFile.insert(mpg, movie);
    }
    Estimate result;
    result.tracks = int(movieOfFile.size());
    result.sectors = kFirstTrackSectors;
    for (auto it = movieOfFile.cbegin(); it != movieOfFile.cend(); ++it)
        result.sectors += kPregapSectors + trackSectors(secondsOf(it.value(), it.key(), videoBitRate), videoBitRate);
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
