/*
 * Declares an EncoderEngine that overrides every step. It holds its own copy of the conversion
 * settings, taken when it is built, so later changes to the caller's settings do not reach it.
 */
#pragma once

#include "conversion/EncoderEngine.h"

// The mjpegtools programs: mp2enc, mpeg2enc and mplex, each a child program.
class Mpeg2encEngine : public EncoderEngine
{
public:
    explicit Mpeg2encEngine(const ConversionSettings &settings);

    StepResult convertAudio(
        const MovieFiles &files, const AudioPreparation::Progress &progress, const std::atomic_bool *stop) const override;
    std::unique_ptr<VideoEncoder> videoEncoder() const override;
    StepResult combine(const MovieFiles &files, const std::atomic_bool *stop) const override;
    bool cutVideo(
        const QString &path, const QList<int> &frames, const QStringList &pieces, QString *error) const override;

private:
    const ConversionSettings mSettings;
};
