// Converting movies. First both engines against the plain ffmpeg command
// people run instead, on a grainy 640x480 movie and a 1080p clip, to NTSC SVCD
// and VCD: wall time, processor time and SSIM against the source. Then the
// two engines on three 30-second movies, VCD NTSC and SVCD PAL at the default
// quality: wall time, processor time and SSIM against the frames Kestrin
// placed, as ratios. Then Kestrin's conversion with mpeg2enc (audio and video
// workers overlapping) against the bare shell pipeline with the same options,
// run one movie and one step after another. Last, the cost of burning in
// subtitles, with each engine. On demand, the cost of chapters with the
// FFmpeg engine. Prints its figures.
//
//   cmake --build build --target bench_convert
//   build/bin/bench_convert [rounds] [command [ffmpeg]|engines|subtitles|chapters|bare]

#include "BenchCommand.h"
#include "BenchSsim.h"
#include "BenchSubtitles.h"
#include "BenchTiming.h"
#include "common/Fixtures.h"
#include "conversion/ConversionJob.h"
#include "conversion/Multiplexer.h"
#include "movtoy4m/EncoderCommand.h"
#include "movtoy4m/OutputFormat.h"
#include "movtoy4m/VideoOutput.h"
#include "platform/movie/Movie.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kVCDRate = 1152;
constexpr int kSVCDRate = 2500;
constexpr int kQuality = 100;

using BenchTiming::timed;
using BenchTiming::Timing;

// Three 640x360 H.264 + AAC movies of `seconds` each.
QStringList benchMovies(int seconds = 30)
{
    QStringList movies;
    const char *sources[] = { "testsrc2", "smptebars", "testsrc" };
    for (const char *source : sources) {
        movies << Fixtures::make(
            QStringLiteral("bench_%1_640x360_%2s.mp4").arg(QString::fromLatin1(source)).arg(seconds),
            QStringLiteral("-f lavfi -i %1=size=640x360:rate=30:duration=%2 "
                           "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=%2 "
                           "-c:v libx264 -pix_fmt yuv420p -c:a aac -ac 2 -shortest")
                .arg(QString::fromLatin1(source))
                .arg(seconds)
                .split(QLatin1Char(' ')));
        if (movies.last().isEmpty())
            return {};
    }
    return movies;
}

ConversionSettings discSettings(bool vcd, bool pal, ConversionSettings::Encoder encoder)
{
    ConversionSettings settings;
    settings.video.formatVCD = vcd;
    settings.video.formatPAL = pal;
    settings.video.bitRate = vcd ? kVCDRate : kSVCDRate;
    settings.video.quality = kQuality;
    settings.encoder = encoder;
    return settings;
}

ConversionSettings vcdSettings()
{
    return discSettings(true, false, ConversionSettings::Encoder::Mpeg2enc);
}

Timing convertInto(const QString &project, const QStringList &movies, const ConversionSettings &settings)
{
    ConversionJob job(project, settings);
    ConversionReport report;
    const Timing timing = timed([&] { report = job.run(movies); });
    if (!report.succeeded())
        std::printf("  Kestrin's conversion failed: %s\n", qPrintable(report.failureText()));
    return timing;
}

Timing kestrin(const QStringList &movies)
{
    QTemporaryDir project;
    return convertInto(project.path(), movies, vcdSettings());
}

// The frames Kestrin places for `movie`, as a YUV4MPEG2 file: what both
// engines were given to encode.
bool writePlacedFrames(const QString &movie, const VideoSettings &settings, const QString &path)
{
    const std::unique_ptr<Movie> opened = Movie::open(movie);
    QFile file(path);
    if (!opened || !file.open(QIODevice::WriteOnly))
        return false;
    const OutputFormat format = OutputFormat::forSettings(settings);
    VideoOutput output(*opened);
    output.setVCD(settings.formatVCD, settings.formatPAL, settings.effectiveBitRate(), settings.quality,
        settings.lightness, settings.tvSafe, settings.interlaced);
    output.setWidth(format.width, format.height, format.rate1, format.rate2, 4, 3);
    return output.writeStream([&file](const char *data, qint64 size) { return file.write(data, size) == size; })
        .succeeded();
}

struct EngineRun
{
    Timing timing;
    double ssim = 0; // mean over the movies
};

