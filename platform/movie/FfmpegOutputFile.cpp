/*
 * Writes one local file through an FFmpeg muxer, in the order open, addStream for each stream,
 * writeHeader, writePacket for each packet, then finish. close, which open, finish and the
 * destructor all call, frees the AVIO handle and the context, and mHeaderWritten decides whether a
 * trailer may be written. Failures come back as false or null with a translated message in
 * `*error`, so `error` must not be null.
 */
#include "platform/movie/FfmpegOutputFile.h"

#include "platform/movie/FfmpegError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("FfmpegOutputFile", text);
}

QString failure(const QString &what, int code)
{
    // Gives messages of the form "what: reason", the reason being FfmpegError's text for the
    // FFmpeg code.
    return tr("%1: %2").arg(what, FfmpegError::describe(code));
}

} // namespace

FfmpegOutputFile::~FfmpegOutputFile()
{
    close();
}

void FfmpegOutputFile::close()
{
    // Does nothing on a second call, so finish followed by the destructor frees nothing twice.
    if (!mContext)
        return;
    // pb is null when avio_open failed or finish has already closed it.
    if (mContext->pb)
        avio_closep(&mContext->pb);
    avformat_free_context(mContext);
    mContext = nullptr;
    // Reset so that a file opened again gets no trailer unless its own header was written.
    mHeaderWritten = false;
}

bool FfmpegOutputFile::open(const QString &path, const char *format, QString *error)
{
    // Any earlier file is dropped unfinished, so open may be called again on the same object.
    close();
    int code = avformat_alloc_output_context2(&mContext, nullptr, format, nullptr);
    if (code < 0 || !mContext) {
        *error = failure(tr("FFmpeg cannot write the format %1").arg(QString::fromLatin1(format)), code);
        return false;
    }
    // The file protocol, named, so that no part of the path is taken for another.
    const QByteArray url = "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath());
    code = avio_open(&mContext->pb, url.constData(), AVIO_FLAG_WRITE);
    if (code < 0) {
        *error = failure(tr("%1 could not be written").arg(path), code);
        // Frees the context allocated above, leaving the object as empty as before open.
        close();
        return false;
    }
    return true;
}

AVStream *FfmpegOutputFile::addStream(const AVCodecParameters *parameters, AVRational timeBase, QString *error)
{
    AVStream *stream = avformat_new_stream(mContext, nullptr);
    if (!stream) {
        *error = tr("FFmpeg could not add a stream.");
        return nullptr;
    }
    const int code = avcodec_parameters_copy(stream->codecpar, parameters);
    if (code < 0) {
        *error = failure(tr("FFmpeg could not add a stream"), code);
        return nullptr;
    }
    // A zero tag lets this muxer choose its own tag for the codec, rather than keeping one from
    // another container.
    stream->codecpar->codec_tag = 0;
    // Only a request: avformat_write_header may pick another time base, so writePacket rescales to
    // whatever the stream holds then.
    stream->time_base = timeBase;
    return stream;
}

bool FfmpegOutputFile::writeHeader(AVDictionary **options, QString *error)
{
    const int code = avformat_write_header(mContext, options);
    if (code < 0) {
        *error = failure(tr("The MPEG file could not be started"), code);
        return false;
    }
    // avformat_write_header removes the options it used, so any entry left is unknown; the empty
    // key with AV_DICT_IGNORE_SUFFIX yields the first one. mHeaderWritten stays false, so finish
    // writes no trailer.
    if (options && av_dict_count(*options) > 0) {
        *error = tr("The multiplexer does not know the option %1.")
                     .arg(QString::fromUtf8(av_dict_get(*options, "", nullptr, AV_DICT_IGNORE_SUFFIX)->key));
        return false;
    }
    mHeaderWritten = true;
    return true;
}

bool FfmpegOutputFile::writePacket(AVPacket *packet, AVRational timeBase, QString *error)
{
    // With timeBase 1/25 and a stream time base of 1/90000, pts 3 becomes 10800.
    av_packet_rescale_ts(packet, timeBase, mContext->streams[packet->stream_index]->time_base);
    const int code = av_interleaved_write_frame(mContext, packet);
    if (code < 0) {
        *error = failure(tr("The stream could not be written"), code);
        return false;
    }
    return true;
}

bool FfmpegOutputFile::finish(QString *error)
{
    int code = mHeaderWritten ? av_write_trailer(mContext) : 0;
    // Closed here rather than in close() so that an error while flushing is reported.
    if (code >= 0 && mContext->pb)
        code = avio_closep(&mContext->pb);
    close();
    if (code < 0) {
        *error = failure(tr("The file could not be finished"), code);
        return false;
    }
    return true;
}
