#pragma once

#include "movtoy4m/VideoEncoder.h"
#include "movtoy4m/VideoSettings.h"
#include "platform/movie/FfmpegOutputFile.h"
#include "platform/movie/FfmpegPointers.h"

#include <QString>

// FFmpeg's MPEG encoders inside Kestrin: mpeg1video for VCD (1150 kbit/s
// constant rate, the VCD buffer), mpeg2video for SVCD (the project's bit rate
// as the most, the SVCD buffer, interlaced coding when asked, room for the
// scan offsets the image builder fills in), GOPs of at most 18 (NTSC) or 15
// (PAL) frames, slice threads on every core. The quality sets the effort.
// A chapter's frame is forced to be an I-frame that opens a closed GOP;
// every GOP starts with a sequence header.
//
// The stream is kept in a NUT file: unlike an elementary stream it holds
// each picture's times, which the multiplexer needs.
class FfmpegVideoEncoder : public VideoEncoder
{
public:
    static constexpr const char *kContainer = "nut";
    static constexpr int kVCDBitRate = 1150000;
    static constexpr int kVCDBufferBits = 40 * 1024 * 8;
    static constexpr int kSVCDBufferBits = 224 * 1024 * 8;

    explicit FfmpegVideoEncoder(const VideoSettings &settings);
    ~FfmpegVideoEncoder() override;

    // The encoder's options for a quality of 0-100: from the encoder's quick
    // defaults to rate-distortion macroblock decisions and SATD comparisons
    // at the top.
    static AVDictionary *effortOptions(int quality);

    void setChapterFrames(const QList<int> &frames) override { mChapterFrames = frames; }
    bool start(const OutputFormat &format, const QString &outputPath, QString *error) override;
    bool encode(const FrameRecord &frame) override;
    StepResult finish(const StepResult &streamed) override;

private:
    bool openEncoder(const OutputFormat &format, QString *error);
    bool openStreamFile(const QString &path, QString *error);
    bool startsChapter(int64_t frame);
    bool sendFrame(const AVFrame *frame);
    bool writePackets();

    const VideoSettings mSettings;
    CodecContextPtr mCodec;
    FramePtr mFrame;
    PacketPtr mPacket;
    FfmpegOutputFile mFile;
    int64_t mNextPts = 0;
    QList<int> mChapterFrames; // ascending
    qsizetype mNextChapter = 0;
    QString mError;
};
