#pragma once

#include "platform/movie/FfmpegPointers.h"
#include "platform/movie/PlanarTarget.h"
#include "platform/movie/ScalerSetup.h"

// Scales decoded pictures straight into YUV 4:2:0 planes in one pass, with
// no detour through RGB: the colours lose nothing on the way.
class PlanarScaler
{
public:
    PlanarScaler() = default;
    PlanarScaler(const PlanarScaler &) = delete;
    PlanarScaler &operator=(const PlanarScaler &) = delete;

    bool draw(const AVFrame *picture, const PlanarTarget &target);

private:
    bool prepare(const AVFrame *picture, const QSize &target);
    void copyInto(const PlanarTarget &target) const;

    SwsContextPtr mContext;
    ScalerSetup mSetup;
    // The scaler writes whole vector registers past the end of a row, so it
    // scales into FFmpeg's padded buffer and the target receives copies.
    FramePtr mScaled;
};
