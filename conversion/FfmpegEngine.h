#pragma once

#include "conversion/EncoderEngine.h"

// FFmpeg's encoders and multiplexer inside Kestrin: mp2, mpeg1video or
// mpeg2video, and the VCD or SVCD program-stream multiplexer.
class FfmpegEngine : public EncoderEngine
{
public:
    explicit FfmpegEngine(const ConversionSettings &settings);

    StepResult convertAudio(
        const MovieFiles &files, const AudioPreparation::Progress &progress, const std::atomic_bool *stop) const override;
    std::unique_ptr<VideoEncoder> videoEncoder() const override;
    StepResult combine(const MovieFiles &files, const std::atomic_bool *stop) const override;
    bool cutVideo(
        const QString &path, const QList<int> &frames, const QStringList &pieces, QString *error) const override;

private:
    const ConversionSettings mSettings;
};
