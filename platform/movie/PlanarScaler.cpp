/*
 * Draws a decoded picture into the YUV 4:2:0 planes of a frame, inside the rectangle that
 * PlanarTarget names. draw first checks whether the rectangle's left, top, width and height are
 * all even. If they are, one ScaledPicture scales straight to 4:2:0 and copyInto places its
 * planes. If not, the picture is scaled to 4:4:4 and laid onto a cached black 4:4:4 area widened
 * to even edges. That whole area is then subsampled to 4:2:0 and copied, so the strip of the area
 * outside the picture turns black in the frame.
 */
#include "platform/movie/PlanarScaler.h"

#include <cstring>

namespace {

// Black at BT.601 video range: luma 16 is its lowest level, and chroma 128 carries no colour.
constexpr uint8_t kBlackLuma = 16;
constexpr uint8_t kNeutralChroma = 128;

bool even(int value)
{
    return value % 2 == 0;
}

// Each 4:2:0 chroma sample covers a 2x2 block, so a rectangle on even lines covers whole blocks
// only.
bool onEvenLines(const QRect &rect)
{
    return even(rect.left()) && even(rect.top()) && even(rect.width()) && even(rect.height());
}

// The smallest rectangle on even lines that holds `rect`: its chroma
// samples cover only its own pixels.
QRect evenArea(const QRect &rect)
{
    // Worked example: left 3 and width 5 give left 2 and right (3+5+1)&~1 = 8, so the area is 6
    // wide. Left 3 and width 4 also give right 8.
    const int left = rect.left() & ~1;
    const int top = rect.top() & ~1;
    const int right = (rect.left() + rect.width() + 1) & ~1;
    const int bottom = (rect.top() + rect.height() + 1) & ~1;
    return QRect(left, top, right - left, bottom - top);
}

// The two strides may differ, so the copy goes row by row and moves only `width` bytes of each
// row.
void copyPlane(const uint8_t *source, int sourceStride, uint8_t *target, int targetStride, int width, int height)
{
    for (int y = 0; y < height; ++y)
        std::memcpy(target + qsizetype(y) * targetStride, source + qsizetype(y) * sourceStride, size_t(width));
}

// A 4:2:0 picture copied into the target's planes with its top left corner
// at `at`, an even point.
void copyInto(const AVFrame *picture, const PlanarTarget &target, const QPoint &at)
{
    const int width = picture->width;
    const int height = picture->height;
    // The chroma planes have half the rows and columns, so a corner at (6,4) lands on chroma row
    // 2, column 3. Because `at` is even, no sample is split.
    const qsizetype chroma = qsizetype(at.y() / 2) * target.chromaStride + at.x() / 2;
    copyPlane(picture->data[0], picture->linesize[0], target.y + qsizetype(at.y()) * target.lumaStride + at.x(),
        target.lumaStride, width, height);
    copyPlane(picture->data[1], picture->linesize[1], target.cb + chroma, target.chromaStride, width / 2, height / 2);
    copyPlane(picture->data[2], picture->linesize[2], target.cr + chroma, target.chromaStride, width / 2, height / 2);
}

// A single memset covers padding too, because the rows lie `stride` apart.
void fillPlane(uint8_t *plane, int stride, int height, uint8_t value)
{
    std::memset(plane, value, size_t(stride) * size_t(height));
}

} // namespace

bool PlanarScaler::draw(const AVFrame *picture, const PlanarTarget &target)
{
    // An empty rectangle draws nothing and counts as failure.
    if (target.picture.isEmpty())
        return false;
    return onEvenLines(target.picture) ? drawOnEvenLines(picture, target) : drawOnAnyLines(picture, target);
}

bool PlanarScaler::drawOnEvenLines(const AVFrame *picture, const PlanarTarget &target)
{
    if (!mEvenLines.scale(picture, target.picture.size(), AV_PIX_FMT_YUV420P))
        return false;
    copyInto(mEvenLines.picture(), target, target.picture.topLeft());
    return true;
}

bool PlanarScaler::drawOnAnyLines(const AVFrame *picture, const PlanarTarget &target)
{
    // Example: rectangle (3,5) of size 10x7 gives area (2,4) of size 12x8. The picture then sits
    // at offset (1,1) inside it, and the offset on each axis is 0 or 1.
    const QRect area = evenArea(target.picture);
    if (!mFullChroma.scale(picture, target.picture.size(), AV_PIX_FMT_YUV444P) || !prepareBlackArea(area.size()))
        return false;
    layOnBlackArea(mFullChroma.picture(), target.picture.topLeft() - area.topLeft());
    // This second pass keeps the size and changes only the chroma layout, averaging the picture's
    // edge chroma with the black beside it.
    if (!mSubsampled.scale(mBlackArea.get(), area.size(), AV_PIX_FMT_YUV420P))
        return false;
    copyInto(mSubsampled.picture(), target, area.topLeft());
    return true;
}

// The picture always lies at the same place in the area, so the black
// around it is painted once.
bool PlanarScaler::prepareBlackArea(const QSize &size)
{
    if (mBlackArea && mBlackArea->width == size.width() && mBlackArea->height == size.height())
        return true;
    // A new size throws the old area away, black borders and all.
    mBlackArea = ScaledPicture::discPicture(AV_PIX_FMT_YUV444P, size);
    if (!mBlackArea)
        return false;
    // In 4:4:4 every plane has the full height, so each one is filled for `size.height()` rows.
    fillPlane(mBlackArea->data[0], mBlackArea->linesize[0], size.height(), kBlackLuma);
    fillPlane(mBlackArea->data[1], mBlackArea->linesize[1], size.height(), kNeutralChroma);
    fillPlane(mBlackArea->data[2], mBlackArea->linesize[2], size.height(), kNeutralChroma);
    return true;
}

void PlanarScaler::layOnBlackArea(const AVFrame *picture, const QPoint &at)
{
    // All three 4:4:4 planes share one geometry and one byte per sample, so the same offset in
    // bytes serves each plane.
    for (int plane = 0; plane < 3; ++plane)
        copyPlane(picture->data[plane], picture->linesize[plane],
            mBlackArea->data[plane] + qsizetype(at.y()) * mBlackArea->linesize[plane] + at.x(),
            mBlackArea->linesize[plane], picture->width, picture->height);
}
