// The video frame path, alone and with subtitles burned in, and the whole
// video encode, against the bare ffmpeg | mpeg2enc pipeline with the same
// options. Prints its figures.
//
//   cmake --build build --target bench_frames && build/bin/bench_frames

#include "BenchSubtitles.h"
#include "BenchTiming.h"
#include "common/Fixtures.h"
#include "movtoy4m/EncoderCommand.h"
#include "movtoy4m/VideoConversion.h"
#include "movtoy4m/VideoOutput.h"
#include "platform/movie/Movie.h"
#include "platform/subtitles/SubtitleRenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Each measurement is repeated this many times and reported by its median, so with three rounds
// the printed figure is the middle of the three sorted values.
constexpr int kRounds = 3;

using BenchTiming::Timing;
using BenchTiming::timed;

// Fixtures::make receives the ffmpeg arguments split on single spaces, so no single argument here
// may contain a space; main treats an empty path as failure and exits with 1.
QString benchMovie()
{
    // 20 s of 640x360 H.264 (x264's default preset: B-frames, CABAC) at 30 fps.
    return Fixtures::make(QStringLiteral("bench_h264_640x360_20s.mp4"),
        QString::fromLatin1("-f lavfi -i testsrc2=size=640x360:rate=30:duration=20 -c:v libx264 -pix_fmt yuv420p -an")
            .split(QLatin1Char(' ')));
}

// The figures of one pass over the movie: wall seconds and records written.
struct FrameRun {
    double seconds = 0;
    int records = 0;
};

// Render, place, colour-convert and write every frame to /dev/null, with the
// subtitles beside the movie drawn on them when asked.
FrameRun framePath(const QString& moviePath, bool vcd, bool subtitles = false)
{
    // The movie is opened and subtitles are loaded before the timer starts, so neither counts in
    // the seconds; building and configuring VideoOutput does count.
    const std::unique_ptr<Movie> movie = Movie::open(moviePath);
    std::unique_ptr<SubtitleRenderer> renderer;
    // When loading fails or gives no renderer, a line is printed and the run goes on with whatever
    // renderer is held, so the figure may then show no burned-in cost.
    if (subtitles) {
        VideoSettings settings;
        settings.subtitles = true;
        QString error;
        if (!VideoConversion::loadSubtitles(moviePath, settings, {}, renderer, &error) || !renderer)
            std::printf("  no subtitles for %s: %s\n", qPrintable(moviePath), qPrintable(error));
    }
    // Writing to /dev/null keeps the cost of each record down to the write call itself, with no
    // storage behind it.
    const int devNull = ::open("/dev/null", O_WRONLY);
    FrameRun run;
    QElapsedTimer timer;
    timer.start();
    VideoOutput output(*movie);
    // The VCD run passes 1152, the same figure the encode comparison uses as its bit rate, and the
    // SVCD run passes 2500.
    output.setVCD(vcd, !vcd, vcd ? 1152 : 2500, 100, 0, false, false);
    // VCD: 352x240 at 30000/1001 frames per second (NTSC); otherwise 480x576 at 25 frames per
    // second (PAL), both 4:3, matching the labels main prints.
    if (vcd)
        output.setWidth(352, 240, 30000, 1001, 4, 3);
    else
        output.setWidth(480, 576, 25, 1, 4, 3);
    output.setSubtitles(std::move(renderer));
    // Each call of the writer is one record; it answers whether the whole record reached
    // /dev/null.
    output.writeStream([&](const char* data, qint64 size) {
        ++run.records;
        return ::write(devNull, data, size_t(size)) == size;
    });
    run.seconds = timer.nsecsElapsed() / 1e9;
    // The first record is the stream header, so one is taken off to leave the frame count that
    // main divides by the seconds.
    --run.records; // the header
    ::close(devNull);
    return run;
}

// Only the bit rate is set and the other settings keep their defaults; the timing covers the whole
// convertVideo call and is returned even after a failure, so main still prints a ratio.
Timing kestrinEncode(const QString& moviePath, const QString& folder)
{
    VideoSettings settings;
    settings.bitRate = 1152;
    StepResult result;
    const QString stream = QDir(folder).filePath(QStringLiteral("bench.m1v"));
    const Timing timing = timed([&] { result = VideoConversion::convertVideo(moviePath, stream, settings, {}); });
    if (!result.succeeded())
        std::printf("  Kestrin's encode failed: %s\n", qPrintable(result.reason));
    return timing;
}

