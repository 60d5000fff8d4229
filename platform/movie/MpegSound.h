#pragma once

#include <QString>

#include <cstdint>

// The first MPEG audio stream (id 0xc0) of an MPEG program stream, as its
// packets describe it: what decides whether it can go onto a disc as it is.
struct MpegSound
{
    bool found = false;
    bool layerII = false; // MPEG-1 or -2 Layer II
    int sampleRate = 0; // Hz
    int channels = 0;
    int64_t bitRate = 0; // bit/s; 0 when unknown

    static MpegSound probe(const QString &path);
};
