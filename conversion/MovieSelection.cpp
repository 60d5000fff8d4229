#include "conversion/MovieSelection.h"

#include "conversion/MovieFiles.h"
#include "settings/Preferences.h"

#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>

namespace {

// The file's own modification time, not its link target's, to the
// nanosecond; false when it cannot be read.
bool modificationTime(const QString &path, timespec *time)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    *time = status.st_mtim;
    return true;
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
    if (!modificationTime(mpg, &mpgTime) || mpegsInvalid)
        return true;
    return later(movieTime, mpgTime);
}

// The first movie on disk with a base owns it; the other movies of that
// base show its converted file. Only pairs whose owner is converted now are
// named: the others were settled at an earlier conversion.
MovieSelection::Result MovieSelection::select(const QStringList &mediaFiles, const QString &projectFolder)
{
    Result result;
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
            if (needsConverting(movie, MovieFiles::mpgPath(movie, projectFolder), invalid))
                result.workList.append(movie);
        } else if (*owner != movie && !shared.contains(SharedBase { *owner, movie })) {
            shared.append({ *owner, movie });
        }
    }
    for (const SharedBase &pair : std::as_const(shared))
        if (result.workList.contains(pair.kept))
            result.sharedBases.append(pair);
    return result;
}