// ffmpeg scales the 16:9 picture into the same rows Kestrin puts it in.
Timing bareEncode(const QString& moviePath, const QString& folder)
{
    // ffmpeg's yuv4mpeg output is piped into mpeg2enc's standard input; ffmpeg's diagnostics are
    // discarded while mpeg2enc's go to this process's error stream.
    return timed([&] {
        QProcess decoder;
        QProcess encoder;
        decoder.setStandardOutputProcess(&encoder);
        decoder.setStandardErrorFile(QProcess::nullDevice());
        encoder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The filter scales to 352x180 and pads to 240 rows with 30 rows on top, (240 - 180) / 2 =
        // 30, so the picture sits centred with equal bars above and below.
        decoder.start(QStringLiteral("ffmpeg"),
            { QStringLiteral("-nostdin"), QStringLiteral("-i"), moviePath, QStringLiteral("-an"), QStringLiteral("-vf"),
                QStringLiteral("scale=352:180:flags=bicubic,pad=352:240:0:30"), QStringLiteral("-r"),
                QStringLiteral("30000/1001"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                QStringLiteral("-f"), QStringLiteral("yuv4mpegpipe"), QStringLiteral("-") });
        // The encoder arguments come from the same EncoderCommand helper, with 1152 and quality
        // 100, the figures printed in main for this comparison.
        encoder.start(QStringLiteral("mpeg2enc"),
            EncoderCommand::arguments(true, 1152, 100, false, QDir(folder).filePath(QStringLiteral("bare.m1v"))));
        // Both waits have no time limit; the encoder finishes only after the decoder's output
        // ends, so waiting on the decoder first leaves the encoder to drain the rest.
        decoder.waitForFinished(-1);
        encoder.waitForFinished(-1);
    });
}

// Takes a copy so the caller's vector stays unsorted; the element at size / 2 is the middle for
// the odd kRounds and the upper of the two middles for an even count.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Called once, before any VideoOutput is built by the runs below.
    VideoOutput::initialize();
    const QString movie = benchMovie();
    if (movie.isEmpty())
        return 1;

    std::printf("Frame path without the encoder, 640x360 H.264, 20 s, to /dev/null (target >= 300 frames/s VCD)\n");
    // Runs VCD first, then SVCD; the frame count printed is the last round's, and the rate is
    // frames divided by wall seconds.
    for (bool vcd : { true, false }) {
        std::vector<double> rates;
        int records = 0;
        for (int round = 0; round < kRounds; ++round) {
            const FrameRun run = framePath(movie, vcd);
            records = run.records;
            rates.push_back(run.records / run.seconds);
        }
        std::printf("  %-13s %d frames, median %.0f frames/s (best %.0f)\n", vcd ? "VCD NTSC" : "SVCD PAL", records,
            median(rates), *std::max_element(rates.begin(), rates.end()));
    }

    std::printf("The VCD frame path with subtitles burned in, cues covering the whole movie, against none "
                "(what burning in costs before the encoder)\n");
    QTemporaryDir subtitled;
    // Both runs below read this same file, so the only difference between them is the subtitle
    // renderer.
    const QString withCues = BenchSubtitles::withSubtitles({ movie }, subtitled.path()).value(0);
    std::vector<double> plainSeconds, burnedSeconds;
    // Plain and burned-in passes alternate within each round, so drift in machine load affects
    // both series alike.
    for (int round = 0; round < kRounds; ++round) {
        plainSeconds.push_back(framePath(withCues, true).seconds);
        burnedSeconds.push_back(framePath(withCues, true, true).seconds);
    }
    std::printf("  median: none %.3f s, burned in %.3f s, ratio %.3f\n", median(plainSeconds), median(burnedSeconds),
        median(burnedSeconds) / median(plainSeconds));

    std::printf("VCD encode of the same movie, quality 100, 1152 kbit/s (target Kestrin <= 1.10 x bare)\n");
    QTemporaryDir folder;
    std::vector<double> kestrin, bare, ratios;
    for (int round = 0; round < kRounds; ++round) {
        // Alternate the order so that neither side always runs on a warmer machine.
        Timing ours, theirs;
        // Rounds 1 and 3 run Kestrin first and round 2 runs the bare pipeline first.
        if (round % 2 == 0) {
            ours = kestrinEncode(movie, folder.path());
            theirs = bareEncode(movie, folder.path());
        } else {
            theirs = bareEncode(movie, folder.path());
            ours = kestrinEncode(movie, folder.path());
        }
        kestrin.push_back(ours.wall);
        bare.push_back(theirs.wall);
        // The median of the per-round ratios is printed as well as the two medians; it can differ
        // from the ratio of those medians.
        ratios.push_back(ours.wall / theirs.wall);
        std::printf("  round %d: Kestrin %.2f s (processor %.2f s), bare pipeline %.2f s (processor %.2f s), "
                    "ratio %.3f\n",
            round + 1, ours.wall, ours.processor, theirs.wall, theirs.processor, ratios.back());
    }
    std::printf("  median: Kestrin %.2f s, bare %.2f s, ratio %.3f\n", median(kestrin), median(bare), median(ratios));
    return 0;
}
