#pragma once

#include "platform/movie/FfmpegPointers.h"
#include "platform/movie/TrackChoice.h"

#include <QList>
#include <QString>

#include <chrono>
#include <memory>

// One movie file opened for reading with libavformat: its tracks, its own
// clock and its packets. Opening reads the container's header and decodes
// nothing unless the container keeps its stream parameters in the packets
// (MPEG program streams), so opening stays cheap for hundreds of movies.
class MovieFile
{
public:
    // Null (and `error` set) when the file is no movie.
    static std::unique_ptr<MovieFile> open(const QString &path, QString *error = nullptr);

    // The largest picture decoded, in pixels: 8192 x 8192, far beyond 8K
    // video, so a header cannot make the decoder allocate gigabytes.
    static constexpr int64_t kMaxPixels = int64_t(8192) * 8192;
    // Lengths and times beyond this many hours are no real movie's.
    static constexpr int64_t kLongestHours = 1000;

    AVFormatContext *context() const { return mContext.get(); }
    AVStream *stream(int index) const { return mContext->streams[index]; }
    QString path() const { return mPath; }

    // The first enabled stream of that kind, -1 when there is none. Cover
    // art attached to a sound file is not a video stream.
    int firstEnabledStream(AVMediaType type) const;
    // Every stream of that kind, enabled or not, in the file's order. Cover
    // art is none.
    QList<int> streamsOfType(AVMediaType type) const;
    // A stream's language tag, default mark, title and whether it is enabled.
    TrackInfo trackInfo(int index) const;

    // The movie's time zero, in AV_TIME_BASE units of the container's clock.
    int64_t startTime() const;
    // The movie's length in AV_TIME_BASE units; 0 when unknown.
    int64_t duration() const;
    // Where the container's chapters begin, in AV_TIME_BASE units from the
    // movie's start, in the file's order; absurd times are left out.
    QList<int64_t> chapterStarts() const;
    // Where the stream's first packet is shown, in AV_TIME_BASE units from
    // the movie's start; 0 when the file does not say.
    int64_t streamStart(int streamIndex) const;

    // Where `streamIndex`'s last packet ends, in AV_TIME_BASE units from the
    // movie's start, read from `from` (same units) to the end of the file;
    // 0 when it holds no packet there. Moves the read position.
    int64_t packetsEnd(int streamIndex, int64_t from);

    // Goes back to the movie's first packet; false when the file cannot be
    // read again.
    bool rewind();

    // Makes the reader pass over every stream but this one.
    void readOnly(int streamIndex);

    // The next packet of any stream read; false at the end or on a read error.
    bool readPacket(AVPacket *packet);
    // Why reading stopped before the end of the file, or empty when it
    // reached the real end (or has not stopped).
    QString readError() const { return mReadError; }

private:
    explicit MovieFile(const QString &path);
    bool openContext(QString *error);
    bool needsStreamProbe() const;
    bool isEnabled(const AVStream *stream) const;
    int64_t streamEnd(const AVStream *stream) const;
    static int interruptCallback(void *opaque);
    void noteReadError(int status);

    QString mPath;
    FormatContextPtr mContext;
    bool mHasRead = false; // packets were read since opening or rewinding
    QString mReadError;
    // Reading a hostile header may not take longer than this.
    std::chrono::steady_clock::time_point mDeadline;
};
