/*
 * Reads every cue of one subtitle source into mEvents, with the decoder's header in mHeader.
 * read() first gets a format context: either its own, over the file's text held in memory
 * (openFile(), after readText() and the charset conversion), or the movie's, through MovieFile. It
 * then opens a decoder with openDecoder() and feeds it each packet of the chosen stream through
 * decode(). read() appends to mEvents without clearing it.
 */
#include "platform/subtitles/SubtitleReader.h"

#include "platform/subtitles/CharsetDetector.h"
#include "platform/movie/MemoryInput.h"
#include "platform/movie/MovieFile.h"
#include "platform/movie/MovieInput.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <functional>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SubtitleReader", text);
}

// The millisecond time base, for av_rescale_q.
constexpr AVRational kMilliseconds { 1, 1000 };
// A cue without an end is shown this long.
constexpr qint64 kUntimedCueMs = 4000;

} // namespace

SubtitleReader::SubtitleReader() = default;
SubtitleReader::~SubtitleReader() = default;

bool SubtitleReader::read(const SubtitleSource &source, QString *error, const std::atomic_bool *stop)
{
    AVFormatContext *context = nullptr;
    int streamIndex = source.streamIndex;
    qint64 originMs = 0;
    std::function<bool(AVPacket *)> next;
    if (source.kind == SubtitleSource::Kind::File) {
        if (!openFile(source.path, stop, error))
            return false;
        context = mOwnContext.get();
        // The stream index a file source carries is ignored: FFmpeg picks its best subtitle stream
        // and returns a negative number when there is none.
        streamIndex = av_find_best_stream(context, AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0);
        next = [context](AVPacket *packet) { return av_read_frame(context, packet) >= 0; };
    } else if (source.kind == SubtitleSource::Kind::Stream) {
        mMovieFile = MovieFile::open(source.path, error);
        if (!mMovieFile)
            return false;
        mMovieFile->readOnly(streamIndex);
        context = mMovieFile->context();
        // The movie's clock starts at its first picture or sound, not at 0.
        originMs = av_rescale_q(mMovieFile->startTime(), AV_TIME_BASE_Q, kMilliseconds);
        next = [this](AVPacket *packet) { return mMovieFile->readPacket(packet); };
    }
    // Also reached for a source kind other than File and Stream, which leaves context null.
    if (!context || streamIndex < 0 || streamIndex >= int(context->nb_streams)) {
        if (error)
            *error = tr("%1 holds no subtitles.").arg(QFileInfo(source.path).fileName());
        return false;
    }
    const AVStream *stream = context->streams[streamIndex];
    if (!openDecoder(stream, error))
        return false;
    PacketPtr packet(av_packet_alloc());
    while (packet && next(packet.get())) {
        // Packets of other streams are passed over as a success.
        const bool decoded = packet->stream_index != streamIndex || decode(packet.get(), stream, originMs);
        av_packet_unref(packet.get());
        if (!decoded) {
            if (error)
                *error = tr("%1 holds text that cannot be decoded as %2.")
                             .arg(QFileInfo(source.path).fileName(), mCharset);
            return false;
        }
        // Checked once per packet, so a stop request ends reading within one packet.
        if (stop && stop->load()) {
            if (error)
                *error = tr("Stopped.");
            return false;
        }
    }
    return true;
}

bool SubtitleReader::openFile(const QString &path, const std::atomic_bool *stop, QString *error)
{
    QByteArray text;
    if (!readText(path, &text, error))
        return false;
    mCharset = CharsetDetector::detect(text);
    // FFmpeg's demuxers take some of Unicode's encodings and not others, and
    // its decoders would convert text that is UTF-8 already: Kestrin decodes
    // these itself, and hands on UTF-8.
    if (CharsetDetector::isUnicode(mCharset) && !CharsetDetector::toUtf8(text, mCharset, &text)) {
        if (error)
            *error = tr("%1 is not valid %2 text.").arg(QFileInfo(path).fileName(), mCharset);
        return false;
    }
    mInput = MemoryInput::make(text, stop);
    // When MemoryInput cannot be made, no context is allocated and the status below becomes
    // ENOMEM.
    AVFormatContext *context = mInput ? avformat_alloc_context() : nullptr;
    if (context)
        context->pb = mInput->context();
    // MovieInput::open frees the context when it fails.
    const int status = context
        ? MovieInput::open(&context, QFile::encodeName(path).constData(), MovieInput::kSubtitleFormats)
        : AVERROR(ENOMEM);
    if (status < 0) {
        if (error)
            *error = tr("%1 is no subtitle file that Kestrin can read.").arg(QFileInfo(path).fileName());
        return false;
    }
    // Taken into ownership only after a successful open.
    mOwnContext.reset(context);
    return true;
}

