#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Which movies of the media list a conversion makes again: those whose
// base.mpg is missing, older than the movie, or stale by the MPEG
// invalidation marker. A movie missing from disk is left out, whatever its
// base.mpg.
class MovieSelection
{
public:
    // Two different movie files with the same base: they share base.mpg, so
    // only `kept` (the first on disk in the media list) is converted and
    // both of them show its picture on the disc.
    struct SharedBase
    {
        QString kept;
        QString other;

        bool operator==(const SharedBase &) const = default;
    };

    // A movie whose converted base.mpg would be written where a movie of the
    // media list is (itself, kept in the project folder as base.mpg, or
    // another movie of the same base): converting it would destroy that
    // movie, so nothing is converted until it is moved or renamed.
    struct Clash
    {
        QString movie;
        QString source; // the movie that would be written over

        bool operator==(const Clash &) const = default;
    };

    struct Result
    {
        QStringList workList; // movie paths in media-list order, each once
        QList<SharedBase> sharedBases; // those whose kept movie is in the work list
        QStringList missing; // movies of the list that are not on disk, each once
        // Of those, the ones whose base.mpg is not there either (nor made
        // now from another movie): the disc cannot have them.
        QStringList lost;
        QList<Clash> clashes; // when not empty, the work list is empty
    };

    // `pieces`: how many pieces a movie cut between the discs of a set is
    // made of (1 when not named); a movie with another number on disk is
    // converted again.
    static Result select(
        const QStringList &mediaFiles, const QString &projectFolder, const QHash<QString, int> &pieces = {});
    // The pieces of the movie on disk: base.mpg and the base.partK.mpg after it.
    static int piecesOnDisk(const QString &movie, const QString &projectFolder);

    // The movie is on disk and its `mpg` is missing, no regular file (a
    // link), stale by the marker, or strictly older than the movie.
    static bool needsConverting(const QString &movie, const QString &mpg, bool mpegsInvalid);
    // Makes an `mpg` kept from before (its movie's conversion failed or was
    // stopped) count as out of date on its own, so the next conversion makes
    // it again whatever becomes of the marker.
    static void markOutOfDate(const QString &movie, const QString &mpg);

    static QList<Clash> clashes(const QStringList &mediaFiles, const QString &projectFolder);
    // The refusal in words, one clash a line.
    static QString clashText(const QList<Clash> &clashes);
};
