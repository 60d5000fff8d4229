#pragma once

#include "conversion/MovieFiles.h"
#include "platform/StepResult.h"

#include <atomic>

struct ConversionSettings;

// Joins a movie's video stream (as FfmpegVideoEncoder keeps it) and, when
// there is one, its base.mp2 into base.mpg with FFmpeg's program-stream
// multiplexers: the VCD and SVCD ones with 2324-byte packs, or plain MPEG-1
// and MPEG-2 ones for generic streams. It ends as MultiplexedFile::finish.
class FfmpegMultiplexer
{
public:
    static constexpr int kPackSize = 2324;
    // A VCD's data rate: 75 sectors of 2352 bytes a second.
    static constexpr int kVCDMuxRate = 2352 * 75 * 8;

    // The muxer's name: "vcd", "svcd", or "mpeg" and "vob" for generic streams.
    static const char *formatName(bool formatVCD, bool generic);

    static StepResult combine(
        const MovieFiles &files, const ConversionSettings &settings, const std::atomic_bool *stop);
};
