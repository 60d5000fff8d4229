/*
 * Opens a local movie through MovieInput under a 20-second deadline that the interrupt callback
 * enforces, and probes stream info only when the header leaves parameters or the length unknown.
 * Times are rescaled to AV_TIME_BASE and checked against a 1000-hour bound, so absurd header
 * values become 0 or are left out. Packets come through readPacket, which retries EAGAIN and
 * records the first real read error. packetsEnd and rewind move the read position, readOnly's
 * discard flags stay in force for later reads, and mHasRead lets rewind skip a seek when nothing
 * was read.
 */
#include "platform/movie/MovieFile.h"

#include "platform/movie/MovieInput.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <mutex>

namespace {

constexpr auto kOpenTimeLimit = std::chrono::seconds(20);
constexpr int kReadRetries = 100;
// 1000 h × 3600 s × 1000000 = 3.6e12 units, well within int64_t.
constexpr int64_t kLongest = MovieFile::kLongestHours * 3600 * AV_TIME_BASE;

bool isSane(int64_t time)
{
    return time != AV_NOPTS_VALUE && time >= -kLongest && time <= kLongest;
}

bool hasSaneTimeBase(const AVStream *stream)
{
    // A zero or negative part would make every rescaled time of the stream meaningless.
    return stream->time_base.num > 0 && stream->time_base.den > 0;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("MovieFile", text);
}

void quietLibraries()
{
    // Damaged movies make the decoders complain on every frame; failures
    // reach the caller through results instead.
    static std::once_flag once;
    // The log level is global to the process, so it is set only once.
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

bool hasCodecParameters(const AVCodecParameters *parameters)
{
    if (parameters->codec_id == AV_CODEC_ID_NONE)
        return false;
    switch (parameters->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        return parameters->width > 0 && parameters->height > 0
            && int64_t(parameters->width) * parameters->height <= MovieFile::kMaxPixels;
    case AVMEDIA_TYPE_AUDIO:
        return parameters->sample_rate > 0 && parameters->ch_layout.nb_channels > 0;
    default:
        // Subtitle and data streams need no picture or sound parameters.
        return true;
    }
}

} // namespace

MovieFile::MovieFile(const QString &path)
    : mPath(path)
{ }

std::unique_ptr<MovieFile> MovieFile::open(const QString &path, QString *error)
{
    quietLibraries();
    const QFileInfo info(path);
    // A fifo or a device named like a movie would block the reader forever.
    if (!info.isFile()) {
        if (error)
            *error = info.exists() ? tr("%1 is not a file.").arg(path) : tr("%1 does not exist.").arg(path);
        return nullptr;
    }
    std::unique_ptr<MovieFile> file(new MovieFile(path));
    if (!file->openContext(error))
        return nullptr;
    return file;
}

bool MovieFile::openContext(QString *error)
{
    AVFormatContext *context = avformat_alloc_context();
    // An allocation failure returns false with `error` left unset.
    if (!context)
        return false;
    // Set before opening, so the deadline covers both the header read and the stream probe.
    mDeadline = std::chrono::steady_clock::now() + kOpenTimeLimit;
    context->interrupt_callback = { &MovieFile::interruptCallback, this };
    // avformat_open_input frees the context when it fails.
    int status = MovieInput::open(&context, QFile::encodeName(mPath).constData());
    if (status >= 0) {
        // Owned only once opening succeeded; if the probe fails, resetting mContext below frees
        // the context.
        mContext.reset(context);
        if (needsStreamProbe())
            status = avformat_find_stream_info(context, nullptr);
    }
    // Lifted afterwards, so later packet reads are never interrupted.
    mDeadline = std::chrono::steady_clock::time_point::max();
    // When opening failed, mContext was never set; the short circuit keeps it from being read.
    if (status < 0 || mContext->nb_streams == 0) {
        if (error)
            *error = tr("%1 is not a movie file.").arg(QFileInfo(mPath).fileName());
        mContext.reset();
        return false;
    }
    return true;
}

bool MovieFile::needsStreamProbe() const
{
    // Such containers announce their streams only in their packets.
    if (mContext->ctx_flags & AVFMTCTX_NOHEADER)
        return true;
    if (mContext->nb_streams == 0)
        return true;
    // Probes when no length is known at all, neither the container's nor any stream's, or when any
    // stream lacks usable parameters.
    bool knowsLength = mContext->duration > 0;
    for (unsigned i = 0; i < mContext->nb_streams; ++i) {
        const AVStream *stream = mContext->streams[i];
        if (!hasCodecParameters(stream->codecpar))
            return true;
        knowsLength = knowsLength || stream->duration > 0;
    }
    return !knowsLength;
}

int MovieFile::interruptCallback(void *opaque)
{
    const auto *file = static_cast<const MovieFile *>(opaque);
    // A nonzero answer aborts the blocking libavformat call.
    return std::chrono::steady_clock::now() > file->mDeadline ? 1 : 0;
}

bool MovieFile::isEnabled(const AVStream *stream) const
{
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return false;
    // A track without a clock, or with a picture too large to decode, cannot be played.
    if (!hasSaneTimeBase(stream) || !hasCodecParameters(stream->codecpar))
        return false;
    // Only the QuickTime family records whether a track is enabled; its
    // demuxer reports an enabled track as a default one.
    if (strstr(mContext->iformat->name, "mov"))
        return stream->disposition & AV_DISPOSITION_DEFAULT;
    return true;
}

int MovieFile::firstEnabledStream(AVMediaType type) const
{
    for (int index : streamsOfType(type))
        if (isEnabled(stream(index)))
            return index;
    return -1;
}

QList<int> MovieFile::streamsOfType(AVMediaType type) const
{
    QList<int> streams;
    for (unsigned i = 0; i < mContext->nb_streams; ++i) {
        const AVStream *stream = mContext->streams[i];
        // Disabled streams are listed too; only attached pictures are left out.
        if (stream->codecpar->codec_type == type && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            streams.append(int(i));
    }
    return streams;
}

TrackInfo MovieFile::trackInfo(int index) const
{
    const AVStream *stream = mContext->streams[index];
    const auto tag = [stream](const char *key) {
        const AVDictionaryEntry *entry = av_dict_get(stream->metadata, key, nullptr, 0);
        return entry ? QString::fromUtf8(entry->value) : QString();
    };
    return { tag("language"), (stream->disposition & AV_DISPOSITION_DEFAULT) != 0, tag("title"), isEnabled(stream) };
}

int64_t MovieFile::startTime() const
{
    // A missing or absurd start counts as time zero.
    return isSane(mContext->start_time) ? mContext->start_time : 0;
}

// Lengths beyond any real movie's, negative ones and overflowing ones count
// as unknown rather than reaching the arithmetic of the callers.
int64_t MovieFile::duration() const
{
    if (mContext->duration > 0 && isSane(mContext->duration))
        return mContext->duration;
    // Falls back to the latest stream end: a start of 1 s and a stream ending at 11 s give 10 s;
    // with no end known the result is 0.
    int64_t end = 0;
    for (unsigned i = 0; i < mContext->nb_streams; ++i)
        end = std::max(end, streamEnd(mContext->streams[i]));
    return std::max<int64_t>(0, end - startTime());
}

QList<int64_t> MovieFile::chapterStarts() const
{
    QList<int64_t> starts;
    for (unsigned i = 0; i < mContext->nb_chapters; ++i) {
        const AVChapter *chapter = mContext->chapters[i];
        if (chapter->time_base.num <= 0 || chapter->time_base.den <= 0)
            continue;
        const int64_t start = av_rescale_q(chapter->start, chapter->time_base, AV_TIME_BASE_Q);
        if (isSane(start))
            starts.append(start - startTime());
    }
    return starts;
}

int64_t MovieFile::streamStart(int streamIndex) const
{
    const AVStream *stream = mContext->streams[streamIndex];
    if (stream->start_time == AV_NOPTS_VALUE || !hasSaneTimeBase(stream))
        return 0;
    const int64_t start = av_rescale_q(stream->start_time, stream->time_base, AV_TIME_BASE_Q);
    // A stream said to begin before the movie does is clamped to 0.
    return isSane(start) ? std::max<int64_t>(0, start - startTime()) : 0;
}

int64_t MovieFile::streamEnd(const AVStream *stream) const
{
    if (stream->duration <= 0 || !hasSaneTimeBase(stream))
        return 0;
    // A missing start time counts as 0 in the stream's own clock.
    const int64_t first = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const int64_t start = av_rescale_q(first, stream->time_base, AV_TIME_BASE_Q);
    const int64_t length = av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q);
    if (!isSane(start) || !isSane(length))
        return 0;
    // An absolute time on the container's clock; duration subtracts startTime itself.
    return start + length;
}

int64_t MovieFile::packetsEnd(int streamIndex, int64_t from)
{
    AVStream *stream = mContext->streams[streamIndex];
    if (!hasSaneTimeBase(stream))
        return 0;
    // The discard flags stay set after this call, so later reads see only this stream until
    // readOnly is called again.
    readOnly(streamIndex);
    // Set so that rewind seeks back to the start afterwards.
    mHasRead = true;
    const int64_t target = av_rescale_q(startTime() + from, AV_TIME_BASE_Q, stream->time_base);
    // Without an index, reading starts from the file's first byte and covers the whole file.
    if (av_seek_frame(mContext.get(), streamIndex, target, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(mContext.get(), -1, 0, AVSEEK_FLAG_BYTE);
    PacketPtr packet(av_packet_alloc());
    int64_t end = 0;
    while (packet && readPacket(packet.get())) {
        const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (packet->stream_index == streamIndex && time != AV_NOPTS_VALUE) {
            const int64_t start = av_rescale_q(time, stream->time_base, AV_TIME_BASE_Q);
            const int64_t length
                = av_rescale_q(std::max<int64_t>(0, packet->duration), stream->time_base, AV_TIME_BASE_Q);
            if (isSane(start) && isSane(length))
                end = std::max(end, start + length - startTime());
        }
        av_packet_unref(packet.get());
    }
    return end;
}

bool MovieFile::rewind()
{
    // Nothing was read, so the position is still at the first packet.
    if (!mHasRead)
        return true;
    mHasRead = false;
    // Cleared so that reading again can report its own error.
    mReadError.clear();
    // Files without a time index can still be read again from their first byte.
    return av_seek_frame(mContext.get(), -1, startTime(), AVSEEK_FLAG_BACKWARD) >= 0
        || av_seek_frame(mContext.get(), -1, 0, AVSEEK_FLAG_BYTE) >= 0;
}

void MovieFile::readOnly(int streamIndex)
{
    for (unsigned i = 0; i < mContext->nb_streams; ++i)
        mContext->streams[i]->discard = int(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
}

bool MovieFile::readPacket(AVPacket *packet)
{
    mHasRead = true;
    // After 100 EAGAIN answers it gives up, returning false without recording an error.
    for (int attempt = 0; attempt < kReadRetries; ++attempt) {
        const int status = av_read_frame(mContext.get(), packet);
        if (status >= 0)
            return true;
        if (status != AVERROR(EAGAIN)) {
            noteReadError(status);
            return false;
        }
    }
    return false;
}

// A demuxer often answers "end of file" when its input failed: the input's
// own error tells the real end from a failing disk.
void MovieFile::noteReadError(int status)
{
    const AVIOContext *input = mContext->pb;
    // End of file counts as no error unless the input's own error says otherwise.
    int error = status == AVERROR_EOF ? 0 : status;
    if (input && input->error < 0 && input->error != AVERROR_EOF)
        error = input->error;
    // Only the first error is kept, and the real end of the file records none.
    if (error == 0 || !mReadError.isEmpty())
        return;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    mReadError = QString::fromLocal8Bit(text);
}
