/*
 * Opening hands over to the FFmpeg implementation; endsBefore is answered from contentEnd alone.
 */
#include "platform/movie/Movie.h"

#include "platform/movie/FfmpegMovie.h"

Movie::~Movie() = default;

std::unique_ptr<Movie> Movie::open(const QString& path, QString* error)
{
    return FfmpegMovie::open(path, error);
}

bool Movie::endsBefore(int64_t time)
{
    const int64_t end = contentEnd();
    return end >= 0 && time >= end;
}