EngineRun runEngine(const QStringList &movies, const QStringList &references, const ConversionSettings &settings)
{
    QTemporaryDir project;
    EngineRun run;
    run.timing = convertInto(project.path(), movies, settings);
    for (qsizetype i = 0; i < movies.size(); ++i)
        run.ssim += BenchSsim::ssim(project.filePath(QFileInfo(movies[i]).completeBaseName() + QStringLiteral(".mpg")),
                        references[i])
            / double(movies.size());
    return run;
}

void compareEngines(const QStringList &movies, bool vcd, bool pal, double speedTarget)
{
    const char *format = vcd ? (pal ? "VCD PAL" : "VCD NTSC") : (pal ? "SVCD PAL" : "SVCD NTSC");
    const ConversionSettings slow = discSettings(vcd, pal, ConversionSettings::Encoder::Mpeg2enc);
    const ConversionSettings fast = discSettings(vcd, pal, ConversionSettings::Encoder::Ffmpeg);
    QTemporaryDir placed;
    QStringList references;
    for (const QString &movie : movies) {
        references << placed.filePath(QFileInfo(movie).completeBaseName() + QStringLiteral(".y4m"));
        if (!writePlacedFrames(movie, slow.video, references.last())) {
            std::printf("  %s: the placed frames of %s could not be written\n", format, qPrintable(movie));
            return;
        }
    }
    const EngineRun mpeg2enc = runEngine(movies, references, slow);
    const EngineRun ffmpeg = runEngine(movies, references, fast);
    const double speedUp = mpeg2enc.timing.wall / ffmpeg.timing.wall;
    std::printf("  %s: mpeg2enc %.2f s (processor %.2f s, SSIM %.4f), FFmpeg %.2f s (processor %.2f s, SSIM %.4f)\n",
        format, mpeg2enc.timing.wall, mpeg2enc.timing.processor, mpeg2enc.ssim, ffmpeg.timing.wall,
        ffmpeg.timing.processor, ffmpeg.ssim);
    std::printf("    FFmpeg is %.2fx faster (target %.0fx: %s), uses %.2fx less processor time, "
                "SSIM %+.4f against mpeg2enc (target at least -0.005: %s)\n",
        speedUp, speedTarget, speedUp >= speedTarget ? "met" : "missed",
        mpeg2enc.timing.processor / ffmpeg.timing.processor, ffmpeg.ssim - mpeg2enc.ssim,
        ffmpeg.ssim - mpeg2enc.ssim >= -0.005 ? "met" : "missed");
}

// Wall time, processor time and SSIM of one way of converting, round by round.
struct Runs
{
    std::vector<double> wall, processor, ssim;

