#pragma once

#include <QString>

// FFmpeg's own words for one of its error codes, for failure messages.
class FfmpegError
{
public:
    static QString describe(int code);
};
