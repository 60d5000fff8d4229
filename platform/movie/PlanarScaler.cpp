#include "platform/movie/PlanarScaler.h"

#include <cstring>

namespace {

// Accurate rounding and full chroma interpolation keep the colours as exact
// as the one pass allows; bicubic keeps the picture sharp.
constexpr int kScaleFlags = SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;

void copyPlane(const uint8_t *source, int sourceStride, uint8_t *target, int targetStride, int width, int height)
{
    for (int y = 0; y < height; ++y)
        std::memcpy(target + qsizetype(y) * targetStride, source + qsizetype(y) * sourceStride, size_t(width));
}

} // namespace

bool PlanarScaler::draw(const AVFrame *picture, const PlanarTarget &target)
{
    if (target.size.isEmpty() || target.size.width() % 2 || target.size.height() % 2 || !prepare(picture, target.size))
        return false;
    if (sws_scale(
            mContext.get(), picture->data, picture->linesize, 0, picture->height, mScaled->data, mScaled->linesize)
        <= 0)
        return false;
    copyInto(target);
    return true;
}

bool PlanarScaler::prepare(const AVFrame *picture, const QSize &target)
{
    const ScalerSetup setup = ScalerSetup::of(picture, target);
    if (mContext && setup == mSetup)
        return true;
    mContext.reset(sws_getContext(picture->width, picture->height, AVPixelFormat(picture->format), target.width(),
        target.height(), AV_PIX_FMT_YUV420P, kScaleFlags, nullptr, nullptr, nullptr));
    mScaled.reset(av_frame_alloc());
    if (!mContext || !mScaled)
        return false;
    mScaled->format = AV_PIX_FMT_YUV420P;
    mScaled->width = target.width();
    mScaled->height = target.height();
    if (av_frame_get_buffer(mScaled.get(), 0) < 0) {
        mContext.reset();
        return false;
    }
    // High-definition colours become the disc's BT.601, full range video range.
    sws_setColorspaceDetails(mContext.get(), sws_getCoefficients(setup.colorSpace), setup.fullRange ? 1 : 0,
        sws_getCoefficients(SWS_CS_ITU601), 0, 0, 1 << 16, 1 << 16);
    mSetup = setup;
    return true;
}

void PlanarScaler::copyInto(const PlanarTarget &target) const
{
    const int width = target.size.width();
    const int height = target.size.height();
    copyPlane(mScaled->data[0], mScaled->linesize[0], target.y, target.lumaStride, width, height);
    copyPlane(mScaled->data[1], mScaled->linesize[1], target.cb, target.chromaStride, width / 2, height / 2);
    copyPlane(mScaled->data[2], mScaled->linesize[2], target.cr, target.chromaStride, width / 2, height / 2);
}
