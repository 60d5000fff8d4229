/*
 * Turns a movie into the disc's frames and feeds them to an encoder. setVCD() and setWidth() fix
 * the settings, output size, rate and picture placement, and setWidth() allocates the RGB and YUV
 * buffers. For each frame number, renderFrame() samples the movie at a rounded-up time. It draws
 * either straight into the record's YUV planes or into an RGB frame, optionally lightened and with
 * subtitles, which drawRecord() converts. writeFrames() loops until the movie ends, checks that
 * the movie was not cut short and pads short streams; convert() checks its preconditions, runs the
 * encoder and deletes the output after a failure.
 */
#include "movtoy4m/VideoOutput.h"

#include "movtoy4m/ColourConverter.h"
#include "movtoy4m/VideoEncoder.h"
#include "platform/movie/Movie.h"
#include "platform/subtitles/SubtitleRenderer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Pixels are 32-bit with alpha in the top byte; buffers start opaque black, so the borders around
// the picture encode as black.
constexpr uint32_t kOpaqueBlack = 0xff000000u;

// A picture may end this much before the movie's stated end or its sound's
// (both, in seconds and in percent of the movie) without the movie counting
// as cut short: encoders and phones often leave the sound a little longer.
constexpr int kToleratedShortfallSeconds = 1;
constexpr int kToleratedShortfallPercent = 5;

QString tr(const char *text)
{
    return QCoreApplication::translate("VideoOutput", text);
}

std::unique_ptr<uint32_t[]> blackPixels(qint64 count)
{
    // A nothrow new returns null instead of throwing, so an allocation that fails makes setup fail
    // rather than raise an exception.
    std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[size_t(count)]);
    if (pixels)
        std::fill_n(pixels.get(), count, kOpaqueBlack);
    return pixels;
}

} // namespace

VideoOutput::VideoOutput(Movie &movie)
    : mMovie(movie)
    , mTimeScale(movie.timeScale())
    , mDuration(movie.duration())
{ }

VideoOutput::~VideoOutput() = default;

void VideoOutput::initialize()
{
    ColourConverter::initialize();
}

double VideoOutput::encodingRate(int rate1, int rate2)
{
    // The division is done in float, and every caller uses this same value, so sample times
    // computed anywhere agree.
    return double(float(rate1) / float(rate2));
}

int64_t VideoOutput::sampleTime(int frame, double encodingFPS, int timeScale)
{
    // Times round up: at 25 fps with a time scale of 600, frame 1 is at 24 units; at 30000/1001
    // fps it is at ceil(20.02) = 21.
    return int64_t(std::ceil((frame / encodingFPS) * timeScale));
}

void VideoOutput::setVCD(
    bool formatVCD, bool formatPAL, int bitRate, int quality, int lightness, bool tvSafe, bool interlaced)
{
    mFormatVCD = formatVCD;
    mFormatPAL = formatPAL;
    mBitRate = bitRate;
    mQuality = quality;
    mLightness = lightness;
    mTVSafe = tvSafe;
    mInterlaced = interlaced;
}

bool VideoOutput::setWidth(int width, int height, int rate1, int rate2, int aspect1, int aspect2)
{
    mFinalWidth = width;
    mFinalHeight = height;
    mFps1 = rate1;
    mFps2 = rate2;
    // A zero or negative rate leaves mEncodingFPS at 0, which setupOffscreen() then rejects.
    mEncodingFPS = rate1 > 0 && rate2 > 0 ? encodingRate(rate1, rate2) : 0;
    mScaledRect = FramePlacement::scaledRect(mMovie.naturalSize(), QSize(width, height), aspect1, aspect2, mTVSafe);
    // The pixel aspect is the display aspect divided by the frame's: 4:3 on 352×240 gives 4/3 ×
    // 240/352 ≈ 0.909.
    mPixelAspect = width > 0 && height > 0 && aspect2 > 0 ? double(aspect1) / aspect2 * height / width : 1.0;
    // Subtitles, the lighten table and the buffers depend on the values just set, so they are
    // rebuilt here. setVCD() must come first, because tvSafe and lightness are read here.
    placeSubtitles();
    buildLightenTable();
    mBuffersReady = setupOffscreen();
    return mBuffersReady;
}

