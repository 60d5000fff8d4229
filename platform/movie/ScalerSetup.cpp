/*
 * Builds the key that scalers compare to decide whether their context can be reused. Range and
 * colour space are filled in when the frame leaves them unstated.
 */
#include "platform/movie/ScalerSetup.h"

namespace {

// The YUVJ formats are full range by definition; every other format is full range only when tagged
// JPEG range.
bool isFullRange(const AVFrame *picture)
{
    switch (picture->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return picture->color_range == AVCOL_RANGE_JPEG;
    }
}

int colorSpaceOf(const AVFrame *picture)
{
    if (picture->colorspace != AVCOL_SPC_UNSPECIFIED && picture->colorspace != AVCOL_SPC_RESERVED)
        return picture->colorspace;
    // Example: an untagged 1280x720 picture gets BT.709, and a 720x576 one gets BT.601.
    return picture->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
}

} // namespace

ScalerSetup ScalerSetup::of(const AVFrame *picture, const QSize &target)
{
    return { picture->width, picture->height, picture->format, colorSpaceOf(picture), isFullRange(picture), target };
}
