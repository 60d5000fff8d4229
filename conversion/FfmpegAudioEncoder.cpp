/*
 * Encodes the exported WAV into base.mp2 with FFmpeg's MP2 encoder, in-process. convertAudio first
 * checks the header against the exact layout the sound export writes. It then reads the samples in
 * blocks of one codec frame each and hands them to Mp2Encoding. Mp2Encoding sends each block to
 * the codec and writes every packet it returns straight to the unbuffered output file, and an
 * empty block drains the codec at the end. The WAV is deleted on every path, and an MP2 left by a
 * failure is deleted too.
 */
#include "conversion/FfmpegAudioEncoder.h"

#include "platform/movie/FfmpegError.h"
#include "platform/FileSafety.h"
#include "platform/movie/FfmpegPointers.h"
#include "platform/movie/WavFileWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <cstring>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("AudioPreparation", text);
}

// The header the sound export writes, and nothing else.
bool isExportedWav(const QByteArray &header)
{
    const auto word = [&](int at) { return qFromLittleEndian<quint16>(header.constData() + at); };
    const auto longWord = [&](int at) { return qFromLittleEndian<quint32>(header.constData() + at); };
    // Fields are read at their fixed offsets in the canonical header: format 1 (PCM) at 20,
    // channels at 22, sample rate at 24, 16 bits per sample at 34, and the data chunk right after
    // the format chunk at 36, so a WAV with any extra chunk is refused.
    return header.size() == WavFileWriter::kHeaderSize && header.startsWith("RIFF") && header.mid(8, 8) == "WAVEfmt "
        && word(20) == 1 && word(22) == WavFileWriter::kChannels && longWord(24) == quint32(WavFileWriter::kSampleRate)
        && word(34) == 16 && header.mid(36, 4) == "data";
}

class Mp2Encoding
{
public:
    bool open(const QString &mp2Path, QString *error)
    {
        const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
        // With no codec the context stays null, so the one check below covers both a missing
        // encoder and a failed allocation.
        mCodec.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
        mFrame.reset(av_frame_alloc());
        mPacket.reset(av_packet_alloc());
        if (!mCodec || !mFrame || !mPacket) {
            *error = tr("FFmpeg has no MPEG audio encoder here.");
            return false;
        }
        mCodec->sample_fmt = AV_SAMPLE_FMT_S16;
        mCodec->sample_rate = WavFileWriter::kSampleRate;
        mCodec->bit_rate = FfmpegAudioEncoder::kBitRate;
        // Format, rate, bit rate and layout are all set before avcodec_open2, which fixes them for
        // the rest of the encoding.
        av_channel_layout_default(&mCodec->ch_layout, WavFileWriter::kChannels);
        const int code = avcodec_open2(mCodec.get(), codec, nullptr);
        if (code < 0) {
            *error = tr("The MPEG audio encoder could not start: %1").arg(FfmpegError::describe(code));
            return false;
        }
        mOutput.setFileName(mp2Path);
        // Unbuffered, so that a full disk is told as such.
        if (!mOutput.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            *error = tr("%1 could not be written: %2").arg(mp2Path, mOutput.errorString());
            return false;
        }
        return true;
    }

    // The codec's frame size in samples times the bytes of one interleaved sample frame;
    // convertAudio reads exactly this much each time, so no block handed to the codec holds more
    // than one codec frame.
    qint64 blockBytes() const { return qint64(mCodec->frame_size) * WavFileWriter::kBytesPerFrame; }

    // Interleaved samples in the machine's order; empty ends the stream.
    bool encode(const QByteArray &samples, QString *error)
    {
        if (samples.isEmpty())
            return send(nullptr, error);
        AVFrame *frame = mFrame.get();
        av_frame_unref(frame);
        frame->format = mCodec->sample_fmt;
        frame->sample_rate = mCodec->sample_rate;
        // Bytes are divided by a whole sample frame, so trailing bytes that do not fill a sample
        // frame are not counted.
        frame->nb_samples = int(samples.size() / WavFileWriter::kBytesPerFrame);
        av_channel_layout_copy(&frame->ch_layout, &mCodec->ch_layout);
        if (av_frame_get_buffer(frame, 0) < 0) {
            *error = tr("There is not enough memory for the encoder.");
            return false;
        }
        // S16 is a packed, interleaved format, so the whole block goes into the single plane
        // data[0].
        std::memcpy(frame->data[0], samples.constData(), size_t(frame->nb_samples) * WavFileWriter::kBytesPerFrame);
        // Timestamps count samples: frames of n samples get pts 0, n, 2n and so on.
        frame->pts = mNextPts;
        mNextPts += frame->nb_samples;
        return send(frame, error);
    }

