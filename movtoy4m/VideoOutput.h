#pragma once

#include "movtoy4m/FramePlacement.h"
#include "movtoy4m/FrameRecord.h"
#include "platform/StepResult.h"
#include "platform/movie/PlanarTarget.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class Movie;
class SubtitleRenderer;
class VideoEncoder;

// Turns one movie's picture into an MPEG video stream: renders every output
// frame through the movie service, places it in the disc's frame, converts
// it to YCbCr 4:2:0 and hands it to the video encoder. Used on one worker
// thread, once per movie, in this order: setVCD(), setWidth(), setDstFile(),
// the handlers, convert().
class VideoOutput {
public:
    // Fewer frames than this make a stream some players refuse; the last
    // frame is repeated up to it.
    static constexpr int kMinimumFrames = 180;

    // NotDrawn: the movie service drew nothing (no picture yet, or none that
    // decodes); the frame keeps what the buffer held.
    enum class FrameResult { Drawn, NotDrawn, MovieEnded };

    // Receives the bytes of the stream; false when they could not be taken
    // (the encoder has gone), which ends the stream.
    using StreamWriter = std::function<bool(const char* data, qint64 size)>;
    // Receives each frame; false when it could not be taken.
    using FrameWriter = std::function<bool(const FrameRecord& frame)>;

    // The movie stays the caller's and must outlive this object.
    explicit VideoOutput(Movie &movie);
    ~VideoOutput();

    VideoOutput(const VideoOutput &) = delete;
    VideoOutput &operator=(const VideoOutput &) = delete;

    // Builds the colour tables ahead of the first frame.
    static void initialize();

    // Output frame rate as the disc formats give it: rate1 / rate2 in single
    // precision (29.97003 for 30000/1001), so sampling times match exactly.
    static double encodingRate(int rate1, int rate2);
    // Movie time of output frame k: rounded up, so a frame never shows a
    // picture from before its own time.
    static int64_t sampleTime(int frame, double encodingFPS, int timeScale);

    void setVCD(bool formatVCD, bool formatPAL, int bitRate, int quality, int lightness, bool tvSafe, bool interlaced);

    // Output size, frame rate and display aspect: places the picture and
    // makes the buffers. False when the buffers cannot be made for that size;
    // convert() then fails without starting the encoder.
    bool setWidth(int width, int height, int rate1, int rate2, int aspect1, int aspect2);

    // Creates an empty `path` (replacing a file there) for the encoder.
    bool setDstFile(const QString& path);

    // Subtitles drawn onto every picture, inside it; none when null.
    void setSubtitles(std::unique_ptr<SubtitleRenderer> subtitles);

    void setProgressHandler(std::function<void(double percent)> handler);
    void setStopFlag(const std::atomic_bool *stop);

    // Starts the encoder and hands it every frame; returns when the encoder
    // has finished. A failed stream's output file is removed.
    StepResult convert(VideoEncoder &encoder);

    // Every frame, then the last frame repeated until there are
    // kMinimumFrames. Fails when not one picture of the movie could be
    // drawn, when the picture is too small to place, and as soon as the
    // movie turns out to be incomplete: a read error, or pictures that end
    // well before the movie's stated length or its sound.
    StepResult writeFrames(const FrameWriter &write);
    // The same as a YUV4MPEG2 stream: its header, then one record a frame.
    StepResult writeStream(const StreamWriter &write);

    // Renders output frame k into the frame buffer, or, once writeFrames()
    // has found the picture needs no RGB, straight into the frame record.
    FrameResult renderFrame(int frame);

    // Makes output frame k in the frame record as the encoder gets it, on
    // its own: a still of what the disc shows at that frame's time.
    FrameResult drawStill(int frame);
    // The output frame the disc shows at `seconds` from the movie's start;
    // past the movie's end, its last frame.
    int frameAt(double seconds) const;
    const FrameRecord &frameRecord() const { return mRecord; }

    // The output frame's pixels (ARGB words) and its row stride in bytes.
    const uint32_t *frameBits() const { return mScaledOffscreen.get(); }
    int rowBytes() const { return mRowBytes; }

private:
    bool setupOffscreen();
    StepResult buffersMissing() const;
    StepResult pictureTooSmall() const;
    StepResult runEncoder(VideoEncoder &encoder);
    void buildLightenTable();
    void lightenInto(uint32_t *target);
    uint32_t *pictureOrigin();
    void reportProgress(int64_t time);
    void placeSubtitles();
    FrameResult drawnWithSubtitles(int64_t time);
    FrameResult drawRecord(int frame);
    bool picturePlanar() const;
    PlanarTarget planarTarget();
    bool stopRequested() const { return mStop && mStop->load(); }
    QString incompleteMovie();
    QString seconds(int64_t time) const;

    Movie &mMovie;
    int mTimeScale = 0;
    int64_t mDuration = 0;
    double mEncodingFPS = 0;
    int mCurrentFrame = 0;
    bool mPicturesEndJudged = false;

    FrameRect mScaledRect;

    // The output frame; the picture is drawn straight into mScaledRect of it.
    std::unique_ptr<uint32_t[]> mScaledOffscreen;
    // The picture before lightening (size of mScaledRect), only when lightening.
    std::unique_ptr<uint32_t[]> mOffscreen;
    FrameRecord mRecord;
    bool mBuffersReady = false;
    // Drawn straight into mRecord at mScaledRect: only lightness and
    // subtitles need the picture in RGB.
    bool mPlanar = false;
    int mRowBytes = 0;
    uint8_t mLightenTable[256] = {};

    int mFinalWidth = 0;
    int mFinalHeight = 0;
    int mFps1 = 0;
    int mFps2 = 1;
    double mPixelAspect = 1.0; // width over height of a pixel as the disc is shown
    std::unique_ptr<SubtitleRenderer> mSubtitles;

    QString mRequestedPath;
    QString mOutputPath; // made empty by setDstFile(); empty when that failed
    std::function<void(double)> mProgress;
    const std::atomic_bool *mStop = nullptr;

    bool mFormatVCD = true;
    bool mFormatPAL = false;
    int mBitRate = 0;
    int mQuality = 0;
    int mLightness = 0;
    bool mTVSafe = false;
    bool mInterlaced = false;
};
