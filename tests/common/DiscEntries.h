#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The entry points of a built disc image as vcd-info lists them
// ("ENTRY[NN]: track# T (SEQUENCE[S]), LSN L"), each timed by ffprobe in the
// converted file its sector comes from: the independent check of where a
// player's Next lands.
class DiscEntries
{
public:
    // The empty sectors vcdimager puts before a movie track's first
    // sector of MPEG data, on a Video CD 2.0 and a Super Video CD.
    static constexpr int kTrackFrontMargin = 30;
    static constexpr int kSectorBytes = 2324;

    // For each sequence in order, the seconds from the start of its
    // converted file (its earliest time stamp, as vcdimager counts) of every
    // entry after the sequence's first, its own start. `mpegFiles` are the
    // sequences' converted files, in order. Empty, with `problem` said, when
    // a reader fails or an entry's sector begins no picture.
    static QList<QList<double>> read(const QString &tocPath, const QStringList &mpegFiles, QString *problem);

    // vcdxbuild run again in a folder of its own on a disc description whose
    // sequence items name `mpegFiles` in order: its whole log.
    static QString rebuildLog(const QString &descriptionPath, const QStringList &mpegFiles, const QString &folder);

private:
    struct Picture
    {
        qint64 position;
        double time;
    };
    static QList<Picture> keyPictures(const QString &mpegFile, QString *problem);
};