    bool close(QString *error)
    {
        // A failed flush is reported before close, since QFile::close returns nothing to check.
        if (!mOutput.flush()) {
            *error = tr("%1 could not be written: %2").arg(mOutput.fileName(), mOutput.errorString());
            return false;
        }
        mOutput.close();
        return true;
    }

private:
    bool send(const AVFrame *frame, QString *error)
    {
        // A null frame puts the codec into draining. The loop then pulls packets until the codec
        // needs more input (EAGAIN) or has none left (EOF), and both of those count as success.
        int code = avcodec_send_frame(mCodec.get(), frame);
        while (code >= 0) {
            code = avcodec_receive_packet(mCodec.get(), mPacket.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return true;
            if (code >= 0) {
                const bool written
                    = FileSafety::writeAll(mOutput, reinterpret_cast<const char *>(mPacket->data), mPacket->size);
                av_packet_unref(mPacket.get());
                if (!written) {
                    *error = tr("%1 could not be written: %2").arg(mOutput.fileName(), mOutput.errorString());
                    return false;
                }
            }
        }
        *error = tr("The MPEG audio encoder failed: %1").arg(FfmpegError::describe(code));
        return false;
    }

    CodecContextPtr mCodec;
    FramePtr mFrame;
    PacketPtr mPacket;
    QFile mOutput;
    int64_t mNextPts = 0;
};

} // namespace

StepResult FfmpegAudioEncoder::convertAudio(const MovieFiles &files, const AudioPreparation::Progress &progress)
{
    QFile wav(files.wav);
    // No WAV means the movie has no sound; that is reported as such, not as a failure.
    if (!wav.exists())
        return StepResult::withoutSound();
    QString error;
    Mp2Encoding encoding;
    bool stopped = false;
    if (!wav.open(QIODevice::ReadOnly))
        error = tr("The exported sound could not be read: %1").arg(wav.errorString());
    else if (!isExportedWav(wav.read(WavFileWriter::kHeaderSize)))
        error = tr("The exported sound is not 16-bit stereo WAV at 44100 Hz.");
    else if (encoding.open(files.mp2, &error)) {
        // Progress is the share of the file's bytes encoded, in hundredths of its size.
        const quint64 hundredth = quint64(wav.size()) / 100;
        // Counting starts after the header, which has already been read.
        quint64 consumed = WavFileWriter::kHeaderSize;
        for (;;) {
            const QByteArray block = wav.read(encoding.blockBytes());
            // An empty read marks the end of the file unless the device reports an error.
            if (block.isEmpty() && wav.error() != QFileDevice::NoError) {
                error = tr("The exported sound could not be read: %1").arg(wav.errorString());
                break;
            }
            // An empty block ends the loop and, through encode, drains the codec, so the last
            // packets are written before close.
            if (!encoding.encode(block, &error) || block.isEmpty())
                break;
            consumed += quint64(block.size());
            // A true answer from progress means Stop. The codec is drained so the sound read so
            // far is complete, and stopped is set only if that draining succeeded.
            if (progress && progress(AudioPreparation::sharePercent(consumed, hundredth))) {
                stopped = encoding.encode({}, &error);
                break;
            }
        }
        // The file is closed only when nothing has failed yet, so a later message cannot replace
        // the first error.
        if (error.isEmpty())
            encoding.close(&error);
    }
    wav.close();
    // The WAV is removed on every path: success, failure or stop.
    QFile::remove(files.wav);
    if (!error.isEmpty()) {
        QFile::remove(files.mp2);
        return StepResult::failure(error);
    }
    // A stopped encoding keeps its MP2, which holds the sound read so far and was closed above.
    if (stopped)
        return StepResult::stop();
    // An encoder that wrote no bytes at all counts as a failure and leaves no file behind.
    if (QFile(files.mp2).size() == 0) {
        QFile::remove(files.mp2);
        return StepResult::failure(tr("The MPEG audio encoder wrote nothing."));
    }
    return StepResult::success();
}
