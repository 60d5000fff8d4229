/*
 * Multiplexes a movie's encoded video, and its MP2 sound when there is one, into an MPEG program
 * stream with FFmpeg's muxer, in-process. combine writes to MultiplexedFile's part path and hands
 * every outcome to its finish. Multiplexing opens each elementary file as an Input whose
 * timestamps are shifted to start at zero. It opens the output with the disc's pack settings and
 * primes each input with one packet. It then writes whichever pending packet has the earliest
 * decode time, comparing across the two time bases, until both inputs are done or Stop is set.
 */
#include "conversion/FfmpegMultiplexer.h"

#include "conversion/ConversionSettings.h"
#include "conversion/MultiplexedFile.h"
#include "movtoy4m/FfmpegVideoEncoder.h"
#include "platform/movie/FfmpegError.h"
#include "platform/movie/FfmpegOutputFile.h"
#include "platform/movie/FfmpegPointers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Multiplexer", text);
}

// The demultiplexer's reach before the multiplexer must have a pack out.
constexpr int kMaxDelayMicroseconds = 700000;
// VCD players expect the first pictures this long after the first pack.
constexpr int kVCDPreloadMicroseconds = 440000;

// One elementary input: its packets one at a time, times made to start at 0.
class Input
{
public:
    bool open(const QString &path, const char *format, int outputIndex, QString *error)
    {
        AVFormatContext *context = nullptr;
        AVDictionary *options = nullptr;
        // Only the file protocol is allowed and the path goes in as an absolute file: URL, so a
        // name containing a colon is still read as a local file.
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const QByteArray url = "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath());
        int code = avformat_open_input(&context, url.constData(), av_find_input_format(format), &options);
        av_dict_free(&options);
        // The owner takes the context even when opening failed; avformat_open_input then frees it
        // and leaves the pointer null.
        mContext.reset(context);
        if (code >= 0)
            code = avformat_find_stream_info(context, nullptr);
        // Only stream 0 is ever read, so a file without streams is refused here.
        if (code < 0 || context->nb_streams < 1) {
            *error = tr("%1 could not be read: %2").arg(QFileInfo(path).fileName(), FfmpegError::describe(code));
            return false;
        }
        mOutputIndex = outputIndex;
        mPacket.reset(av_packet_alloc());
        return bool(mPacket);
    }

    AVStream *stream() const { return mContext->streams[0]; }
    AVPacket *packet() const { return mPacket.get(); }
    bool hasPacket() const { return mHasPacket; }

    // False at the end or on a read error (then `error` says so).
    bool readNext(QString *error)
    {
        mHasPacket = false;
        for (;;) {
            const int code = av_read_frame(mContext.get(), mPacket.get());
            if (code == AVERROR_EOF)
                return false;
            if (code < 0) {
                *error = tr("A stream could not be read: %1").arg(FfmpegError::describe(code));
                return false;
            }
            // Packets of any other stream are dropped; the loop stops at the first packet of
            // stream 0.
            if (mPacket->stream_index == 0)
                break;
            av_packet_unref(mPacket.get());
        }
        // The first packet's pts, or its dts when it has none, becomes the origin for both
        // timestamps of every packet: with a first pts of 90000, a packet at 93600 is written at
        // 3600.
        if (mStart == AV_NOPTS_VALUE)
            mStart = mPacket->pts != AV_NOPTS_VALUE ? mPacket->pts : mPacket->dts;
        for (int64_t *time : { &mPacket->pts, &mPacket->dts })
            if (*time != AV_NOPTS_VALUE && mStart != AV_NOPTS_VALUE)
                *time -= mStart;
        // Renumbered to its place in the output: video 0, audio 1.
        mPacket->stream_index = mOutputIndex;
        mHasPacket = true;
        return true;
    }

    // Interleaving goes by decode time where it is known, and pts stands in when dts is missing.
    int64_t order() const { return mPacket->dts != AV_NOPTS_VALUE ? mPacket->dts : mPacket->pts; }

private:
    FormatContextPtr mContext;
    PacketPtr mPacket;
    int mOutputIndex = 0;
    int64_t mStart = AV_NOPTS_VALUE;
    bool mHasPacket = false;
};

// What the multiplexer reserves for the video: the encoder's rate and buffer.
bool describeVideoBuffer(AVStream *stream, const ConversionSettings &settings)
{
    const bool vcd = settings.video.formatVCD;
    // VCD uses the encoder's fixed rate. Otherwise the settings' rate is multiplied by 1000, so
    // 2500 becomes 2,500,000.
    const int64_t rate = vcd ? FfmpegVideoEncoder::kVCDBitRate : int64_t(settings.video.effectiveBitRate()) * 1000;
    size_t size = 0;
    AVCPBProperties *properties = av_cpb_properties_alloc(&size);
    if (!properties)
        return false;
    properties->max_bitrate = rate;
    properties->avg_bitrate = rate;
    properties->buffer_size = vcd ? FfmpegVideoEncoder::kVCDBufferBits : FfmpegVideoEncoder::kSVCDBufferBits;
    stream->codecpar->bit_rate = rate;
    // On success the stream owns the properties; only on failure must they be freed here.
    if (av_stream_add_side_data(stream, AV_PKT_DATA_CPB_PROPERTIES, reinterpret_cast<uint8_t *>(properties), size)
        < 0) {
        av_free(properties);
        return false;
    }
    return true;
}

