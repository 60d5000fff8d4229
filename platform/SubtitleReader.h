#pragma once

#include "platform/FfmpegPointers.h"
#include "platform/SubtitleSource.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class MovieFile;

// Reads a text subtitle file or stream whole through FFmpeg's demuxers and
// decoders, which turn SubRip, WebVTT, SSA/ASS and the containers' text
// streams into ASS: a header with the styles and one event per cue. A file
// that is not UTF-8 is converted from the character set it is written in.
class SubtitleReader
{
public:
    struct Event
    {
        QByteArray line; // "ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text"
        qint64 startMs = 0; // on the movie's clock
        qint64 durationMs = 0;
    };

    SubtitleReader();
    ~SubtitleReader();

    // False, with `error` set, when the subtitles cannot be read.
    bool read(const SubtitleSource &source, QString *error);

    const QByteArray &header() const { return mHeader; }
    const QList<Event> &events() const { return mEvents; }
    // SSA/ASS bring their own styles; the others get the decoders' plain one.
    bool hasOwnStyles() const { return mOwnStyles; }
    QString charset() const { return mCharset; }

    // Larger "subtitle files" are no subtitles.
    static constexpr qint64 kLargestFile = 16 * 1024 * 1024;

private:
    bool openFile(const QString &path, QString *error);
    bool openDecoder(const AVStream *stream, QString *error);
    void decode(AVPacket *packet, const AVStream *stream, qint64 originMs);

    FormatContextPtr mOwnContext; // a subtitle file's
    std::unique_ptr<MovieFile> mMovieFile; // the movie holding a stream
    CodecContextPtr mDecoder;
    QByteArray mHeader;
    QList<Event> mEvents;
    bool mOwnStyles = false;
    QString mCharset = QStringLiteral("UTF-8");
};
