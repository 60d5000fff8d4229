/*
 * Picks the frame where a movie split across two discs is cut. choose limits the search to the
 * last kSearchSeconds before the span's end. It first tries a chapter the movie marks, then any
 * later scene change found by rendering small greyscale probes. Only when neither is found does it
 * try the quietest stretch of the exported WAV, and the span's last frame is the fallback. All
 * results are frame indices of the converted stream at rate1 / rate2.
 */
#include "movtoy4m/CutPoint.h"

#include "movtoy4m/ChapterPlan.h"
#include "movtoy4m/VideoOutput.h"
#include "platform/movie/Movie.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Pictures are compared this small: a change of scene shows at any size,
// and the comparison stays cheap over minutes of movie.
constexpr int kProbeWidth = 64;
constexpr int kProbeHeight = 36;
// quietestFrame seeks by fixed offsets, so the file must be 44.1 kHz 16-bit stereo PCM whose
// samples start right after this header.
constexpr qint64 kWavHeaderBytes = 44;
constexpr int kWavRate = 44100;
constexpr int kWavFrameBytes = 4; // 16-bit stereo

int lastFrameBefore(double seconds, int rate1, int rate2)
{
    // The small epsilon stops a time that lies exactly on a frame from dropping to the frame
    // before through rounding error in seconds * rate1 / rate2.
    return int(std::floor(seconds * rate1 / rate2 + 1e-9));
}

std::vector<uint8_t> brightness(const std::vector<uint32_t> &pixels)
{
    std::vector<uint8_t> luma(pixels.size());
    // The integer weights 77, 150 and 29 sum to 256, so shifting by 8 gives a weighted brightness
    // in 0-255; white 0xffffff maps to 255.
    std::transform(pixels.cbegin(), pixels.cend(), luma.begin(),
        [](uint32_t p) { return uint8_t((((p >> 16) & 0xff) * 77 + ((p >> 8) & 0xff) * 150 + (p & 0xff) * 29) >> 8); });
    return luma;
}

double meanDifference(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    qint64 sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    // Both vectors hold the probe's pixel count; empty input gives 0.
    return a.empty() ? 0.0 : double(sum) / double(a.size());
}

} // namespace

// Example: a difference of 40 after one of 10 scores min(40, 30) / 100 = 0.3, which is not above
// the threshold; 50 after 10 scores 0.4.
double CutPoint::sceneScore(double difference, double previousDifference)
{
    // As FFmpeg's select filter scores a picture: a difference that stands
    // out from the one before, so that steady motion scores low.
    return std::clamp(std::min(difference, std::abs(difference - previousDifference)) / 100.0, 0.0, 1.0);
}

CutPoint::Choice CutPoint::choose(
    Movie &movie, const QString &wavPath, double earliest, double latest, int rate1, int rate2)
{
    // last is the frame shown at latest, and first is the frame at or after the window's start,
    // never beyond last. Example at 25/1 with earliest 100 and latest 400: last 10000, window from
    // 220 s, first 5500.
    const int last = lastFrameBefore(latest, rate1, rate2);
    const double from = std::max(earliest, latest - kSearchSeconds);
    const int first = std::min(last, int(std::ceil(from * rate1 / rate2)));
    Choice choice { last, Reason::SpanEnd };
    int best = -1;
    // The latest marked chapter in the window wins; best stays -1 when there is none, and -1 fails
    // the range check.
    for (const double time : chapterTimes(movie, from, latest))
        best = std::max(best, ChapterPlan::frames({ time }, rate1, rate2).constFirst());
    if (best >= first && best <= last)
        choice = { best, Reason::MovieChapter };
    // Scene changes are searched only after a chosen chapter, so a scene change can only move the
    // cut later.
    const int sceneFrom = choice.reason == Reason::MovieChapter ? choice.frame + 1 : first;
    if (const int scene = latestSceneChange(movie, sceneFrom, last, rate1, rate2);
        scene >= 0 && (choice.reason == Reason::SpanEnd || scene > choice.frame))
        choice = { scene, Reason::SceneChange };
    // Sound is consulted only when neither a chapter nor a scene change was found.
    if (choice.reason != Reason::SpanEnd)
        return choice;
    if (const int quiet = quietestFrame(wavPath, from, latest, rate1, rate2); quiet >= first && quiet <= last)
        choice = { quiet, Reason::QuietSound };
    return choice;
}

