#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

// The lengths of movie files in whole seconds, remembered by path, size and
// modification time: recounting a tree after an edit opens no movie that
// was counted before and has not changed since. Thread-safe: the window's
// thread asks, a worker measures.
class MovieDurations
{
public:
    // What tells one version of a file from another without reading it.
    struct Stamp
    {
        qint64 size = -1;
        qint64 modifiedNs = 0; // since the epoch
        bool operator==(const Stamp &) const = default;
    };

    // The stamp of the file as it is now; none when there is no such file.
    // One stat: cheap enough to call for every movie of a tree.
    static std::optional<Stamp> stampOf(const QString &path);

    // The remembered length of the file with that stamp; none when it was
    // never measured or has changed since.
    std::optional<qint64> cached(const QString &path, const Stamp &stamp) const;
    // The length of the file as it is now, opening the movie (slow: call it
    // on a worker) unless it is remembered; 0 for a file that is no movie.
    qint64 measure(const QString &path);

private:
    struct Entry
    {
        Stamp stamp;
        qint64 seconds = 0;
    };

    mutable QMutex mLock;
    QHash<QString, Entry> mEntries;
};
