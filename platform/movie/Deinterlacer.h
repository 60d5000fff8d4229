#pragma once

#include "platform/movie/FfmpegPointers.h"

#include <QString>

struct AVFilterGraph;
struct AVFilterContext;

// Weaves the two fields of interlaced pictures into whole frames with
// libavfilter's bwdif, before they are scaled: scaling a picture whose
// fields were taken at different moments smears them into combs. One
// picture comes out for each that goes in, with its time, one picture
// later; progressive pictures pass unchanged.
class Deinterlacer
{
public:
    explicit Deinterlacer(AVRational timeBase);
    ~Deinterlacer();
    Deinterlacer(const Deinterlacer &) = delete;
    Deinterlacer &operator=(const Deinterlacer &) = delete;

    // Whether the picture is interlaced, by its own flag or, for streams
    // that flag none, by the stream's field order.
    static bool isInterlaced(const AVFrame *picture, AVFieldOrder streamFieldOrder);

    // Takes the picture's reference (a null picture ends the input and lets
    // the last one out). False, with the picture left alone, when no filter
    // can be made for it.
    bool push(AVFrame *picture);
    // The next whole picture, when there is one.
    bool pull(AVFrame *picture);
    // Forgets every picture pushed (after a seek).
    void reset();

private:
    bool setUp(const AVFrame *picture);

    AVRational mTimeBase;
    AVFilterGraph *mGraph = nullptr;
    AVFilterContext *mSource = nullptr;
    AVFilterContext *mSink = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mFormat = -1;
    bool mEnded = false;
};
