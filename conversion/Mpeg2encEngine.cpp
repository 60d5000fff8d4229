/*
 * Implements each engine step by handing it to shared code. Audio goes to AudioPreparation, video
 * to an Mpeg2encVideoEncoder made from the video settings, multiplexing to Multiplexer with the
 * settings' multiplex format, and cutting to StreamCut.
 */
#include "conversion/Mpeg2encEngine.h"

#include "conversion/Multiplexer.h"
#include "conversion/StreamCut.h"
#include "movtoy4m/Mpeg2encVideoEncoder.h"

Mpeg2encEngine::Mpeg2encEngine(const ConversionSettings &settings)
    : mSettings(settings)
{ }

StepResult Mpeg2encEngine::convertAudio(
    const MovieFiles &files, const AudioPreparation::Progress &progress, const std::atomic_bool *stop) const
{
    return AudioPreparation::convertAudio(files, progress, stop);
}

std::unique_ptr<VideoEncoder> Mpeg2encEngine::videoEncoder() const
{
    // Each call makes a new encoder, owned by the caller.
    return std::make_unique<Mpeg2encVideoEncoder>(mSettings.video);
}

StepResult Mpeg2encEngine::combine(const MovieFiles &files, const std::atomic_bool *stop) const
{
    return Multiplexer::combine(files, mSettings.multiplexFormat(), stop);
}

// mpeg2enc writes the bare elementary stream.
bool Mpeg2encEngine::cutVideo(
    const QString &path, const QList<int> &frames, const QStringList &pieces, QString *error) const
{
    return StreamCut::cutVideo(path, frames, pieces, error);
}