QList<double> CutPoint::chapterTimes(const Movie &movie, double from, double to)
{
    QList<double> times;
    for (const int64_t start : movie.chapterStarts())
        if (const double seconds = double(start) / movie.timeScale(); seconds >= from && seconds <= to)
            times.append(seconds);
    return times;
}

int CutPoint::latestSceneChange(Movie &movie, int first, int last, int rate1, int rate2)
{
    // Frame first - 1 is rendered too, so first must be at least 1.
    if (first < 1 || first > last)
        return -1;
    // The movie box is set to the probe size, matching the pixel buffer and the row stride passed
    // to renderFrame.
    movie.setMovieBox(QRect(0, 0, kProbeWidth, kProbeHeight));
    const double fps = VideoOutput::encodingRate(rate1, rate2);
    std::vector<uint32_t> pixels(size_t(kProbeWidth) * kProbeHeight);
    std::vector<uint8_t> before;
    double previousDifference = 0;
    int found = -1;
    // From the frame before the first, so the first may begin a scene.
    for (int frame = first - 1; frame <= last; ++frame) {
        if (!movie.renderFrame(VideoOutput::sampleTime(frame, fps, movie.timeScale()), pixels.data(),
                kProbeWidth * int(sizeof(uint32_t))))
            return found;
        std::vector<uint8_t> luma = brightness(pixels);
        if (!before.empty()) {
            const double difference = meanDifference(before, luma);
            // Each frame whose score passes replaces found, so the last one in the range is
            // returned.
            if (sceneScore(difference, previousDifference) > kSceneThreshold)
                found = frame;
            previousDifference = difference;
        }
        before = std::move(luma);
    }
    return found;
}

int CutPoint::quietestFrame(const QString &wavPath, double from, double to, int rate1, int rate2)
{
    QFile wav(wavPath);
    // An empty path means no sound was exported; a file that cannot be opened is treated the same
    // way.
    if (wavPath.isEmpty() || !wav.open(QIODevice::ReadOnly))
        return -1;
    const qint64 step = qint64(kQuietStepSeconds * kWavRate);
    const qint64 firstSample = qint64(std::ceil(from * kWavRate));
    std::vector<double> energies;
    // Windows of step samples (8820 for 0.2 s) start at from and must end by to. A failed seek or
    // short read ends the scan with whatever has been measured.
    for (qint64 sample = firstSample; sample + step <= qint64(to * kWavRate); sample += step) {
        if (!wav.seek(kWavHeaderBytes + sample * kWavFrameBytes))
            break;
        const QByteArray bytes = wav.read(step * kWavFrameBytes);
        if (bytes.size() < step * kWavFrameBytes)
            break;
        const auto *values = reinterpret_cast<const qint16 *>(bytes.constData());
        double energy = 0;
        // The loop reads step * 2 values because each frame holds two channels; energy sums the
        // squares of both.
        for (qint64 i = 0; i < step * 2; ++i)
            energy += double(values[i]) * values[i];
        energies.push_back(energy);
    }
    if (energies.empty())
        return -1;
    // The later of two equally quiet moments fills the disc more.
    const auto quietest = std::min_element(energies.crbegin(), energies.crend());
    std::vector<double> sorted = energies;
    std::nth_element(sorted.begin(), sorted.begin() + qsizetype(sorted.size() / 2), sorted.end());
    // The quietest window must hold at most 1% of the median window's energy, otherwise nothing
    // counts as quiet enough; a median of 1e9 allows at most 1e7.
    if (*quietest > kQuietShare * sorted.at(sorted.size() / 2))
        return -1;
    // quietest is a reverse iterator, so crend() - quietest counts from the front: the last
    // element gives size, hence the -1.
    const qint64 index = qint64(energies.crend() - quietest) - 1;
    // This is the window's middle in seconds, turned into the nearest frame and kept no later than
    // the frame at `to`.
    const double middle = (double(firstSample + index * step) + double(step) / 2) / kWavRate;
    return std::min(ChapterPlan::frames({ middle }, rate1, rate2).constFirst(), lastFrameBefore(to, rate1, rate2));
}
