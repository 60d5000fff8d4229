#pragma once

// How every part of Kestrin opens a movie with libavformat, Kestrin's own
// helper programs included, so a file cannot choose what else gets read.
// Plain C++ over FFmpeg's C API: the helper programs link no Qt.

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace MovieInput {

// FFmpeg picks the reader by content, not by name. A playlist or script
// saved as "movie.mov" (HLS, concat, DASH, image sequences) would read other
// files or reach the network, so only the containers of real movies and
// sound files may open, and only from local files.
inline constexpr const char *kProtocols = "file";
inline constexpr const char *kFormats = "mov,matroska,avi,mpeg,mpegts,mpegvideo,m4v,h264,hevc,dv,flv,ogg,asf,"
                                        "nut,mxf,gxf,rm,wtv,yuv4mpegpipe,ivf,vc1,wav,w64,aiff,mp3,aac,ac3,eac3,"
                                        "flac,dts";
// The subtitle files read beside a movie.
inline constexpr const char *kSubtitleFormats = "srt,ass,webvtt";

// avformat_open_input with those limits (`formats` the readers allowed);
// frees `*context` when it fails, as avformat_open_input does.
inline int open(AVFormatContext **context, const char *path, const char *formats = kFormats)
{
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", kProtocols, 0);
    av_dict_set(&options, "format_whitelist", formats, 0);
    const int status = avformat_open_input(context, path, nullptr, &options);
    av_dict_free(&options);
    return status;
}

} // namespace MovieInput
