#pragma once

#include "conversion/AudioPreparation.h"
#include "conversion/ConversionSettings.h"
#include "conversion/MovieFiles.h"
#include "platform/StepResult.h"

#include <atomic>
#include <memory>

class VideoEncoder;

// What makes the MPEG files of a conversion: the encoders of sound and
// picture and the multiplexer. The steps around them (the sound export, the
// frames Kestrin places, the two workers, progress, Stop and the clean-up)
// are the same whichever engine the project chose. Its steps may run on both
// workers at once.
class EncoderEngine
{
public:
    virtual ~EncoderEngine() = default;

    static std::unique_ptr<EncoderEngine> make(const ConversionSettings &settings);

    // base.wav to base.mp2, as AudioPreparation::convertAudio; `stop` also
    // ends an encoder program that no longer reads.
    virtual StepResult convertAudio(
        const MovieFiles &files, const AudioPreparation::Progress &progress, const std::atomic_bool *stop) const = 0;
    // One movie's video encoder, for VideoConversion.
    virtual std::unique_ptr<VideoEncoder> videoEncoder() const = 0;
    // The movie's streams into base.mpg, as Multiplexer::combine.
    virtual StepResult combine(const MovieFiles &files, const std::atomic_bool *stop) const = 0;
    // The video stream as this engine's encoder keeps it, cut into the
    // pieces of a movie that goes on over several discs, as
    // StreamCut::cutVideo.
    virtual bool cutVideo(const QString &path, const QList<int> &frames, const QStringList &pieces,
        QString *error) const = 0;
};
