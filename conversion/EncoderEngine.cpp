/*
 * Picks the engine the settings name; Mpeg2enc, and any value outside the enum, fall through to
 * the mjpegtools engine.
 */
#include "conversion/EncoderEngine.h"

#include "conversion/FfmpegEngine.h"
#include "conversion/Mpeg2encEngine.h"

std::unique_ptr<EncoderEngine> EncoderEngine::make(const ConversionSettings &settings)
{
    switch (settings.encoder) {
    case ConversionSettings::Encoder::Ffmpeg:
        return std::make_unique<FfmpegEngine>(settings);
    case ConversionSettings::Encoder::Mpeg2enc:
        break;
    }
    return std::make_unique<Mpeg2encEngine>(settings);
}
