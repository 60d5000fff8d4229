#include "conversion/FfmpegEngine.h"

#include "conversion/FfmpegAudioEncoder.h"
#include "conversion/FfmpegMultiplexer.h"
#include "movtoy4m/FfmpegVideoEncoder.h"

FfmpegEngine::FfmpegEngine(const ConversionSettings &settings)
    : mSettings(settings)
{ }

StepResult FfmpegEngine::convertAudio(const MovieFiles &files, const AudioPreparation::Progress &progress) const
{
    return FfmpegAudioEncoder::convertAudio(files, progress);
}

std::unique_ptr<VideoEncoder> FfmpegEngine::videoEncoder() const
{
    return std::make_unique<FfmpegVideoEncoder>(mSettings.video);
}

StepResult FfmpegEngine::combine(const MovieFiles &files, const std::atomic_bool *stop) const
{
    return FfmpegMultiplexer::combine(files, mSettings, stop);
}
