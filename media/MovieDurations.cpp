/*
 * Remembers each movie's length in whole seconds under its path, together with a stamp of its size
 * and modification time, so a file that has changed misses the cache.
 */
#include "media/MovieDurations.h"

#include "platform/movie/Movie.h"

#include <QFile>

#include <sys/stat.h>

std::optional<MovieDurations::Stamp> MovieDurations::stampOf(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    // Example: a size of 1000 and a modification time of 10 s plus 5 ns give {1000, 10000000005}.
    return Stamp { qint64(status.st_size), qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec };
}

std::optional<qint64> MovieDurations::cached(const QString &path, const Stamp &stamp) const
{
    QMutexLocker lock(&mLock);
    const auto found = mEntries.constFind(path);
    if (found == mEntries.cend() || found->stamp != stamp)
        return std::nullopt;
    return found->seconds;
}

qint64 MovieDurations::measure(const QString &path)
{
    // The stamp first: a file that changes while it is opened is measured
    // again next time.
    const std::optional<Stamp> stamp = stampOf(path);
    if (!stamp)
        return 0;
    if (const std::optional<qint64> seconds = cached(path, *stamp))
        return *seconds;
    Entry entry { *stamp, 0 };
    // A failed open is remembered as 0 too, so it is not retried until the file changes; 9000
    // ticks at a time scale of 600 give 15.
    if (const std::unique_ptr<Movie> movie = Movie::open(path); movie && movie->timeScale() > 0)
        entry.seconds = movie->duration() / movie->timeScale(); // whole seconds, rounded down
    // The lock is taken only for the insert, so cached() is not held up while a movie opens.
    QMutexLocker lock(&mLock);
    mEntries.insert(path, entry);
    return entry.seconds;
}
