#pragma once

#include "platform/movie/FfmpegPointers.h"
#include "platform/subtitles/SubtitleSource.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>

class MemoryInput;
class MovieFile;

// Reads a text subtitle file or stream whole through FFmpeg's demuxers and
// decoders, which turn SubRip, WebVTT, SSA/ASS and the containers' text
// streams into ASS: a header with the styles and one event per cue. A file
// is read in the encoding its byte-order mark names, else as UTF-8 when it
// is valid UTF-8, else in the character set uchardet finds; text that does
// not decode in it is an error.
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

    // False, with `error` set, when the subtitles cannot be read, and when
    // `stop` was set while reading.
    bool read(const SubtitleSource &source, QString *error, const std::atomic_bool *stop = nullptr);

    const QByteArray &header() const { return mHeader; }
    const QList<Event> &events() const { return mEvents; }
    // SSA/ASS bring their own styles; the others get the decoders' plain one.
    bool hasOwnStyles() const { return mOwnStyles; }
    QString charset() const { return mCharset; }

    // Larger "subtitle files" are no subtitles.
    static constexpr qint64 kLargestFile = 16 * 1024 * 1024;

private:
    bool openFile(const QString &path, const std::atomic_bool *stop, QString *error);
    bool readText(const QString &path, QByteArray *text, QString *error);
    bool openDecoder(const AVStream *stream, QString *error);
    bool decode(AVPacket *packet, const AVStream *stream, qint64 originMs);

    std::unique_ptr<MemoryInput> mInput; // a subtitle file's text, decoded; outlives mOwnContext
    FormatContextPtr mOwnContext; // a subtitle file's
    std::unique_ptr<MovieFile> mMovieFile; // the movie holding a stream
    CodecContextPtr mDecoder;
    QByteArray mHeader;
    QList<Event> mEvents;
    bool mOwnStyles = false;
    QString mCharset = QStringLiteral("UTF-8");
};
