#pragma once

#include "conversion/AudioPreparation.h"
#include "conversion/MovieFiles.h"
#include "platform/StepResult.h"

// base.wav to base.mp2 with FFmpeg's MPEG-1 Layer II encoder inside Kestrin:
// 44100 Hz stereo at 224 kbit/s, what both disc formats take. The WAV is the
// one the sound export writes (16-bit stereo 44100 Hz, plain 44-byte header).
class FfmpegAudioEncoder
{
public:
    static constexpr int kBitRate = 224000;

    // As AudioPreparation::convertAudio: base.wav is removed whatever
    // happens, NoSound when there is none, and Stop ends the encoding with
    // the sound read so far.
    static StepResult convertAudio(const MovieFiles &files, const AudioPreparation::Progress &progress);
};
