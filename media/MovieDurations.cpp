#include "media/MovieDurations.h"

#include "platform/Movie.h"

#include <QFileInfo>

std::optional<qint64> MovieDurations::cached(const QFileInfo &file) const
{
    QMutexLocker lock(&mLock);
    const auto found = mEntries.constFind(file.absoluteFilePath());
    if (found == mEntries.cend() || found->size != file.size() || found->modified != file.lastModified())
        return std::nullopt;
    return found->seconds;
}

qint64 MovieDurations::measure(const QString &path)
{
    // Size and time first: a file that changes while it is opened is measured again next time.
    const QFileInfo file(path);
    Entry entry { file.size(), file.lastModified(), 0 };
    if (const std::unique_ptr<Movie> movie = Movie::open(path); movie && movie->timeScale() > 0)
        entry.seconds = movie->duration() / movie->timeScale(); // whole seconds, rounded down
    QMutexLocker lock(&mLock);
    mEntries.insert(file.absoluteFilePath(), entry);
    return entry.seconds;
}
