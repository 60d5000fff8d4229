/*
 * Routes each engine step to the in-process FFmpeg code, passing along the settings copied at
 * construction. The audio step ignores the stop flag and relies on its progress callback instead.
 */
#include "conversion/FfmpegEngine.h"

#include "conversion/FfmpegAudioEncoder.h"
#include "conversion/FfmpegMultiplexer.h"
#include "conversion/FfmpegStreamCut.h"
#include "movtoy4m/FfmpegVideoEncoder.h"

FfmpegEngine::FfmpegEngine(const ConversionSettings &settings)
    : mSettings(settings)
{ }

// In-process: the progress callback alone sees Stop.
StepResult FfmpegEngine::convertAudio(
    const MovieFiles &files, const AudioPreparation::Progress &progress, const std::atomic_bool *) const
{
    return FfmpegAudioEncoder::convertAudio(files, progress);
}

std::unique_ptr<VideoEncoder> FfmpegEngine::videoEncoder() const
{
    // Each call builds a fresh encoder from the stored video settings, so each movie's encoding
    // gets its own encoder.
    return std::make_unique<FfmpegVideoEncoder>(mSettings.video);
}

StepResult FfmpegEngine::combine(const MovieFiles &files, const std::atomic_bool *stop) const
{
    return FfmpegMultiplexer::combine(files, mSettings, stop);
}

bool FfmpegEngine::cutVideo(const QString &path, const QList<int> &frames, const QStringList &pieces, QString *error) const
{
    return FfmpegStreamCut::cutVideo(path, frames, pieces, error);
}
