/*
 * Encodes frame records to an MPEG-1 (VCD) or MPEG-2 (SVCD) stream with libavcodec and writes the
 * packets through mFile. start allocates the packet and frame, opens the codec with settings
 * derived from the disc format and quality, and writes the container header. encode is then called
 * once per frame, and finish drains the encoder and closes the file. The first encoding error is
 * kept in mError, after which every send fails. Chapter frames are read when the codec opens, so
 * they must be in place before start.
 */
#include "movtoy4m/FfmpegVideoEncoder.h"

#include "movtoy4m/FrameRecord.h"
#include "platform/movie/FfmpegError.h"

#include <QCoreApplication>
#include <QThread>

extern "C" {
#include <libavutil/opt.h>
}

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("VideoOutput", text);
}

// A 4:3 picture; the pixel aspect is derived from it and from the coded size.
constexpr AVRational kDisplayAspect { 4, 3 };

struct Effort
{
    int lowestQuality;
    const char *options;
};

// Chosen by SSIM per second of processor time on grainy and on clean
// footage, for both disc formats. Rate-distortion macroblock decisions and
// SATD comparisons gain a little everywhere for about a third more time.
// Trellis quantisation costs two to five times the time for at most 0.003,
// and B-frames gain that much on grain but lose on clean pictures: neither
// pays. Below the top, the encoder's own quick choices.
constexpr Effort kEfforts[] = {
    { 76, "mbd=rd:cmp=satd:subcmp=satd" },
    { 51, "mbd=rd" },
    { 0, "mbd=simple" },
};

} // namespace

FfmpegVideoEncoder::FfmpegVideoEncoder(const VideoSettings &settings)
    : mSettings(settings)
{ }

FfmpegVideoEncoder::~FfmpegVideoEncoder() = default;

AVDictionary *FfmpegVideoEncoder::effortOptions(int quality)
{
    // Thresholds run in descending order so the first match applies; the last entry matches any
    // quality from 0 up, and a negative quality gets no options.
    AVDictionary *options = nullptr;
    for (const Effort &effort : kEfforts) {
        if (quality >= effort.lowestQuality) {
            // The options string is split on ':' between pairs and on '=' within a pair.
            av_dict_parse_string(&options, effort.options, "=", ":", 0);
            break;
        }
    }
    return options;
}

bool FfmpegVideoEncoder::start(const OutputFormat &format, const QString &outputPath, QString *error)
{
    mPacket.reset(av_packet_alloc());
    mFrame.reset(av_frame_alloc());
    if (!mPacket || !mFrame) {
        *error = tr("There is not enough memory for the encoder.");
        return false;
    }
    // The file is opened only after the codec, since its stream parameters are copied from the
    // opened codec context.
    return openEncoder(format, error) && openStreamFile(outputPath, error);
}

bool FfmpegVideoEncoder::openEncoder(const OutputFormat &format, QString *error)
{
    const AVCodec *codec = avcodec_find_encoder(mSettings.formatVCD ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MPEG2VIDEO);
    mCodec.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!mCodec) {
        *error = tr("FFmpeg has no MPEG video encoder here.");
        return false;
    }
    AVCodecContext *c = mCodec.get();
    c->width = format.width;
    c->height = format.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // time_base is the inverse of the frame rate, so each pts step is one frame; 30000/1001 fps
    // gives 1001/30000 s.
    c->time_base = { format.rate2, format.rate1 };
    c->framerate = { format.rate1, format.rate2 };
    // The sample aspect is (4 x height) / (3 x width), reduced with terms of at most 255: 480x576
    // gives 2304/1440, which is 8/5.
    av_reduce(&c->sample_aspect_ratio.num, &c->sample_aspect_ratio.den, int64_t(kDisplayAspect.num) * format.height,
        int64_t(kDisplayAspect.den) * format.width, 255);
    // The GOP is 15 frames for PAL and 18 otherwise.
    c->gop_size = mSettings.formatPAL ? 15 : 18;
    c->thread_type = FF_THREAD_SLICE;
    c->thread_count = QThread::idealThreadCount();
    AVDictionary *options = effortOptions(mSettings.quality);
    if (!mChapterFrames.isEmpty()) {
        // B-frames shown before a chapter's I-frame may not lean on it, or
        // a jump there would show them broken. The encoder closes GOPs only
        // without scene-change detection.
        c->flags |= AV_CODEC_FLAG_CLOSED_GOP;
        // A threshold this high switches scene-change detection off, so the closed-GOP flag takes
        // effect.
        av_dict_set(&options, "sc_threshold", "1000000000", 0);
    }
    if (mSettings.formatVCD) {
        // VCD uses a constant rate: average, maximum and minimum are equal.
        c->bit_rate = c->rc_max_rate = c->rc_min_rate = kVCDBitRate;
        c->rc_buffer_size = kVCDBufferBits;
    } else {
        // The effective rate is in kbit/s, hence the factor of 1000; SVCD sets no minimum rate.
        c->bit_rate = c->rc_max_rate = int64_t(mSettings.effectiveBitRate()) * 1000;
        c->rc_buffer_size = kSVCDBufferBits;
        av_dict_set(&options, "scan_offset", "1", 0);
        if (mSettings.interlaced) {
            c->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
            c->field_order = AV_FIELD_TT;
        }
    }
    const int code = avcodec_open2(c, codec, &options);
    // avcodec_open2 leaves unused entries in the dictionary, so a non-zero count means an option
    // this FFmpeg did not accept, which is treated as failure.
    const int unknown = av_dict_count(options);
    av_dict_free(&options);
    if (code < 0) {
        *error = tr("The MPEG video encoder could not start: %1").arg(FfmpegError::describe(code));
        return false;
    }
    if (unknown > 0) {
        *error = tr("The MPEG video encoder does not know %1 of its options.").arg(unknown);
        return false;
    }
    return true;
}

