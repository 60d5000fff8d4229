/*
 * Exports one sound track to a WAV file. The movie is rewound and only that stream's packets are
 * decoded, and each frame passes through libswresample into 16-bit stereo, which goes straight to
 * WavFileWriter. run sets the order of steps: rewind, open the decoder, open the writer, then
 * decodeAll. It turns every outcome into an ExportResult, and once the writer is open, any result
 * other than Done discards the file. The resampler is rebuilt whenever a frame's rate, format or
 * layout changes, after the old one has been drained. mWriteFailed marks a writer fault, and that
 * picks the error text.
 */
#include "platform/movie/SoundExporter.h"

#include "platform/movie/MovieFile.h"
#include "platform/movie/WavFileWriter.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/opt.h>
}

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SoundExporter", text);
}

} // namespace

SoundExporter::SoundExporter(MovieFile *file, int streamIndex)
    : mFile(file)
    , mStreamIndex(streamIndex)
{ }

SoundExporter::~SoundExporter()
{
    // Releases whatever the stored layout owns, such as a custom channel map copied from a frame.
    av_channel_layout_uninit(&mResamplerLayout);
}

Movie::ExportResult SoundExporter::run(const QString &wavPath, const Progress &progress, QString *error)
{
    // A negative index means there is no sound track at all.
    if (mStreamIndex < 0)
        return Movie::ExportResult::NoSound;
    if (!mFile->rewind()) {
        if (error)
            *error = tr("The movie cannot be read again from its start.");
        return Movie::ExportResult::Failed;
    }
    if (!openDecoder(error))
        return Movie::ExportResult::Failed;
    mWriter = std::make_unique<WavFileWriter>(wavPath);
    if (!mWriter->open()) {
        if (error)
            *error = tr("%1 could not be written: %2").arg(wavPath, mWriter->errorString());
        return Movie::ExportResult::Failed;
    }
    Movie::ExportResult result = decodeAll(progress);
    // A read error ends decoding just as the end of the file does, so a Done result still has to
    // be checked against it.
    if (result == Movie::ExportResult::Done && !mFile->readError().isEmpty()) {
        if (error)
            *error = tr("The movie could not be read to its end: %1").arg(mFile->readError());
        mWriter->discard();
        return Movie::ExportResult::Failed;
    }
    // A track with packets of which not one decodes is damaged, not silent.
    if (result == Movie::ExportResult::Done && mWriter->framesWritten() == 0) {
        if (error)
            *error = tr("The movie's sound could not be decoded.");
        mWriter->discard();
        // NoSound when not one packet of the stream was found; Failed when packets were sent but
        // none decoded.
        return mPacketsSent > 0 ? Movie::ExportResult::Failed : Movie::ExportResult::NoSound;
    }
    // 100 is reported only here, after everything has decoded, and a stop request at this point
    // still aborts and discards the file.
    if (result == Movie::ExportResult::Done && progress && progress(100))
        result = Movie::ExportResult::Aborted;
    if (result == Movie::ExportResult::Done && !mWriter->finish()) {
        mWriteFailed = true;
        result = Movie::ExportResult::Failed;
    }
    if (result == Movie::ExportResult::Done)
        return result;
    // mWriteFailed decides whether the message blames the file or the conversion.
    if (error && result == Movie::ExportResult::Failed)
        *error = mWriteFailed ? tr("%1 could not be written: %2").arg(wavPath, mWriter->errorString())
                              : tr("The movie's sound could not be converted.");
    mWriter->discard();
    return result;
}

bool SoundExporter::openDecoder(QString *error)
{
    AVStream *stream = mFile->stream(mStreamIndex);
    mFile->readOnly(mStreamIndex);
    mCodec = decoderFor(stream);
    if (!mCodec) {
        if (error)
            *error = tr("The movie's sound format (%1) cannot be read.")
                         .arg(QString::fromLatin1(avcodec_get_name(stream->codecpar->codec_id)));
        return false;
    }
    if (avcodec_open2(mCodec.get(), nullptr, nullptr) < 0) {
        if (error)
            *error = tr("The movie's sound decoder could not be started.");
        return false;
    }
    return true;
}

Movie::ExportResult SoundExporter::decodeAll(const Progress &progress)
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        return Movie::ExportResult::Failed;
    bool inputEnded = false;
    while (true) {
        // Frames are taken out first and input is read only when none is ready, so the decoder
        // never holds more than it needs.
        const int status = avcodec_receive_frame(mCodec.get(), frame.get());
        if (status == 0) {
            const bool converted = convert(frame.get());
            const bool stop = reportProgress(frame.get(), progress);
            av_frame_unref(frame.get());
            if (!converted)
                return Movie::ExportResult::Failed;
            if (stop)
                return Movie::ExportResult::Aborted;
        } else if (status == AVERROR_EOF || inputEnded) {
            break;
        } else {
            // "Needs input", or a damaged packet that is passed over.
            inputEnded = !readAndSend();
        }
    }
    // Passing no input flushes the samples the resampler still holds back.
    return drainResampler() ? Movie::ExportResult::Done : Movie::ExportResult::Failed;
}

