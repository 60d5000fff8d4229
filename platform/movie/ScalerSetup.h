#pragma once

#include "platform/movie/FfmpegPointers.h"

#include <QSize>

// What a scaler was made for: a new kind of picture, or a new size, needs a
// new one.
struct ScalerSetup
{
    int sourceWidth = 0;
    int sourceHeight = 0;
    int sourceFormat = -1;
    int colorSpace = -1; // an SWS_CS_ value
    bool fullRange = false;
    QSize target;

    // `picture` scaled to `target`. Pictures that do not say which colours
    // they use follow the habit of their size: standard definition uses
    // BT.601, high definition BT.709.
    static ScalerSetup of(const AVFrame *picture, const QSize &target);

    bool operator==(const ScalerSetup &other) const = default;
};