bool VideoOutput::setupOffscreen()
{
    // Old buffers are freed first, so a failed call leaves none behind and mBuffersReady false.
    mScaledOffscreen.reset();
    mOffscreen.reset();
    mRowBytes = 0;
    if (!FrameRecord::usableSize(mFinalWidth, mFinalHeight) || mEncodingFPS <= 0)
        return false;
    mScaledOffscreen = blackPixels(qint64(mFinalWidth) * mFinalHeight);
    if (!mScaledOffscreen)
        return false;
    mRowBytes = mFinalWidth * int(sizeof(uint32_t));
    // A lightness of 2 or more draws into a separate buffer the size of the picture, which
    // lightenInto() copies into the frame.
    if (mLightness >= 2) {
        mOffscreen = blackPixels(qint64(mScaledRect.width()) * mScaledRect.height());
        if (!mOffscreen)
            return false;
    }
    if (!mRecord.allocate(mFinalWidth, mFinalHeight))
        return false;
    // A movie without frames still gives black ones.
    mRecord.fillBlack();
    // The movie draws at the placed picture's size, starting at whatever buffer origin it is
    // given.
    if (!mScaledRect.isEmpty())
        mMovie.setMovieBox(QRect(0, 0, mScaledRect.width(), mScaledRect.height()));
    return true;
}

void VideoOutput::buildLightenTable()
{
    // The picture washed toward white by L/255: what a grey mask of level L
    // blends between the picture and a white background.
    const int level = mLightness % 256;
    for (int c = 0; c < 256; ++c)
        mLightenTable[c] = uint8_t((c * (255 - level) + 255 * level + 127) / 255);
}

uint32_t *VideoOutput::pictureOrigin()
{
    // This is the picture's top-left pixel inside the full frame; its rows are mFinalWidth pixels
    // apart.
    return mScaledOffscreen.get() + qint64(mScaledRect.top) * mFinalWidth + mScaledRect.left;
}

void VideoOutput::lightenInto(uint32_t *target)
{
    const int width = mScaledRect.width();
    const uint32_t *source = mOffscreen.get();
    for (int row = 0; row < mScaledRect.height(); ++row, source += width, target += mFinalWidth) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = source[x];
            // Alpha is kept, and each of the three colour bytes is mapped through the table.
            target[x] = (p & 0xff000000u) | (uint32_t(mLightenTable[(p >> 16) & 0xff]) << 16)
                | (uint32_t(mLightenTable[(p >> 8) & 0xff]) << 8) | mLightenTable[p & 0xff];
        }
    }
}

VideoOutput::FrameResult VideoOutput::renderFrame(int frame)
{
    const int64_t time = sampleTime(frame, mEncodingFPS, mTimeScale);
    // The stated duration and the movie's own end are both tested, and whichever comes first ends
    // the stream.
    if (time >= mDuration || mMovie.endsBefore(time))
        return FrameResult::MovieEnded;
    // An undrawn frame is still written, showing whatever the buffers last held, such as the black
    // from fillBlack().
    if (!mBuffersReady || mScaledRect.isEmpty())
        return FrameResult::NotDrawn;
    // Planar drawing writes straight into the record's Y, Cb and Cr planes, so no RGB conversion
    // follows.
    if (mPlanar)
        return mMovie.renderPlanes(time, planarTarget()) ? FrameResult::Drawn : FrameResult::NotDrawn;
    if (!mOffscreen)
        return mMovie.renderFrame(time, pictureOrigin(), mRowBytes) ? drawnWithSubtitles(time) : FrameResult::NotDrawn;
    if (!mMovie.renderFrame(time, mOffscreen.get(), mScaledRect.width() * int(sizeof(uint32_t))))
        return FrameResult::NotDrawn;
    lightenInto(pictureOrigin());
    return drawnWithSubtitles(time);
}

VideoOutput::FrameResult VideoOutput::drawRecord(int frame)
{
    const FrameResult result = renderFrame(frame);
    // Even an undrawn frame is converted from the RGB frame; in planar mode the planes are already
    // filled.
    if (result != FrameResult::MovieEnded && !mPlanar)
        ColourConverter::convert(frameBits(), mRowBytes, mFinalWidth, mFinalHeight, mRecord.yPlane(),
            mRecord.cbPlane(), mRecord.crPlane());
    return result;
}

VideoOutput::FrameResult VideoOutput::drawStill(int frame)
{
    if (!mBuffersReady || mScaledRect.isEmpty())
        return FrameResult::NotDrawn;
    // drawStill() sets the planar choice itself, since it does not go through writeFrames().
    mPlanar = picturePlanar();
    return drawRecord(frame);
}

