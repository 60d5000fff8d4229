#include "conversion/MovieSelection.h"

#include "conversion/MovieFiles.h"
#include "media/SourceFiles.h"
#include "platform/FileSafety.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The file's own modification time, not its link target's, to the
// nanosecond; false when it cannot be read, or when `plainOnly` and it is
// no regular file.
bool modificationTime(const QString &path, timespec *time, bool plainOnly = false)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || (plainOnly && !S_ISREG(status.st_mode)))
        return false;
    *time = status.st_mtim;
    return true;
}

// A link, or anything else under the converted file's name that is no
// regular file, is no conversion of Kestrin's.
bool convertedFileTime(const QString &mpg, timespec *time)
{
    return modificationTime(mpg, time, true);
}

bool later(const timespec &a, const timespec &b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

} // namespace

bool MovieSelection::needsConverting(const QString &movie, const QString &mpg, bool mpegsInvalid)
{
    timespec movieTime {};
    if (!QFileInfo::exists(movie) || !modificationTime(movie, &movieTime))
        return false;
    timespec mpgTime {};
    if (!convertedFileTime(mpg, &mpgTime) || mpegsInvalid)
        return true;
    return later(movieTime, mpgTime);
}

void MovieSelection::markOutOfDate(const QString &movie, const QString &mpg)
{
    timespec movieTime {};
    if (!FileSafety::isPlainFile(mpg) || !modificationTime(movie, &movieTime))
        return;
    // A second before the movie: strictly older, whatever the clock's grain.
    const timespec times[2] = { { 0, UTIME_OMIT }, { movieTime.tv_sec - 1, movieTime.tv_nsec } };
    ::utimensat(AT_FDCWD, QFile::encodeName(mpg).constData(), times, AT_SYMLINK_NOFOLLOW);
}

QList<MovieSelection::Clash> MovieSelection::clashes(const QStringList &mediaFiles, const QString &projectFolder)
{
    const SourceFiles sources(mediaFiles);
    QList<Clash> found;
    for (const QString &movie : mediaFiles) {
        // The other files of a conversion are made in its own work folder.
        const QString source = sources.sourceAt(MovieFiles::mpgPath(movie, projectFolder));
        if (!source.isEmpty() && !found.contains(Clash { movie, source }))
            found.append({ movie, source });
    }
    return found;
}

QString MovieSelection::clashText(const QList<Clash> &clashes)
{
    QStringList lines;
    for (const Clash &clash : clashes) {
        if (QFileInfo(clash.movie) == QFileInfo(clash.source))
            lines << QCoreApplication::translate("MovieSelection",
                "The movie %1 has the name of its own converted file: converting it would write over it.")
                         .arg(QDir::toNativeSeparators(clash.source));
        else
            lines << QCoreApplication::translate("MovieSelection",
                "The movie %1 has the name of a converted file of %2: converting would write over it.")
                         .arg(QDir::toNativeSeparators(clash.source), QDir::toNativeSeparators(clash.movie));
    }
    return lines.join(QLatin1Char('\n'));
}

// The first movie on disk with a base owns it; the other movies of that
// base show its converted file. Only pairs whose owner is converted now are
// named: the others were settled at an earlier conversion. A movie that a
// converted file would write over stops the whole selection.
int MovieSelection::piecesOnDisk(const QString &movie, const QString &projectFolder)
{
    int pieces = 1;
    while (FileSafety::isPlainFile(MovieFiles::pieceMpgPath(movie, projectFolder, pieces)))
        ++pieces;
    return pieces;
}

MovieSelection::Result MovieSelection::select(
    const QStringList &mediaFiles, const QString &projectFolder, const QHash<QString, int> &pieces)
{
    Result result;
    result.clashes = clashes(mediaFiles, projectFolder);
    if (!result.clashes.isEmpty())
        return result;
    const bool invalid = !Preferences::getValidMPEGs(projectFolder);
    QHash<QString, QString> ownerOfBase;
    QList<SharedBase> shared;
    for (const QString &movie : mediaFiles) {
        if (!QFileInfo::exists(movie)) {
            if (!result.missing.contains(movie))
                result.missing.append(movie);
            continue;
        }
        const QString base = MovieFiles::baseName(movie);
        const auto owner = ownerOfBase.constFind(base);
        if (owner == ownerOfBase.cend()) {
            ownerOfBase.insert(base, movie);
            if (needsConverting(movie, MovieFiles::mpgPath(movie, projectFolder), invalid)
                || piecesOnDisk(movie, projectFolder) != pieces.value(movie, 1))
                result.workList.append(movie);
        } else if (*owner != movie && !shared.contains(SharedBase { *owner, movie })) {
            shared.append({ *owner, movie });
        }
    }
    for (const SharedBase &pair : std::as_const(shared))
        if (result.workList.contains(pair.kept))
            result.sharedBases.append(pair);
    for (const QString &movie : std::as_const(result.missing))
        if (!ownerOfBase.contains(MovieFiles::baseName(movie))
            && !FileSafety::isPlainFile(MovieFiles::mpgPath(movie, projectFolder)))
            result.lost.append(movie);
    return result;
}
