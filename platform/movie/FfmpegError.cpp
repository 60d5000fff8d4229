/*
 * Fills a zeroed buffer with av_strerror's text for the code.
 */
#include "platform/movie/FfmpegError.h"

extern "C" {
#include <libavutil/error.h>
}

QString FfmpegError::describe(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}