int VideoOutput::frameAt(double seconds) const
{
    if (mEncodingFPS <= 0 || seconds <= 0)
        return 0;
    // At 25 fps with scale 600, 0.1 s first gives frame 2. Frame 2's time of 48 is at most 60, and
    // frame 3's time of 72 is past it, so the answer stays 2.
    int frame = int(seconds * mEncodingFPS);
    // The sampling times are rounded up: the frame shown is the last one
    // whose time has come.
    while (frame > 0 && sampleTime(frame, mEncodingFPS, mTimeScale) > seconds * mTimeScale)
        --frame;
    while (sampleTime(frame + 1, mEncodingFPS, mTimeScale) <= seconds * mTimeScale)
        ++frame;
    // A frame at or past the duration is never rendered, so the answer backs off to the last one
    // that is.
    while (frame > 0 && sampleTime(frame, mEncodingFPS, mTimeScale) >= mDuration)
        --frame;
    return frame;
}

// A picture one pixel thin is left to the RGB path, which places it as well.
bool VideoOutput::picturePlanar() const
{
    // Lightening and subtitles both work on RGB pixels, so planar drawing also needs neither, plus
    // a movie that renders planes.
    const bool twoEachWay = mScaledRect.width() >= 2 && mScaledRect.height() >= 2;
    return twoEachWay && mLightness < 2 && !mSubtitles && mMovie.rendersPlanes();
}

PlanarTarget VideoOutput::planarTarget()
{
    // The chroma rows are half the luma width, as in 4:2:0.
    return { mRecord.yPlane(), mRecord.cbPlane(), mRecord.crPlane(), mFinalWidth, mFinalWidth / 2,
        QRect(mScaledRect.left, mScaledRect.top, mScaledRect.width(), mScaledRect.height()) };
}

VideoOutput::FrameResult VideoOutput::drawnWithSubtitles(int64_t time)
{
    // Movie time units become milliseconds: at scale 600, time 900 is 1500 ms. A zero scale skips
    // the subtitles.
    if (mSubtitles && mTimeScale > 0)
        mSubtitles->draw(time * 1000 / mTimeScale, pictureOrigin(), mRowBytes);
    return FrameResult::Drawn;
}

void VideoOutput::setSubtitles(std::unique_ptr<SubtitleRenderer> subtitles)
{
    mSubtitles = std::move(subtitles);
    placeSubtitles();
}

void VideoOutput::placeSubtitles()
{
    if (mSubtitles)
        mSubtitles->setPicture(QSize(mScaledRect.width(), mScaledRect.height()), mPixelAspect);
}

StepResult VideoOutput::buffersMissing() const
{
    return StepResult::failure(
        tr("No frame buffers could be made for frames of %1 × %2 pixels.").arg(mFinalWidth).arg(mFinalHeight));
}

// So narrow or so flat that it is not one pixel wide on the disc.
StepResult VideoOutput::pictureTooSmall() const
{
    return StepResult::failure(tr("The picture (%1 × %2 pixels) is too small to place on the disc.")
                                   .arg(mMovie.naturalSize().width())
                                   .arg(mMovie.naturalSize().height()));
}

void VideoOutput::reportProgress(int64_t time)
{
    if (mProgress && mDuration > 0)
        mProgress(std::min(100.0, 100.0 * double(time) / double(mDuration)));
}

void VideoOutput::setProgressHandler(std::function<void(double percent)> handler)
{
    mProgress = std::move(handler);
}

void VideoOutput::setStopFlag(const std::atomic_bool *stop)
{
    mStop = stop;
}

StepResult VideoOutput::writeStream(const StreamWriter &write)
{
    if (!mBuffersReady)
        return buffersMissing();
    // This writer gets the header here, then the same frames that writeFrames() produces.
    const QByteArray header = FrameRecord::streamHeader(mFinalWidth, mFinalHeight, mFps1, mFps2);
    if (!write(header.constData(), header.size()))
        return StepResult::failure(tr("The encoder stopped taking frames."));
    return writeFrames([&write](const FrameRecord& frame) { return write(frame.data(), frame.size()); });
}