bool FfmpegVideoEncoder::openStreamFile(const QString &path, QString *error)
{
    AVCodecParameters *parameters = avcodec_parameters_alloc();
    // Each step runs only if the one before succeeded, and the parameters are freed in every case.
    bool opened = parameters && avcodec_parameters_from_context(parameters, mCodec.get()) >= 0
        && mFile.open(path, kContainer, error) && mFile.addStream(parameters, mCodec->time_base, error)
        && mFile.writeHeader(nullptr, error);
    avcodec_parameters_free(&parameters);
    // The file steps set error themselves, so an empty error means the parameter allocation or
    // copy failed.
    if (!opened && error->isEmpty())
        *error = tr("There is not enough memory for the encoder.");
    return opened;
}

bool FfmpegVideoEncoder::encode(const FrameRecord &frame)
{
    AVFrame *f = mFrame.get();
    // Unref clears the fields from the previous call; since the data was only lent, no buffer of
    // the record is freed.
    av_frame_unref(f);
    f->format = AV_PIX_FMT_YUV420P;
    f->width = mCodec->width;
    f->height = mCodec->height;
    // The record's planes are lent, not copied: the encoder copies a frame
    // it has to keep, as it holds no reference to it.
    f->data[0] = const_cast<uint8_t *>(frame.yPlane());
    f->data[1] = const_cast<uint8_t *>(frame.cbPlane());
    f->data[2] = const_cast<uint8_t *>(frame.crPlane());
    // The line sizes assume rows packed without padding, with chroma at half width.
    f->linesize[0] = f->width;
    f->linesize[1] = f->linesize[2] = f->width / 2;
    // The chapter check runs before pts is incremented, so frame n is compared with chapter frame
    // n.
    f->pict_type = startsChapter(mNextPts) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    f->pts = mNextPts++;
    // The interlaced flags follow the field order, which is set only for interlaced SVCD.
    f->interlaced_frame = mCodec->field_order == AV_FIELD_TT;
    f->top_field_first = f->interlaced_frame;
    return sendFrame(f);
}

bool FfmpegVideoEncoder::startsChapter(int64_t frame)
{
    // mNextChapter only moves forward, so the chapter list must be sorted and frames must come in
    // increasing order, as encode's counter gives. With chapters 0 and 750, frame 0 is forced to
    // I, then the index moves to 750 and waits there.
    while (mNextChapter < mChapterFrames.size() && mChapterFrames.at(mNextChapter) < frame)
        ++mNextChapter;
    return mNextChapter < mChapterFrames.size() && mChapterFrames.at(mNextChapter) == frame;
}

bool FfmpegVideoEncoder::sendFrame(const AVFrame *frame)
{
    if (!mError.isEmpty())
        return false;
    // A null frame puts the encoder into draining, after which receive ends with AVERROR_EOF.
    const int code = avcodec_send_frame(mCodec.get(), frame);
    if (code < 0) {
        mError = tr("The MPEG video encoder failed: %1").arg(FfmpegError::describe(code));
        return false;
    }
    return writePackets();
}

bool FfmpegVideoEncoder::writePackets()
{
    for (;;) {
        const int code = avcodec_receive_packet(mCodec.get(), mPacket.get());
        // EAGAIN means more input is needed and EOF means draining is done; both end the loop with
        // success.
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return true;
        if (code < 0) {
            mError = tr("The MPEG video encoder failed: %1").arg(FfmpegError::describe(code));
            return false;
        }
        // The file has a single stream, so every packet goes to stream 0.
        mPacket->stream_index = 0;
        if (!mFile.writePacket(mPacket.get(), mCodec->time_base, &mError))
            return false;
    }
}

StepResult FfmpegVideoEncoder::finish(const StepResult &streamed)
{
    // The file is closed even after a failed flush, so its closing step always runs.
    const bool flushed = sendFrame(nullptr);
    QString closeError;
    const bool closed = mFile.finish(&closeError);
    // Encoder errors take precedence over close errors, which take precedence over the flush
    // result.
    if (!mError.isEmpty())
        return StepResult::failure(mError);
    if (!closed)
        return StepResult::failure(closeError);
    if (!flushed)
        return StepResult::failure(tr("The encoder failed."));
    // mNextPts counts the frames sent, so zero means no frame reached the encoder even though
    // streaming reported success.
    if (streamed.succeeded() && mNextPts == 0)
        return StepResult::failure(tr("The encoder wrote nothing."));
    return streamed;
}
