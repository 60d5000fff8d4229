/*
 * Maps each media file's device and inode numbers to its path. A later lookup then finds the movie
 * whatever spelling, symbolic link or hard link reaches the same file.
 */
#include "media/SourceFiles.h"

#include <QFile>

#include <sys/stat.h>

SourceFiles::SourceFiles(const QStringList &mediaFiles)
{
    for (const QString &movie : mediaFiles) {
        FileId id;
        // Paths that cannot be stat-ed are skipped; when two paths reach one file, the first in
        // the list is kept.
        if (fileId(movie, &id) && !mById.contains(id))
            mById.insert(id, movie);
    }
}

bool SourceFiles::fileId(const QString &path, FileId *id)
{
    struct stat status = {};
    // stat follows symbolic links, so a link is identified by its target; the path is converted
    // with Qt's file-name encoding first.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    *id = { quint64(status.st_dev), quint64(status.st_ino) };
    return true;
}

QString SourceFiles::sourceAt(const QString &path) const
{
    FileId id;
    // A path with no file behind it gives an empty string, like a file that is not a movie.
    return fileId(path, &id) ? mById.value(id) : QString();
}