// After a read error, or a cut in the file, the last picture would be
// repeated to the movie's end and pass for the movie. The pictures' end is
// judged once, as soon as it is known.
QString VideoOutput::incompleteMovie()
{
    // A read error fails at once, even after the end was judged.
    const QString readError = mMovie.readError();
    if (!readError.isEmpty())
        return tr("The movie could not be read to its end: %1").arg(readError);
    // Nothing is judged while the pictures' end is unknown (negative).
    if (mPicturesEndJudged || mMovie.picturesEnd() < 0)
        return {};
    mPicturesEndJudged = true;
    const int64_t picturesEnd = mMovie.picturesEnd();
    const int64_t movieEnd = std::max(mDuration, mMovie.contentEnd());
    const int64_t shortfall = movieEnd - picturesEnd;
    // Either margin is enough. With scale 600, a 100 s movie whose pictures end at 97 s is 1800
    // units short: more than 600, but 180000 ≤ 60000 × 5, so it passes.
    if (shortfall <= int64_t(kToleratedShortfallSeconds) * mTimeScale
        || shortfall * 100 <= movieEnd * kToleratedShortfallPercent)
        return {};
    return tr("The picture ends after %1 s, but the movie lasts %2 s: the file may be cut short, or still being "
              "written.")
        .arg(seconds(picturesEnd), seconds(movieEnd));
}

QString VideoOutput::seconds(int64_t time) const
{
    return QString::number(double(time) / mTimeScale, 'f', 1);
}

StepResult VideoOutput::writeFrames(const FrameWriter &write)
{
    if (!mBuffersReady)
        return buffersMissing();
    if (mScaledRect.isEmpty())
        return pictureTooSmall();
    const QString encoderGone = tr("The encoder stopped taking frames.");
    StepResult result = StepResult::success();
    // At least kMinimumFrames frames are written; each real frame uses up one, and the rest repeat
    // the last record.
    int padding = kMinimumFrames;
    int framesRendered = 0;
    bool anyDrawn = false;
    mPlanar = picturePlanar();
    // mCurrentFrame is a member, so the loop continues from wherever an earlier call left it.
    for (;; ++mCurrentFrame) {
        const FrameResult frame = drawRecord(mCurrentFrame);
        // The completeness check comes before the end test, so a movie that is cut short fails
        // rather than ending quietly.
        const QString incomplete = incompleteMovie();
        if (!incomplete.isEmpty())
            return StepResult::failure(incomplete);
        if (frame == FrameResult::MovieEnded)
            break;
        ++framesRendered;
        // This flag lets a movie whose frames all failed to decode fail after the loop instead of
        // passing as a stream of blank frames.
        anyDrawn = anyDrawn || frame == FrameResult::Drawn;
        if (!write(mRecord))
            return StepResult::failure(encoderGone);
        if (padding > 0)
            --padding;
        reportProgress(sampleTime(mCurrentFrame, mEncodingFPS, mTimeScale));
        if (stopRequested()) {
            result.outcome = StepResult::Outcome::Stopped;
            break;
        }
    }
    // A stopped stream is thrown away: padding it would only keep Stop waiting on the encoder.
    if (result.stopped())
        padding = 0;
    // Padding repeats the record last written, which is black if no frame was drawn.
    for (; padding > 0; --padding)
        if (!write(mRecord))
            return StepResult::failure(encoderGone);
    if (framesRendered > 0 && !anyDrawn && result.succeeded())
        return StepResult::failure(tr("Not one picture of the movie could be decoded."));
    return result;
}

bool VideoOutput::setDstFile(const QString &path)
{
    // mOutputPath stays empty unless the file opens, and convert() reads that as failure;
    // mRequestedPath keeps the name for its message.
    mOutputPath.clear();
    mRequestedPath = path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    mOutputPath = path;
    return true;
}

StepResult VideoOutput::convert(VideoEncoder &encoder)
{
    StepResult result;
    if (mOutputPath.isEmpty())
        result = StepResult::failure(tr("The video output file %1 could not be made.").arg(mRequestedPath));
    else if (!mBuffersReady)
        result = buffersMissing();
    else if (mScaledRect.isEmpty())
        result = pictureTooSmall();
    else
        result = runEncoder(encoder);
    // Only a failed run removes the partial stream; a stopped one keeps it.
    if (result.failed() && !mOutputPath.isEmpty())
        QFile::remove(mOutputPath);
    return result;
}

StepResult VideoOutput::runEncoder(VideoEncoder &encoder)
{
    QString error;
    // Stop also ends an encoder that takes no more frames or never ends.
    encoder.setStopFlag(mStop);
    if (!encoder.start({ mFinalWidth, mFinalHeight, mFps1, mFps2 }, mOutputPath, &error))
        return StepResult::failure(error);
    // writeFrames() reports how the frames ran out, and finish() has the last word once the
    // encoder has exited.
    return encoder.finish(writeFrames([&encoder](const FrameRecord& frame) { return encoder.encode(frame); }));
}