    void add(const Timing &timing, const QString &encoded, const QString &source, const QString &reference)
    {
        wall.push_back(timing.wall);
        processor.push_back(timing.processor);
        ssim.push_back(BenchSsim::ssim(encoded, source, reference));
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printAgainstCommand(const char *engine, const Runs &runs, const Runs &command, bool target)
{
    const double ratio = median(runs.wall) / median(command.wall);
    const double ssimDifference = median(runs.ssim) - median(command.ssim);
    std::printf("    %-16s %6.2f s (processor %6.2f s), SSIM %.4f: %.2fx the command's wall time%s, SSIM %+.4f%s\n",
        engine, median(runs.wall), median(runs.processor), median(runs.ssim), ratio,
        target ? (ratio <= 0.8 ? " (target at most 0.8x: met)" : " (target at most 0.8x: missed)") : "", ssimDifference,
        target ? (ssimDifference >= 0 ? " (target no lower: met)" : " (target no lower: missed)") : "");
}

// One movie to one NTSC disc format three ways, `rounds` times: the command
// and both engines at quality 100 (the mpeg2enc engine left out when
// `withMpeg2enc` is false), the FFmpeg engine held to its targets.
void compareWithCommand(const BenchCommand::SourceMovie &movie, bool vcd, int rounds, bool withMpeg2enc)
{
    const QString reference = BenchCommand::reference(movie.size, BenchCommand::frame(vcd));
    const QString name = QFileInfo(movie.file).completeBaseName() + QStringLiteral(".mpg");
    Runs command, ffmpeg, mpeg2enc;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir folder;
        const QString commandOutput = folder.filePath(QStringLiteral("command.mpg"));
        command.add(BenchCommand::run(movie, vcd, commandOutput), commandOutput, movie.file, reference);
        for (Runs *runs : { &ffmpeg, &mpeg2enc }) {
            if (runs == &mpeg2enc && !withMpeg2enc)
                continue;
            QTemporaryDir project;
            const auto engine
                = runs == &ffmpeg ? ConversionSettings::Encoder::Ffmpeg : ConversionSettings::Encoder::Mpeg2enc;
            const Timing timing = convertInto(project.path(), { movie.file }, discSettings(vcd, false, engine));
            runs->add(timing, project.filePath(name), movie.file, reference);
        }
    }
    std::printf("  %s to %s:\n", qPrintable(movie.label), vcd ? "VCD NTSC" : "SVCD NTSC (2500 kbit/s)");
    std::printf("    %-16s %6.2f s (processor %6.2f s), SSIM %.4f\n", "ffmpeg command", median(command.wall),
        median(command.processor), median(command.ssim));
    printAgainstCommand("FFmpeg engine", ffmpeg, command, true);
    if (withMpeg2enc)
        printAgainstCommand("mpeg2enc engine", mpeg2enc, command, false);
}

void compareWithCommand(int rounds, bool withMpeg2enc)
{
    const QList<BenchCommand::SourceMovie> movies = BenchCommand::movies();
    if (movies.isEmpty())
        std::printf("The movies to compare with the ffmpeg command could not be made\n");
    std::printf("Both engines at quality %d against `ffmpeg -target ntsc-svcd -b:v 2500k` and `-target ntsc-vcd`, "
                "SSIM against the source scaled with lanczos; medians of %d rounds\n",
        kQuality, rounds);
    for (const BenchCommand::SourceMovie &movie : movies)
        for (const bool vcd : { false, true })
            compareWithCommand(movie, vcd, rounds, withMpeg2enc);
}

// One movie, each step after the other: the picture through ffmpeg into
// mpeg2enc (scaled into the rows Kestrin puts a 16:9 picture in), the sound
// to a WAV and through mp2enc, then mplex.
QStringList barePipeline(const QString &movie, const QString &folder)
{
    const QString video = QDir(folder).filePath(QStringLiteral("bare.m1v"));
    const QString wav = QDir(folder).filePath(QStringLiteral("bare.wav"));
    const QString audio = QDir(folder).filePath(QStringLiteral("bare.mp2"));
    const QString output = QDir(folder).filePath(QStringLiteral("bare.mpg"));
    QString script = QStringLiteral(
        "ffmpeg -v error -nostdin -i \"$1\" -an -vf scale=352:180:flags=bicubic,pad=352:240:0:30 -r 30000/1001 "
        "-pix_fmt yuv420p -f yuv4mpegpipe - | mpeg2enc");
    for (const QString &argument : EncoderCommand::arguments(true, kVCDRate, kQuality, false, video))
        script += QStringLiteral(" '") + argument + QLatin1Char('\'');
    script += QStringLiteral(" && ffmpeg -v error -nostdin -y -i \"$1\" -vn -ac 2 -ar 44100 -c:a pcm_s16le \"$2\""
                             " && mp2enc -V -o \"$3\" -v 0 < \"$2\" && mplex");
    for (const QString &argument :
        Multiplexer::arguments(Multiplexer::formatCode(true, false, kVCDRate), output, video, audio))
        script += QStringLiteral(" '") + argument + QLatin1Char('\'');
    return { QStringLiteral("-c"), script, QStringLiteral("bench"), movie, wav, audio };
}

Timing bare(const QStringList &movies)
{
    QTemporaryDir folder;
    return timed([&] {
        for (const QString &movie : movies) {
            QProcess shell;
            shell.setProcessChannelMode(QProcess::ForwardedChannels);
            shell.start(QStringLiteral("bash"), barePipeline(movie, folder.path()));
            shell.waitForFinished(-1);
            if (shell.exitCode() != 0)
                std::printf("  the bare pipeline failed on %s\n", qPrintable(movie));
        }
    });
}

// The same conversion with one setting changed (`change`) and without, in
// rounds: the ratio of their wall times, and the median.
void settingCost(const QStringList &movies, int rounds, ConversionSettings::Encoder encoder, const char *plainName,
    const char *changedName, const std::function<void(ConversionSettings &)> &change)
{
    ConversionSettings plain = discSettings(true, false, encoder);
    ConversionSettings changed = plain;
    change(changed);
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir first, second;
        const Timing without = convertInto(first.path(), movies, plain);
        const Timing with = convertInto(second.path(), movies, changed);
        ratios.push_back(with.wall / without.wall);
        std::printf("  %s round %d: %s %.2f s (processor %.2f s), %s %.2f s (processor %.2f s), ratio %.3f\n",
            encoder == ConversionSettings::Encoder::Ffmpeg ? "FFmpeg" : "mpeg2enc", round + 1, plainName, without.wall,
            without.processor, changedName, with.wall, with.processor, ratios.back());
    }
    std::printf("  median ratio %.3f\n", median(ratios));
}

