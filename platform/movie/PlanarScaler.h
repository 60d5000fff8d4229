#pragma once

#include "platform/movie/FfmpegPointers.h"
#include "platform/movie/PlanarTarget.h"
#include "platform/movie/ScaledPicture.h"

#include <QRect>

// Scales decoded pictures into a frame's YUV 4:2:0 planes with no detour
// through RGB, so the colours lose nothing on the way. A picture placed on
// even rows and columns is scaled straight to 4:2:0 in one pass. One with an
// odd edge shares chroma samples with the black around it: it is scaled in
// 4:4:4, laid on black where it belongs, and that area is subsampled.
class PlanarScaler
{
public:
    bool draw(const AVFrame *picture, const PlanarTarget &target);

private:
    bool drawOnEvenLines(const AVFrame *picture, const PlanarTarget &target);
    bool drawOnAnyLines(const AVFrame *picture, const PlanarTarget &target);
    bool prepareBlackArea(const QSize &size);
    void layOnBlackArea(const AVFrame *picture, const QPoint &at);

    ScaledPicture mEvenLines;
    ScaledPicture mFullChroma;
    // The even-sided area around a picture with odd edges, in 4:4:4: black
    // except where the picture lies.
    FramePtr mBlackArea;
    ScaledPicture mSubsampled;
};
