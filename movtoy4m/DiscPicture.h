#pragma once

#include "movtoy4m/VideoSettings.h"

#include <QImage>
#include <QString>

#include <atomic>

class FrameRecord;

// A still of a movie as the disc will show it: the frame the conversion
// would hand the encoder at that moment (placement, TV-safe area, lightness,
// deinterlacing, burned-in subtitles), at the disc's coded size, so a person
// can look before converting.
class DiscPicture
{
public:
    // The frame shown at `seconds` from the movie's start (its last frame
    // past its end), in RGB. Null, with `error` set, when the movie has no
    // picture or cannot be read; null without error when `stop` was raised.
    static QImage make(const QString &moviePath, const VideoSettings &settings, double seconds, QString *error,
        const std::atomic_bool *stop = nullptr);

    // A frame record's YUV 4:2:0 (BT.601, video range) turned into RGB.
    static QImage fromRecord(const FrameRecord &record, int width, int height);
};
