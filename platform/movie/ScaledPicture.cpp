/*
 * Wraps one libswscale context together with the frame it writes into. Both are rebuilt only when
 * the source's setup, the target size or the output format changes. scale runs prepare and then
 * converts the whole source into mScaled. picture() exposes that frame until the next call
 * replaces its contents.
 */
#include "platform/movie/ScaledPicture.h"

namespace {

// Accurate rounding and full chroma interpolation keep the colours as exact
// as one pass allows; bicubic keeps the picture sharp.
constexpr int kScaleFlags = SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;

} // namespace

FramePtr ScaledPicture::discPicture(AVPixelFormat format, const QSize &size)
{
    // On any failure the FramePtr frees the frame; `av_frame_get_buffer` with alignment 0 picks
    // one suited to the CPU.
    FramePtr picture(av_frame_alloc());
    if (!picture)
        return nullptr;
    picture->format = format;
    picture->width = size.width();
    picture->height = size.height();
    picture->colorspace = AVCOL_SPC_SMPTE170M;
    picture->color_range = AVCOL_RANGE_MPEG;
    if (av_frame_get_buffer(picture.get(), 0) < 0)
        return nullptr;
    return picture;
}

bool ScaledPicture::scale(const AVFrame *source, const QSize &size, AVPixelFormat format)
{
    // sws_scale returns the height of the output it wrote, so any result above zero counts as
    // success.
    return prepare(source, size, format)
        && sws_scale(
               mContext.get(), source->data, source->linesize, 0, source->height, mScaled->data, mScaled->linesize)
        > 0;
}

bool ScaledPicture::prepare(const AVFrame *source, const QSize &size, AVPixelFormat format)
{
    const ScalerSetup setup = ScalerSetup::of(source, size);
    // The context is reused only when source, size and output format all match the last build.
    if (mContext && setup == mSetup && format == mFormat)
        return true;
    mContext.reset(sws_getContext(source->width, source->height, AVPixelFormat(source->format), size.width(),
        size.height(), format, kScaleFlags, nullptr, nullptr, nullptr));
    mScaled = discPicture(format, size);
    // Clearing the context makes the next call rebuild both, rather than scale into a frame that
    // is missing.
    if (!mContext || !mScaled) {
        mContext.reset();
        return false;
    }
    // High-definition colours become the disc's BT.601, full range video range.
    sws_setColorspaceDetails(mContext.get(), sws_getCoefficients(setup.colorSpace), setup.fullRange ? 1 : 0,
        sws_getCoefficients(SWS_CS_ITU601), 0, 0, 1 << 16, 1 << 16);
    mSetup = setup;
    mFormat = format;
    return true;
}
