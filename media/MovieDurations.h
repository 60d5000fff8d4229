#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

class QFileInfo;

// The lengths of movie files in whole seconds, remembered by path, size and
// modification time: recounting a tree after an edit opens no movie that
// was counted before and has not changed since. Thread-safe: the window's
// thread asks, a worker measures.
class MovieDurations
{
public:
    // The remembered length of the file as it is now; none when it was
    // never measured or has changed since.
    std::optional<qint64> cached(const QFileInfo &file) const;
    // Opens the movie (slow: call it on a worker) and remembers its length;
    // 0 for a file that is no movie.
    qint64 measure(const QString &path);

private:
    struct Entry
    {
        qint64 size = -1;
        QDateTime modified;
        qint64 seconds = 0;
    };

    mutable QMutex mLock;
    QHash<QString, Entry> mEntries;
};
