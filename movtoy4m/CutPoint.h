#pragma once

#include <QList>
#include <QString>

class Movie;

// Where a movie that goes on over two discs is cut: the frame that begins
// the next disc, chosen within the span in which the disc is full enough
// and still fits. The latest place nobody notices wins, so the disc ends as
// full as it can: a chapter the movie marks or a change of scene in the last
// minutes of the span, else the quietest moment of its sound there, else
// the span's last frame.
class CutPoint
{
public:
    // How far before the span's end a cut is looked for.
    static constexpr double kSearchSeconds = 180.0;
    // FFmpeg's scene score above which two pictures show different scenes.
    static constexpr double kSceneThreshold = 0.3;
    // The stretch of sound whose loudness is weighed as one moment, and
    // how much quieter than the span's usual moment (in power, 20 dB) it
    // must be to hide a cut.
    static constexpr double kQuietStepSeconds = 0.2;
    static constexpr double kQuietShare = 0.01;

    enum class Reason { MovieChapter, SceneChange, QuietSound, SpanEnd };

    struct Choice
    {
        int frame = 0; // of the converted stream at rate1 / rate2; the first is 0
        Reason reason = Reason::SpanEnd;
    };

    // The cut in [earliest, latest] seconds into `movie`, for a stream of
    // rate1 / rate2 frames a second. `wavPath`: the movie's sound as the
    // conversion exported it (16-bit PCM with a 44-byte header), or empty.
    static Choice choose(Movie &movie, const QString &wavPath, double earliest, double latest, int rate1, int rate2);

    // FFmpeg's scene score of a picture after `before`, from their mean
    // absolute differences of brightness (0-255 per pixel): 0 to 1.
    static double sceneScore(double difference, double previousDifference);

private:
    static QList<double> chapterTimes(const Movie &movie, double from, double to);
    // The first frame of the latest change of scene in [first, last].
    static int latestSceneChange(Movie &movie, int first, int last, int rate1, int rate2);
    // The frame nearest the middle of the quietest stretch in [from, to];
    // -1 without sound there, or none quiet enough.
    static int quietestFrame(const QString &wavPath, double from, double to, int rate1, int rate2);
};
