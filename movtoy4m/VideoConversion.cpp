/*
 * Runs one movie's video step. prepare() opens the movie and returns withoutPicture() when it has
 * no picture. It keeps interlaced fields when asked, loads burned-in subtitles and builds a
 * VideoOutput set to the disc's frame size, rate and a 4:3 display aspect. convertVideo() then
 * merges chapter and cut frames into one sorted list for the encoder, points the output at the
 * stream file and lets the output drive the encoder. The four-argument convertVideo() does this
 * with the child-program encoder.
 */
#include "movtoy4m/VideoConversion.h"

#include "movtoy4m/ChapterPlan.h"
#include "movtoy4m/Mpeg2encVideoEncoder.h"
#include "movtoy4m/OutputFormat.h"
#include "movtoy4m/VideoOutput.h"
#include "platform/movie/Movie.h"
#include "platform/subtitles/SubtitleRenderer.h"
#include "platform/subtitles/SubtitleSource.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Every picture is placed for a 4:3 display; these values go to setWidth() as aspect1 and aspect2.
constexpr int kAspect1 = 4;
constexpr int kAspect2 = 3;

} // namespace

bool VideoConversion::loadSubtitles(const QString &moviePath, const VideoSettings &settings, const Hooks &hooks,
    std::unique_ptr<SubtitleRenderer> &subtitles, QString *error)
{
    // When subtitles are switched off, or the movie has none, the call succeeds and leaves
    // `subtitles` untouched.
    if (!settings.subtitles)
        return true;
    const SubtitleSource source = SubtitleSource::find(moviePath, settings.subtitleLanguages);
    if (source.isNone())
        return true;
    subtitles = std::make_unique<SubtitleRenderer>();
    // With the stop flag, a long load can be cut short; prepare() then reports Stopped instead of
    // the load error.
    subtitles->setStopFlag(hooks.stop);
    QString why;
    if (!subtitles->load(source, &why)) {
        *error = QCoreApplication::translate("VideoConversion", "The subtitles %1 could not be read: %2")
                     .arg(source.description, why);
        return false;
    }
    QString description = source.description;
    // Cues dropped for crowding are noted in the description, and %n picks the plural form from
    // the count.
    if (subtitles->eventsLeftOut() > 0)
        description += QCoreApplication::translate(
            "VideoConversion", "; %n cue(s) left out, too many shown at once", nullptr, subtitles->eventsLeftOut());
    if (hooks.subtitlesChosen)
        hooks.subtitlesChosen(description);
    return true;
}

StepResult VideoConversion::convertVideo(
    const QString &moviePath, const QString &streamPath, const VideoSettings &settings, const Hooks &hooks)
{
    // The encoder lives in this call's frame, so it outlives the conversion that uses it.
    Mpeg2encVideoEncoder encoder(settings);
    return convertVideo(moviePath, streamPath, settings, hooks, encoder);
}

VideoConversion::PreparedOutput::PreparedOutput() = default;
VideoConversion::PreparedOutput::~PreparedOutput() = default;
VideoConversion::PreparedOutput::PreparedOutput(PreparedOutput &&) noexcept = default;

StepResult VideoConversion::prepare(
    const QString &moviePath, const VideoSettings &settings, const Hooks &hooks, PreparedOutput &prepared)
{
    const OutputFormat format = OutputFormat::forSettings(settings);
    QString error;
    std::unique_ptr<Movie> movie = Movie::open(moviePath, &error);
    if (!movie)
        return StepResult::failure(error);
    // A movie with no visual track is not an error; the caller is told there is no picture.
    if (!movie->hasVisual())
        return StepResult::withoutPicture();

    // An interlaced Super Video CD at the movie's own rate carries its
    // fields as they are; everything else is made of whole frames.
    if (settings.interlaced && !settings.formatVCD)
        movie->keepFieldsAtFrameRate(format.rate1, format.rate2);
    std::unique_ptr<SubtitleRenderer> subtitles;
    if (!loadSubtitles(moviePath, settings, hooks, subtitles, &error)) {
        // A load that fails after stop was requested counts as stopped, not failed.
        if (hooks.stop && hooks.stop->load())
            return StepResult::stop();
        return StepResult::failure(error);
    }

    // The output keeps a reference to the movie. Both are therefore handed to `prepared`, where
    // the output member is declared after the movie and so is destroyed before it.
    auto output = std::make_unique<VideoOutput>(*movie);
    output->setVCD(settings.formatVCD, settings.formatPAL, settings.effectiveBitRate(), settings.quality,
        settings.lightness, settings.tvSafe, settings.interlaced);
    output->setWidth(format.width, format.height, format.rate1, format.rate2, kAspect1, kAspect2);
    output->setSubtitles(std::move(subtitles));
    output->setStopFlag(hooks.stop);
    // Any earlier output is dropped before its movie is replaced, so it never outlives the movie
    // it draws from.
    prepared.output.reset();
    prepared.movie = std::move(movie);
    prepared.output = std::move(output);
    prepared.format = format;
    return StepResult::success();
}

StepResult VideoConversion::convertVideo(const QString &moviePath, const QString &streamPath,
    const VideoSettings &settings, const Hooks &hooks, VideoEncoder &encoder)
{
    if (hooks.waitForAudio)
        hooks.waitForAudio();
    PreparedOutput prepared;
    const StepResult ready = prepare(moviePath, settings, hooks, prepared);
    if (!ready.succeeded())
        return ready;
    const OutputFormat &format = prepared.format;
    // Chapter times become frame numbers at the output rate and cut frames are added. Sorting and
    // std::unique then leave an ascending list without duplicates: chapters {0, 250} and cuts
    // {250, 900} give {0, 250, 900}.
    QList<int> startFrames = ChapterPlan::frames(settings.chapters.times(*prepared.movie), format.rate1, format.rate2);
    startFrames += settings.cutFrames;
    std::sort(startFrames.begin(), startFrames.end());
    startFrames.erase(std::unique(startFrames.begin(), startFrames.end()), startFrames.end());
    encoder.setChapterFrames(startFrames);
    VideoOutput &output = *prepared.output;
    // setDstFile() creates or truncates the stream file; a failure there is reported by convert(),
    // not here.
    output.setDstFile(streamPath);
    output.setProgressHandler(hooks.progress);
    return output.convert(encoder);
}
