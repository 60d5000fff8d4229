#pragma once

#include <QRect>

#include <cstdint>

// Where a picture is drawn as YUV 4:2:0 (BT.601, video range): the three
// planes of the whole frame, one row of chroma for every two of luma, and
// the rectangle the picture fills, which may start or end on any row or
// column. The rest of the frame keeps what it holds.
struct PlanarTarget
{
    uint8_t *y = nullptr;
    uint8_t *cb = nullptr;
    uint8_t *cr = nullptr;
    int lumaStride = 0;
    int chromaStride = 0;
    QRect picture;
};
