#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Cuts a movie's converted streams into the pieces that go on the discs of
// a set, before they are multiplexed: the picture where a closed group of
// pictures begins with a sequence header on the cut's frame, so that every
// frame is in exactly one piece, and the sound at the MP2 frame nearest the
// same instant. Each piece plays on its own from its first byte.
class StreamCut
{
public:
    // The start codes a cut looks for, after 00 00 01.
    static constexpr unsigned char kPictureStart = 0x00;
    static constexpr unsigned char kSequenceHeader = 0xB3;
    static constexpr unsigned char kGroupStart = 0xB8;

    // Cuts the MPEG-1 or MPEG-2 video stream at `frames` (as shown, the first
    // is 0, ascending) into frames.size() + 1 files. False, with the reason,
    // when a frame does not begin such a group: the stream was encoded
    // without the cut.
    static bool cutVideo(const QString &path, const QList<int> &frames, const QStringList &pieces, QString *error);

    // Cuts an MPEG-1 or MPEG-2 Layer II stream at `seconds` (ascending) into
    // seconds.size() + 1 files.
    static bool cutSound(const QString &path, const QList<double> &seconds, const QStringList &pieces, QString *error);

private:
    // Writes the pieces of `path` that end where the next begins.
    static bool writePieces(const QString &path, const QList<qint64> &offsets, const QStringList &pieces,
        const QByteArray &pieceEnd, QString *error);
};