class Multiplexing
{
public:
    Multiplexing(const MovieFiles &files, const QString &outputPath, const ConversionSettings &settings)
        : mFiles(files)
        , mOutputPath(outputPath)
        , mSettings(settings)
    { }

    // Empty when the file is made; the reason otherwise.
    QString run(const std::atomic_bool *stop, bool *stopped)
    {
        QString error;
        // The inputs are opened first because the output copies their codec parameters and time
        // bases.
        if (!openInputs(&error) || !openOutput(&error))
            return error;
        // Each input is primed with its first packet; an empty input simply has none, while a read
        // error ends the run.
        for (Input *input : inputs())
            if (!input->readNext(&error) && !error.isEmpty())
                return error;
        while (Input *next = nextInput()) {
            // Stop is checked between packets; the output is then left without a trailer, and
            // combine reports the stop through MultiplexedFile.
            if (stop && stop->load()) {
                *stopped = true;
                return {};
            }
            if (!mOutput.writePacket(next->packet(), next->stream()->time_base, &error))
                return error;
            // False with no error means the input is exhausted, and it stops being a candidate in
            // nextInput.
            if (!next->readNext(&error) && !error.isEmpty())
                return error;
        }
        // Writes the trailer; its error, if any, is the result.
        mOutput.finish(&error);
        return error;
    }

private:
    // Video is always first and audio second, matching the output indices given to open.
    QList<Input *> inputs() { return mWithAudio ? QList<Input *> { &mVideo, &mAudio } : QList<Input *> { &mVideo }; }

    bool openInputs(QString *error)
    {
        // A movie without an MP2 is multiplexed as video alone.
        mWithAudio = QFileInfo::exists(mFiles.mp2);
        return mVideo.open(mFiles.video, FfmpegVideoEncoder::kContainer, 0, error)
            && (!mWithAudio || mAudio.open(mFiles.mp2, "mp3", 1, error));
    }

    bool openOutput(QString *error)
    {
        const bool vcd = mSettings.video.formatVCD;
        if (!mOutput.open(mOutputPath, FfmpegMultiplexer::formatName(vcd, mSettings.genericMPEG), error))
            return false;
        AVStream *video = mOutput.addStream(mVideo.stream()->codecpar, mVideo.stream()->time_base, error);
        if (!video || !describeVideoBuffer(video, mSettings)) {
            *error = error->isEmpty() ? tr("There is not enough memory for the multiplexer.") : *error;
            return false;
        }
        if (mWithAudio && !mOutput.addStream(mAudio.stream()->codecpar, mAudio.stream()->time_base, error))
            return false;
        AVFormatContext *context = mOutput.context();
        context->max_delay = kMaxDelayMicroseconds;
        AVDictionary *options = nullptr;
        // Generic streams keep the muxer's defaults. Disc streams get the fixed pack size, and VCD
        // also gets a fixed mux rate and preload.
        if (!mSettings.genericMPEG) {
            context->packet_size = FfmpegMultiplexer::kPackSize;
            if (vcd) {
                av_dict_set_int(&options, "muxrate", FfmpegMultiplexer::kVCDMuxRate, 0);
                av_dict_set_int(&options, "preload", kVCDPreloadMicroseconds, 0);
            }
        }
        const bool started = mOutput.writeHeader(&options, error);
        av_dict_free(&options);
        return started;
    }

    // The input whose next packet comes first; none when both are done.
    Input *nextInput()
    {
        Input *next = nullptr;
        for (Input *input : inputs()) {
            if (!input->hasPacket())
                continue;
            // The comparison is strict and video comes first in inputs(), so video wins when both
            // packets are due at the same time.
            if (!next
                || av_compare_ts(input->order(), input->stream()->time_base, next->order(), next->stream()->time_base)
                    < 0)
                next = input;
        }
        return next;
    }

    const MovieFiles mFiles;
    const QString mOutputPath;
    // Held by reference, so the settings must outlive the Multiplexing; combine keeps them for the
    // whole call.
    const ConversionSettings &mSettings;
    bool mWithAudio = false;
    Input mVideo;
    Input mAudio;
    FfmpegOutputFile mOutput;
};

} // namespace

const char *FfmpegMultiplexer::formatName(bool formatVCD, bool generic)
{
    // Generic output uses FFmpeg's plain MPEG-1 (mpeg) or MPEG-2 (vob) program-stream muxers; disc
    // output uses the VCD or SVCD variants.
    if (generic)
        return formatVCD ? "mpeg" : "vob";
    return formatVCD ? "vcd" : "svcd";
}

StepResult FfmpegMultiplexer::combine(
    const MovieFiles &files, const ConversionSettings &settings, const std::atomic_bool *stop)
{
    // The second argument is true for disc streams; MultiplexedFile supplies the part path written
    // below and settles the final file in finish.
    const MultiplexedFile output(files, !settings.genericMPEG);
    // A Stop already set before the start skips the work entirely and reports the stop.
    bool stopped = stop && stop->load();
    QString error;
    if (!stopped) {
        Multiplexing multiplexing(files, output.partPath(), settings);
        error = multiplexing.run(stop, &stopped);
    }
    // run returns no error when it stops, so Stop is checked first; every outcome goes through
    // finish, which returns the result it is given.
    if (stopped)
        return output.finish(StepResult::stop());
    if (!error.isEmpty())
        return output.finish(
            StepResult::failure(tr("%1 could not be made: %2").arg(QFileInfo(files.mpg).fileName(), error)));
    return output.finish(StepResult::success());
}