// Sends the next sound packet, or the end of input; false once the end was sent.
bool SoundExporter::readAndSend()
{
    // Packets of other streams are dropped, and a failed allocation counts as the end of input. A
    // packet counts as sent even when the decoder rejects it.
    PacketPtr packet(av_packet_alloc());
    while (packet && mFile->readPacket(packet.get())) {
        if (packet->stream_index == mStreamIndex) {
            avcodec_send_packet(mCodec.get(), packet.get());
            ++mPacketsSent;
            return true;
        }
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(mCodec.get(), nullptr);
    return false;
}

bool SoundExporter::convert(const AVFrame *frame)
{
    if (!prepareResampler(frame))
        return false;
    if (!mStarted) {
        // Set before the silence is written, so only the first decoded frame can add silence.
        mStarted = true;
        // Sound that starts after the movie does is preceded by silence, so it stays in step with the picture.
        const AVStream *stream = mFile->stream(mStreamIndex);
        if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
            // In seconds: the timestamp comes from the file and may be absurd.
            const double late = double(frame->best_effort_timestamp) * av_q2d(stream->time_base)
                - double(mFile->startTime()) / AV_TIME_BASE;
            const double limit = double(mFile->duration()) / AV_TIME_BASE;
            // Example: timestamp 90000 in a 1/90000 time base with a start time of 0 gives 1.0 s,
            // which is 44100 silent samples. A negative delay adds none, and the movie's duration
            // caps the amount.
            const auto silence = std::llround(std::min(late, limit) * WavFileWriter::kSampleRate);
            if (silence > 0 && !mWriter->writeSilence(silence))
                return !(mWriteFailed = true);
        }
    }
    return writeConverted(frame->extended_data, frame->nb_samples);
}

bool SoundExporter::prepareResampler(const AVFrame *frame)
{
    if (mResampler && frame->sample_rate == mResamplerRate && frame->format == mResamplerFormat
        && av_channel_layout_compare(&frame->ch_layout, &mResamplerLayout) == 0)
        return true;
    // The track changed its layout or rate on the way: finish what the old resampler holds first.
    if (mResampler && !drainResampler())
        return false;
    AVChannelLayout layout {};
    // A valid layout of known order is kept. Otherwise the default layout for its channel count is
    // used, and a count of 0 becomes mono.
    if (av_channel_layout_check(&frame->ch_layout) && frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_copy(&layout, &frame->ch_layout);
    else
        av_channel_layout_default(&layout, std::max(1, frame->ch_layout.nb_channels));
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext *resampler = nullptr;
    const int status = swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, WavFileWriter::kSampleRate, &layout,
        AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
    // Any old context is released even when allocation failed; a null resampler makes the next
    // frame try again.
    mResampler.reset(resampler);
    // Mono sound is heard at its own level on both sides rather than 3 dB lower.
    if (status >= 0 && layout.nb_channels == 1) {
        const double bothSides[2] = { 1.0, 1.0 };
        // Stride 1: each of the two output channels takes the single input at gain 1.0.
        swr_set_matrix(resampler, bothSides, 1);
    }
    av_channel_layout_uninit(&mResamplerLayout);
    // The copied layout's memory now belongs to mResamplerLayout, which the destructor or the next
    // rebuild releases.
    mResamplerLayout = layout;
    mResamplerRate = frame->sample_rate;
    mResamplerFormat = frame->format;
    return status >= 0 && swr_init(resampler) >= 0;
}

bool SoundExporter::drainResampler()
{
    // With no resampler, nothing was ever converted, so there is nothing to flush.
    return !mResampler || writeConverted(nullptr, 0);
}

bool SoundExporter::writeConverted(const uint8_t *const *input, int inputSamples)
{
    // The bound covers the input plus any samples held back from earlier calls; for a flush,
    // inputSamples is 0.
    const int capacity = swr_get_out_samples(mResampler.get(), inputSamples);
    if (capacity < 0)
        return false;
    // Interleaved stereo, so a capacity of 1152 frames needs (1152+1)*2 = 2306 values.
    mConverted.resize(size_t(capacity + 1) * WavFileWriter::kChannels);
    uint8_t *output = reinterpret_cast<uint8_t *>(mConverted.data());
    const int produced
        = swr_convert(mResampler.get(), &output, capacity + 1, const_cast<const uint8_t **>(input), inputSamples);
    if (produced < 0)
        return false;
    if (!mWriter->write(mConverted.data(), produced))
        return !(mWriteFailed = true);
    return true;
}

// Calls `progress` whenever the percentage done changes; true when it asks to stop.
bool SoundExporter::reportProgress(const AVFrame *frame, const Progress &progress)
{
    if (!progress)
        return false;
    const int64_t length = mFile->duration();
    int percent = 0;
    if (length > 0 && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
        const AVStream *stream = mFile->stream(mStreamIndex);
        // In doubles: the timestamp comes from the file and may be absurd.
        const double done = double(frame->best_effort_timestamp) * av_q2d(stream->time_base)
            - double(mFile->startTime()) / AV_TIME_BASE;
        // Example: 2.5 s done of a 10 s movie gives 25. The cap of 99 leaves 100 to run, and
        // unknown length or timestamp gives 0. Because mPercent starts at -1, that 0 is reported
        // once.
        percent = int(std::clamp(100.0 * done * AV_TIME_BASE / double(length), 0.0, 99.0));
    }
    if (percent == mPercent)
        return false;
    mPercent = percent;
    return progress(percent);
}
