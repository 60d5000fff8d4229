/*
 * Implements Movie over a MovieFile. The constructor picks the first enabled sound and picture
 * streams and measures the shown size. Frames are rendered by starting a VideoDecoder on first
 * use, turning movie time into stream time and scaling the decoded picture. Times leave in
 * Movie::kTimeScale units, while the file gives them in AV_TIME_BASE units. The ends of the
 * pictures and of the content are only learned once the decoder has reached the end, and are then
 * cached. Exporting sound drops the decoder, so rendering starts over afterwards.
 */
#include "platform/movie/FfmpegMovie.h"

#include "platform/movie/MovieFile.h"
#include "platform/movie/SoundExporter.h"
#include "platform/movie/VideoDecoder.h"

extern "C" {
#include <libavutil/display.h>
}

#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

// One tick is 1/kTimeScale of a second.
constexpr AVRational kMovieTimeBase { 1, Movie::kTimeScale };

// The recorded display rotation as a counter-clockwise quarter turn count in
// degrees; mirrored or skewed matrices are shown unturned.
int rotationOf(const AVStream *stream)
{
    const auto *matrix
        = reinterpret_cast<const int32_t *>(av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return 0;
    const double angle = av_display_rotation_get(matrix);
    if (std::isnan(angle))
        return 0;
    // Example: -90.4 degrees rounds to quarter -1 and lies within a degree of it; ((-1 % 4) + 4) %
    // 4 = 3 gives 270.
    const int quarter = int(std::lround(angle / 90.0));
    if (std::abs(angle - quarter * 90.0) > 1.0)
        return 0;
    // The double modulo brings negative quarters into 0..3.
    return ((quarter % 4) + 4) % 4 * 90;
}

} // namespace

FfmpegMovie::FfmpegMovie(std::unique_ptr<MovieFile> file)
    : mFile(std::move(file))
{
    mSoundStream = mFile->firstEnabledStream(AVMEDIA_TYPE_AUDIO);
    mVisualStream = mFile->firstEnabledStream(AVMEDIA_TYPE_VIDEO);
    measurePicture();
    mMovieBox = QRect(QPoint(0, 0), mNaturalSize);
}

FfmpegMovie::~FfmpegMovie() = default;

std::unique_ptr<FfmpegMovie> FfmpegMovie::open(const QString &path, QString *error)
{
    std::unique_ptr<MovieFile> file = MovieFile::open(path, error);
    if (!file)
        return nullptr;
    return std::unique_ptr<FfmpegMovie>(new FfmpegMovie(std::move(file)));
}

void FfmpegMovie::measurePicture()
{
    if (mVisualStream < 0)
        return;
    AVStream *stream = mFile->stream(mVisualStream);
    const int width = stream->codecpar->width;
    const int height = stream->codecpar->height;
    if (width <= 0 || height <= 0)
        return;
    // Only the width is stretched by the sample aspect ratio. Example: 720 wide at 16/15 shows 768
    // wide.
    const AVRational aspect = av_guess_sample_aspect_ratio(mFile->context(), stream, nullptr);
    int shownWidth = width;
    if (aspect.num > 0 && aspect.den > 0)
        shownWidth = int(std::max<int64_t>(1, av_rescale(width, aspect.num, aspect.den)));
    mRotation = rotationOf(stream);
    mNaturalSize = QSize(shownWidth, height);
    // A quarter turn swaps the shown width and height.
    if (mRotation == 90 || mRotation == 270)
        mNaturalSize.transpose();
}

int64_t FfmpegMovie::duration() const
{
    // Rounded down to whole ticks.
    return av_rescale_q_rnd(mFile->duration(), AV_TIME_BASE_Q, kMovieTimeBase, AV_ROUND_DOWN);
}

QList<int64_t> FfmpegMovie::chapterStarts() const
{
    QList<int64_t> starts;
    for (const int64_t start : mFile->chapterStarts())
        starts.append(av_rescale_q(start, AV_TIME_BASE_Q, kMovieTimeBase));
    return starts;
}

int64_t FfmpegMovie::pictureStart() const
{
    if (mVisualStream < 0)
        return 0;
    return av_rescale_q(mFile->streamStart(mVisualStream), AV_TIME_BASE_Q, kMovieTimeBase);
}

bool FfmpegMovie::startDecoder()
{
    // Started at most once: a failure is remembered, so later renders do not retry.
    if (!mDecoder && !mDecoderFailed && mVisualStream >= 0) {
        mFile->readOnly(mVisualStream);
        // The decoder is made only after a successful rewind, and it gets the deinterlace choice
        // set by keepFieldsAtFrameRate.
        if (mFile->rewind())
            mDecoder = VideoDecoder::create(mFile.get(), mVisualStream);
        mDecoderFailed = !mDecoder;
        if (mDecoder)
            mDecoder->setDeinterlace(!mKeepFields);
    }
    return mDecoder != nullptr;
}

int64_t FfmpegMovie::streamTime(int64_t time) const
{
    const AVRational base = mFile->stream(mVisualStream)->time_base;
    // Adds the file's start time, so movie time 0 is the file's first instant; the result is in
    // the picture stream's time base.
    return av_rescale_q(mFile->startTime(), AV_TIME_BASE_Q, base) + av_rescale_q(time, kMovieTimeBase, base);
}

QString FfmpegMovie::readError() const
{
    return mFile->readError();
}