bool SubtitleReader::readText(const QString &path, QByteArray *text, QString *error)
{
    QFile file(path);
    // Files over kLargestFile, 16 MiB, are refused; whether the file opened tells the too-large
    // message apart from the unreadable one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile) {
        if (error)
            *error = file.isOpen() ? tr("%1 is too large for a subtitle file.").arg(QFileInfo(path).fileName())
                                   : tr("%1 could not be read: %2").arg(path, file.errorString());
        return false;
    }
    *text = file.read(kLargestFile);
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = tr("%1 could not be read: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool SubtitleReader::openDecoder(const AVStream *stream, QString *error)
{
    mDecoder = decoderFor(stream);
    if (!mDecoder) {
        if (error)
            *error = tr("The subtitle format (%1) cannot be read.")
                         .arg(QString::fromLatin1(avcodec_get_name(stream->codecpar->codec_id)));
        return false;
    }
    AVDictionary *options = nullptr;
    // Only a non-Unicode charset is handed to FFmpeg for conversion. Unicode files already hold
    // UTF-8 by now, and a stream keeps the default UTF-8, so neither gets a conversion.
    if (!CharsetDetector::isUnicode(mCharset))
        av_dict_set(&options, "sub_charenc", mCharset.toLatin1().constData(), 0);
    const int status = avcodec_open2(mDecoder.get(), nullptr, &options);
    av_dict_free(&options);
    if (status < 0) {
        if (error)
            *error = tr("The subtitles' decoder could not be started (character set %1).").arg(mCharset);
        return false;
    }
    mOwnStyles = mDecoder->codec_id == AV_CODEC_ID_ASS || mDecoder->codec_id == AV_CODEC_ID_SSA;
    // The header bytes are copied out of the decoder context into mHeader.
    if (mDecoder->subtitle_header && mDecoder->subtitle_header_size > 0)
        mHeader = QByteArray(reinterpret_cast<const char *>(mDecoder->subtitle_header), mDecoder->subtitle_header_size);
    return true;
}

// False when the packet's text does not decode in the character set.
bool SubtitleReader::decode(AVPacket *packet, const AVStream *stream, qint64 originMs)
{
    AVSubtitle subtitle {};
    int got = 0;
    if (avcodec_decode_subtitle2(mDecoder.get(), &subtitle, &got, packet) < 0)
        return false;
    if (!got)
        return true;
    // A cue without a timestamp is decoded but dropped.
    if (packet->pts != AV_NOPTS_VALUE) {
        // Example: a time base of 1/1000, a pts of 65000, a start_display_time of 0 and an origin
        // of 1000 ms give a start of 64000 ms.
        const qint64 start
            = av_rescale_q(packet->pts, stream->time_base, kMilliseconds) + subtitle.start_display_time - originMs;
        qint64 duration = packet->duration > 0 ? av_rescale_q(packet->duration, stream->time_base, kMilliseconds)
                                               : qint64(subtitle.end_display_time) - subtitle.start_display_time;
        // A missing or nonpositive length, or an end of UINT32_MAX, becomes kUntimedCueMs.
        if (duration <= 0 || subtitle.end_display_time == UINT32_MAX)
            duration = kUntimedCueMs;
        // Rects without ASS text, such as bitmaps, add no event; each text rect becomes its own
        // event with the same timing.
        for (unsigned i = 0; i < subtitle.num_rects; ++i)
            if (subtitle.rects[i]->ass)
                mEvents.append({ QByteArray(subtitle.rects[i]->ass), start, duration });
    }
    avsubtitle_free(&subtitle);
    return true;
}
