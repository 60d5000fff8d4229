#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Reads the small part of the cdrdao TOC language that vcdxbuild writes for a
// Video CD: a CD_ROM_XA disc of up to 99 TRACK MODE2_RAW tracks whose sectors
// come from DATAFILE lines. Anything else is refused, so that such a TOC is
// left to cdrdao, which understands the whole language.
class CDRDAOTOCReader
{
public:
    static constexpr int kMaximumTracks = 99;
    static constexpr qint64 kBlockSize = 2352;

    enum class Failure {
        None,
        InvalidArgument, // the TOC says something that is not read here
        ObjectNotAvailable, // a file that the TOC names is not there
        ShortFile, // a file that the TOC names is empty or ends inside a sector
    };

    struct Result
    {
        // One entry per track, in TOC order: the track's DATAFILE paths in the
        // order of their lines. A last track without a DATAFILE is dropped.
        QList<QStringList> trackList;
        // The numbers (from 1) of the tracks with a COPY line: they may be
        // copied digitally.
        QSet<int> copyPermittedTracks;
        Failure failure = Failure::None;
        QString reason; // why the TOC was refused, for the log

        bool succeeded() const { return failure == Failure::None; }
        // The sizes of every file the tracks name: what the image holds.
        qint64 totalBytes() const;
    };

    // A TOC file that cannot be read or is not UTF-8 counts as an empty one:
    // it succeeds with no tracks. A DATAFILE name is a file's name alone,
    // taken in the TOC's own folder, so an image still reads after its
    // folder moved; a name with a folder in it, or a link, is refused.
    static Result read(const QString &tocPath);
    // The same from the TOC file's bytes.
    static Result readBytes(const QByteArray &bytes, const QString &folder = {});

    // A DATAFILE name is taken in `folder` (the working folder when empty).
    static Result readText(const QString &text, const QString &folder = {});
};