bool FfmpegMovie::renderFrame(int64_t time, uint32_t *pixels, int bytesPerLine)
{
    if (!startDecoder())
        return false;
    const AVFrame *picture = mDecoder->pictureAt(streamTime(time));
    // False when no picture is found for the time or when scaling fails.
    return picture && mScaler.draw(picture, mRotation, mMovieBox.size(), pixels, bytesPerLine);
}

bool FfmpegMovie::renderPlanes(int64_t time, const PlanarTarget &target)
{
    // Planar output cannot turn pictures, so rotated movies refuse it, as rendersPlanes reports
    // beforehand.
    if (mRotation != 0 || !startDecoder())
        return false;
    const AVFrame *picture = mDecoder->pictureAt(streamTime(time));
    return picture && mPlanarScaler.draw(picture, target);
}

int64_t FfmpegMovie::picturesEnd()
{
    // Stays -1 until the decoder has hit the end; it is then rounded up and kept.
    if (mPicturesEnd < 0 && mDecoder && mDecoder->reachedEnd())
        mPicturesEnd = av_rescale_q_rnd(decodedPicturesEnd(), AV_TIME_BASE_Q, kMovieTimeBase, AV_ROUND_UP);
    return mPicturesEnd;
}

int64_t FfmpegMovie::contentEnd()
{
    // Waits on picturesEnd, so it stays -1 until the pictures' end is known, and is cached the
    // same way.
    if (mContentEnd < 0 && picturesEnd() >= 0)
        mContentEnd = av_rescale_q_rnd(
            soundOrPicturesEnd(decodedPicturesEnd()), AV_TIME_BASE_Q, kMovieTimeBase, AV_ROUND_UP);
    return mContentEnd;
}

// In AV_TIME_BASE units from the movie's start; in seconds first, since the
// pictures' timestamps come from the file and may be absurd.
int64_t FfmpegMovie::decodedPicturesEnd() const
{
    // The end is clamped to 0..kLongestHours hours before the integer conversion, which could
    // otherwise overflow.
    const double longest = double(MovieFile::kLongestHours) * 3600;
    const double end = double(mDecoder->picturesEnd()) * av_q2d(mFile->stream(mVisualStream)->time_base)
        - double(mFile->startTime()) / AV_TIME_BASE;
    // Example: an end of 900900 in 1/90000 with a start of 0 gives 10.01 s, that is 10010000
    // units.
    return int64_t(std::clamp(end, 0.0, longest) * AV_TIME_BASE);
}

// The later of the pictures' end and the sound's: sound may go on after the
// last picture, which then stays shown.
int64_t FfmpegMovie::soundOrPicturesEnd(int64_t picturesEnd) const
{
    if (mSoundStream < 0)
        return picturesEnd;
    // A second reader, so rendering goes on where it was.
    const std::unique_ptr<MovieFile> reader = MovieFile::open(mFile->path());
    // If the second open fails, the pictures' end is used alone.
    return reader ? std::max(picturesEnd, reader->packetsEnd(mSoundStream, picturesEnd)) : picturesEnd;
}

void FfmpegMovie::keepFieldsAtFrameRate(int rate1, int rate2)
{
    // A rate that is not positive changes nothing.
    if (mVisualStream < 0 || rate1 <= 0 || rate2 <= 0)
        return;
    const AVRational rate = av_guess_frame_rate(mFile->context(), mFile->stream(mVisualStream), nullptr);
    if (rate.num <= 0 || rate.den <= 0)
        return;
    // 29.97 against 30000/1001 and the like: the same field rate.
    const double wanted = double(rate1) / rate2;
    // Example: 30000/1001 is about 29.97003 against 2997/100; the difference of 0.00003 is under
    // 0.1 % of 29.97, so fields are kept.
    mKeepFields = std::abs(av_q2d(rate) - wanted) < wanted * 0.001;
    // A running decoder is told now; otherwise startDecoder applies the choice.
    if (mDecoder)
        mDecoder->setDeinterlace(!mKeepFields);
}

QList<TrackInfo> FfmpegMovie::soundTracks() const
{
    QList<TrackInfo> tracks;
    for (int index : mFile->streamsOfType(AVMEDIA_TYPE_AUDIO))
        tracks.append(mFile->trackInfo(index));
    return tracks;
}

TrackChoice::Result FfmpegMovie::chooseSoundTrack(const QStringList &preferredLanguages)
{
    const QList<int> streams = mFile->streamsOfType(AVMEDIA_TYPE_AUDIO);
    const TrackChoice::Result choice = TrackChoice::choose(soundTracks(), preferredLanguages);
    // The choice indexes soundTracks, which follows the streamsOfType order, so it maps back to a
    // stream number; -1 means no sound.
    mSoundStream = choice.index >= 0 ? streams[choice.index] : -1;
    return choice;
}

int FfmpegMovie::seekCount() const
{
    // 0 before the first render and after an export has dropped the decoder.
    return mDecoder ? mDecoder->seekCount() : 0;
}

Movie::ExportResult FfmpegMovie::exportSound(
    const QString &wavPath, const std::function<bool(int percent)> &progress, QString *error)
{
    // A file left at the path by an earlier export must not pass for this movie's sound.
    QFile::remove(wavPath);
    // The old file is removed even when there is no sound to export.
    if (mSoundStream < 0)
        return ExportResult::NoSound;
    // The export reads the movie from its start; rendering starts over afterwards.
    mDecoder.reset();
    SoundExporter exporter(mFile.get(), mSoundStream);
    return exporter.run(wavPath, progress, error);
}
