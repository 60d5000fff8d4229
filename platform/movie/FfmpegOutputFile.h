#pragma once

#include <QString>

extern "C" {
#include <libavformat/avformat.h>
}

// One file written through an FFmpeg muxer: the muxer's context, its
// streams, the header, interleaved packets and the trailer. Only files are
// written, whatever the name looks like. Used by one thread at a time.
class FfmpegOutputFile
{
public:
    FfmpegOutputFile() = default;
    ~FfmpegOutputFile(); // closes the file, finished or not

    FfmpegOutputFile(const FfmpegOutputFile &) = delete;
    FfmpegOutputFile &operator=(const FfmpegOutputFile &) = delete;

    // Creates (or empties) `path` for the muxer named `format` ("nut", "vcd", ...).
    bool open(const QString &path, const char *format, QString *error);
    AVFormatContext *context() const { return mContext; }

    // A stream whose packets come in `timeBase`.
    AVStream *addStream(const AVCodecParameters *parameters, AVRational timeBase, QString *error);

    // `options` are the muxer's own; those it does not know are an error.
    bool writeHeader(AVDictionary **options, QString *error);
    // The packet's times in `timeBase`, rescaled to its stream's. The packet
    // is taken over (left empty).
    bool writePacket(AVPacket *packet, AVRational timeBase, QString *error);
    // The trailer, then the file is closed.
    bool finish(QString *error);

private:
    void close();

    AVFormatContext *mContext = nullptr;
    bool mHeaderWritten = false;
};
