#pragma once

#include "movtoy4m/OutputFormat.h"
#include "movtoy4m/VideoSettings.h"
#include "platform/StepResult.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class Movie;
class SubtitleRenderer;
class VideoEncoder;
class VideoOutput;

// One movie's video step of the conversion: from the movie file to its
// elementary stream (MPEG-1 for a VCD, MPEG-2 for an SVCD). Runs on the
// video worker.
class VideoConversion
{
public:
    struct Hooks
    {
        // Called before the movie is touched; returns once the audio worker
        // is no longer exporting the same movie.
        std::function<void()> waitForAudio;
        std::function<void(double percent)> progress;
        const std::atomic_bool *stop = nullptr;
        // Told which subtitles are burned in, when there are some.
        std::function<void(const QString &description)> subtitlesChosen;
    };

    // A movie opened and its frames set up as the conversion makes them:
    // fields kept or not, subtitles, placement in the disc's frame.
    struct PreparedOutput
    {
        std::unique_ptr<Movie> movie;
        std::unique_ptr<VideoOutput> output; // draws from `movie`
        OutputFormat format;

        PreparedOutput();
        ~PreparedOutput();
        PreparedOutput(PreparedOutput &&) noexcept;
    };
    // Succeeded with `prepared` filled in; NoPicture for a movie without
    // one; Stopped, or Failed with the reason.
    static StepResult prepare(
        const QString &moviePath, const VideoSettings &settings, const Hooks &hooks, PreparedOutput &prepared);

    // The stream is written to `streamPath` (named by MovieFiles, in a
    // conversion's work folder).
    static StepResult convertVideo(const QString &moviePath, const QString &streamPath, const VideoSettings &settings,
        const Hooks &hooks, VideoEncoder &encoder);
    // The same with mpeg2enc.
    static StepResult convertVideo(
        const QString &moviePath, const QString &streamPath, const VideoSettings &settings, const Hooks &hooks);

    // The subtitles the settings ask for, loaded; null when the movie has
    // none. Fails, with `error` set, when they are there but unreadable.
    static bool loadSubtitles(const QString &moviePath, const VideoSettings &settings, const Hooks &hooks,
        std::unique_ptr<SubtitleRenderer> &subtitles, QString *error);
};
