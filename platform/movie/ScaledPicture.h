#pragma once

#include "platform/movie/FfmpegPointers.h"
#include "platform/movie/ScalerSetup.h"

// One pass of FFmpeg's scaler into a picture of its own, in YUV at BT.601
// video range, the disc's colours. The scaler writes whole vector registers
// past the end of a row, so it scales into FFmpeg's padded buffer and
// callers copy what they need.
class ScaledPicture
{
public:
    ScaledPicture() = default;
    ScaledPicture(const ScaledPicture &) = delete;
    ScaledPicture &operator=(const ScaledPicture &) = delete;

    // An empty picture of `size` in `format` that says it holds the disc's
    // colours; null when the memory cannot be had.
    static FramePtr discPicture(AVPixelFormat format, const QSize &size);

    // `source` scaled to `size` in `format` (a planar YUV format).
    bool scale(const AVFrame *source, const QSize &size, AVPixelFormat format);
    const AVFrame *picture() const { return mScaled.get(); }

private:
    bool prepare(const AVFrame *source, const QSize &size, AVPixelFormat format);

    SwsContextPtr mContext;
    ScalerSetup mSetup;
    AVPixelFormat mFormat = AV_PIX_FMT_NONE;
    FramePtr mScaled;
};
