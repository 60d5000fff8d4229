#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Cuts a video stream as FfmpegVideoEncoder keeps it (coded pictures with
// their times in a NUT file) into the pieces that go on the discs of a set,
// packet by packet. A cut's picture must be a key frame that starts with a
// sequence header, with no picture before it shown after it and none after
// it shown before: then every frame is in exactly one piece and each piece
// plays on its own.
class FfmpegStreamCut
{
public:
    // As StreamCut::cutVideo: `frames` as shown, the first 0, ascending,
    // into frames.size() + 1 files; false with the reason, and no piece
    // left behind, when the stream cannot be cut there.
    static bool cutVideo(const QString &path, const QList<int> &frames, const QStringList &pieces, QString *error);
};
