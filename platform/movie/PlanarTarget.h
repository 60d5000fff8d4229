#pragma once

#include <QSize>

#include <cstdint>

// Where a picture is drawn as YUV 4:2:0 (BT.601, video range): three planes,
// one row of chroma for every two of luma. `size` is even both ways.
struct PlanarTarget
{
    uint8_t *y = nullptr;
    uint8_t *cb = nullptr;
    uint8_t *cr = nullptr;
    int lumaStride = 0;
    int chromaStride = 0;
    QSize size;
};