// The same conversion with the subtitles burned in and without, with
// each engine: the FFmpeg engine's shorter time shows the cost more.
void subtitleCost(const QStringList &movies, int rounds)
{
    QTemporaryDir folder;
    const QStringList subtitled = BenchSubtitles::withSubtitles(movies, folder.path());
    std::printf("The same movies to VCD NTSC with a SubRip file beside each, Subtitles \"When present\" against "
                "\"Off\" (target at most 1.10)\n");
    for (const auto encoder : { ConversionSettings::Encoder::Mpeg2enc, ConversionSettings::Encoder::Ffmpeg })
        settingCost(subtitled, rounds, encoder, "subtitles off", "burned in",
            [](ConversionSettings &settings) { settings.video.subtitles = true; });
}

// Chapters every minute of three 150 s movies, with the FFmpeg engine:
// what forcing a closed group of pictures at each chapter, and closing
// every group of pictures, costs.
void chapterCost(int rounds)
{
    const QStringList movies = benchMovies(150);
    if (movies.isEmpty())
        return;
    std::printf("Three 150 s movies (640x360 H.264 + AAC) to VCD NTSC with the FFmpeg engine, chapters every minute "
                "against none (target at most 1.03)\n");
    settingCost(movies, rounds, ConversionSettings::Encoder::Ffmpeg, "no chapters", "chapters",
        [](ConversionSettings &settings) { settings.video.chapters = ChapterPlan(1, false); });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 2;
    const QString part = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    VideoOutput::initialize();
    if (part.isEmpty() || part == QLatin1String("command")) {
        compareWithCommand(rounds, argc <= 3 || QString::fromLocal8Bit(argv[3]) != QLatin1String("ffmpeg"));
        if (part == QLatin1String("command"))
            return 0;
    }
    const QStringList movies = benchMovies();
    if (movies.isEmpty())
        return 1;

    if (part.isEmpty() || part == QLatin1String("engines")) {
        std::printf("The two engines on three 30 s movies (640x360 H.264 + AAC), quality %d\n", kQuality);
        for (int round = 0; round < rounds; ++round) {
            compareEngines(movies, true, false, 3);
            compareEngines(movies, false, true, 8);
        }
        if (part == QLatin1String("engines"))
            return 0;
    }
    if (part == QLatin1String("subtitles")) {
        subtitleCost(movies, rounds);
        return 0;
    }
    if (part == QLatin1String("chapters")) {
        chapterCost(rounds);
        return 0;
    }

    std::printf("Three 30 s movies (640x360 H.264 + AAC) to VCD, quality 100, 1152 kbit/s "
                "(target Kestrin <= 1.10 x bare)\n");
    std::vector<double> ours, theirs, ratios, processorRatios;
    for (int round = 0; round < rounds; ++round) {
        // Alternate the order so that neither side always runs on a warmer machine.
        Timing kestrinTiming, bareTiming;
        if (round % 2 == 0) {
            kestrinTiming = kestrin(movies);
            bareTiming = bare(movies);
        } else {
            bareTiming = bare(movies);
            kestrinTiming = kestrin(movies);
        }
        ours.push_back(kestrinTiming.wall);
        theirs.push_back(bareTiming.wall);
        ratios.push_back(kestrinTiming.wall / bareTiming.wall);
        processorRatios.push_back(kestrinTiming.processor / bareTiming.processor);
        std::printf("  round %d: Kestrin %.2f s (processor %.2f s), bare pipeline %.2f s (processor %.2f s), "
                    "ratio %.3f\n",
            round + 1, kestrinTiming.wall, kestrinTiming.processor, bareTiming.wall, bareTiming.processor,
            ratios.back());
    }
    std::printf("  median: Kestrin %.2f s, bare %.2f s, ratio %.3f (processor time ratio %.3f)\n", median(ours),
        median(theirs), median(ratios), median(processorRatios));
    subtitleCost(movies, rounds);
    return 0;
}
