#include "platform/movie/Deinterlacer.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <cstdio>

namespace {

// One frame out per frame in, fields in the order the picture says, and
// only pictures that are interlaced touched.
constexpr const char *kOptions = "mode=send_frame:parity=auto:deint=interlaced";

} // namespace

Deinterlacer::Deinterlacer(AVRational timeBase)
    : mTimeBase(timeBase)
{ }

Deinterlacer::~Deinterlacer()
{
    reset();
}

bool Deinterlacer::isInterlaced(const AVFrame *picture, AVFieldOrder streamFieldOrder)
{
    if (picture->interlaced_frame)
        return true;
    return streamFieldOrder == AV_FIELD_TT || streamFieldOrder == AV_FIELD_BB || streamFieldOrder == AV_FIELD_TB
        || streamFieldOrder == AV_FIELD_BT;
}

void Deinterlacer::reset()
{
    avfilter_graph_free(&mGraph);
    mSource = mSink = nullptr;
    mFormat = -1;
    mEnded = false;
}

bool Deinterlacer::setUp(const AVFrame *picture)
{
    reset();
    mGraph = avfilter_graph_alloc();
    if (!mGraph)
        return false;
    // Two threads would fight the encoder for the two cores.
    mGraph->nb_threads = 1;
    const AVRational aspect = picture->sample_aspect_ratio.num > 0 ? picture->sample_aspect_ratio : AVRational { 1, 1 };
    char arguments[256];
    std::snprintf(arguments, sizeof arguments, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d",
        picture->width, picture->height, picture->format, mTimeBase.num, mTimeBase.den, aspect.num, aspect.den);
    AVFilterContext *deinterlace = nullptr;
    if (avfilter_graph_create_filter(&mSource, avfilter_get_by_name("buffer"), "in", arguments, nullptr, mGraph) < 0
        || avfilter_graph_create_filter(&mSink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, mGraph) < 0
        || avfilter_graph_create_filter(
               &deinterlace, avfilter_get_by_name("bwdif"), "deinterlace", kOptions, nullptr, mGraph)
            < 0
        || avfilter_link(mSource, 0, deinterlace, 0) < 0 || avfilter_link(deinterlace, 0, mSink, 0) < 0
        || avfilter_graph_config(mGraph, nullptr) < 0) {
        reset();
        return false;
    }
    mWidth = picture->width;
    mHeight = picture->height;
    mFormat = picture->format;
    return true;
}

bool Deinterlacer::push(AVFrame *picture)
{
    if (!picture) {
        if (!mSource || mEnded)
            return true;
        mEnded = true;
        return av_buffersrc_add_frame(mSource, nullptr) >= 0;
    }
    // A picture of another size or format starts a new filter; the last
    // pictures of the old one are given up.
    if ((!mSource || mEnded || picture->width != mWidth || picture->height != mHeight || picture->format != mFormat)
        && !setUp(picture))
        return false;
    // A picture the filter refuses is dropped, as a damaged one is.
    if (av_buffersrc_add_frame(mSource, picture) < 0)
        av_frame_unref(picture);
    return true;
}

bool Deinterlacer::pull(AVFrame *picture)
{
    if (!mSink || av_buffersink_get_frame(mSink, picture) < 0)
        return false;
    // The filter counts time in halves of the input's units, room for a
    // picture per field; ours stay in the stream's.
    if (picture->pts != AV_NOPTS_VALUE)
        picture->pts = av_rescale_q(picture->pts, av_buffersink_get_time_base(mSink), mTimeBase);
    return true;
}
