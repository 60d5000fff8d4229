/*
 * Declares the FFmpeg-backed Movie. It owns the MovieFile and a decoder started on first render,
 * and holds two scalers, one for packed pixels and one for planar targets. A stream index of -1
 * means there is no such stream, and an end of -1 means it is not yet known. Construction goes
 * only through open, which returns null when the file cannot be opened.
 */
#pragma once

#include "platform/movie/Movie.h"
#include "platform/movie/PictureScaler.h"
#include "platform/movie/PlanarScaler.h"

#include <memory>

class MovieFile;
class VideoDecoder;

// The movie service on FFmpeg's libraries.
class FfmpegMovie : public Movie
{
public:
    // error is passed on to MovieFile::open.
    static std::unique_ptr<FfmpegMovie> open(const QString &path, QString *error = nullptr);
    ~FfmpegMovie() override;

    int64_t duration() const override;
    QList<int64_t> chapterStarts() const override;
    int64_t pictureStart() const override;
    bool hasSound() const override { return mSoundStream >= 0; }
    bool hasVisual() const override { return mVisualStream >= 0; }
    QSize naturalSize() const override { return mNaturalSize; }
    QRect movieBox() const override { return mMovieBox; }
    void setMovieBox(const QRect &box) override { mMovieBox = box; }
    bool renderFrame(int64_t time, uint32_t *pixels, int bytesPerLine) override;
    // Planar rendering is offered only for unturned pictures.
    bool rendersPlanes() const override { return mRotation == 0; }
    bool renderPlanes(int64_t time, const PlanarTarget &target) override;
    int64_t picturesEnd() override;
    int64_t contentEnd() override;
    // Keeps the interlaced fields when the stream's rate is within 0.1 % of rate1/rate2, and
    // deinterlaces otherwise.
    void keepFieldsAtFrameRate(int rate1, int rate2) override;
    QString readError() const override;
    QList<TrackInfo> soundTracks() const override;
    TrackChoice::Result chooseSoundTrack(const QStringList &preferredLanguages) override;
    ExportResult exportSound(
        const QString &wavPath, const std::function<bool(int percent)> &progress, QString *error = nullptr) override;

    // Seeks made while rendering; lets tests see that playing forward never seeks.
    int seekCount() const;

private:
    explicit FfmpegMovie(std::unique_ptr<MovieFile> file);
    void measurePicture();
    bool startDecoder();
    int64_t streamTime(int64_t time) const;
    int64_t decodedPicturesEnd() const;
    int64_t soundOrPicturesEnd(int64_t picturesEnd) const;

    std::unique_ptr<MovieFile> mFile;
    int mSoundStream = -1;
    int mVisualStream = -1;
    int mRotation = 0; // counter-clockwise degrees: 0, 90, 180 or 270
    QSize mNaturalSize;
    QRect mMovieBox;
    std::unique_ptr<VideoDecoder> mDecoder;
    // Set after a failed start so that rendering stops trying.
    bool mDecoderFailed = false;
    // In time-scale units, once known.
    int64_t mPicturesEnd = -1;
    int64_t mContentEnd = -1;
    bool mKeepFields = false;
    PictureScaler mScaler;
    PlanarScaler mPlanarScaler;
};
