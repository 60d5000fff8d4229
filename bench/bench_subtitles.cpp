// Subtitle files made to be as costly as possible: every cue shown at once
// over a 2 s movie. Loads one and draws every frame of a VCD NTSC
// conversion, then prints the time and the memory it took and how long Stop
// waits for the frame in hand. One case a run, so the peak memory is that
// case's own: "srt" 347,000 SubRip cues, "ass" 5,000 ASS events, "full" as
// much as is drawn at once, "long" one event of 4 MB, or a file's path.
//
//   cmake --build build --target bench_subtitles
//   build/bin/bench_subtitles srt|ass|full|long|FILE

#include "common/CrowdedSubtitles.h"
#include "platform/subtitles/SubtitleRenderer.h"
#include "platform/subtitles/SubtitleSource.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kFrames = 60; // 2 s at 29.97 frames a second
constexpr int kWidth = 352;
constexpr int kHeight = 240;

// As much as is drawn at once: 32 blurred and outlined events of 500
// bytes, every one shown over the whole movie.
QByteArray fullAss()
{
    QByteArray text = CrowdedSubtitles::assHeader();
    for (int event = 0; event < 32; ++event)
        text += "Dialogue: 0,0:00:00.00,0:00:02.00,Default,,0,0,0,,{\\blur4\\bord3}" + QByteArray(420, 'W') + "\n";
    return text;
}

// A single event of 4 MB of text.
QByteArray longAss()
{
    return CrowdedSubtitles::assHeader() + "Dialogue: 0,0:00:00.00,0:00:02.00,Default,,0,0,0,,"
        + QByteArray(4 * 1024 * 1024, 'W') + "\n";
}

double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("srt");
    QTemporaryDir folder;
    const bool srt = which == QLatin1String("srt");
    QString path = folder.filePath(srt ? QStringLiteral("film.srt") : QStringLiteral("film.ass"));
    QFile file(path);
    if (QFile::exists(which)) {
        file.setFileName(path = which);
    } else if (!file.open(QIODevice::WriteOnly)
        || file.write(srt                          ? CrowdedSubtitles::srt(347000)
                : which == QLatin1String("long") ? longAss()
                : which == QLatin1String("full") ? fullAss()
                                                 : CrowdedSubtitles::ass(5000))
            < 0) {
        return 1;
    }
    file.close();

    QElapsedTimer timer;
    timer.start();
    SubtitleRenderer renderer;
    QString error;
    const bool loaded = renderer.load({ SubtitleSource::Kind::File, path, -1, {} }, &error);
    const double loadSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("%s: %.1f MB, loaded in %.2f s (%s), %d events kept\n", qPrintable(which), file.size() / 1e6,
        loadSeconds, loaded ? "read" : qPrintable(error), renderer.eventCount());
    std::fflush(stdout);
    if (!loaded)
        return 1;

    renderer.setPicture(QSize(kWidth, kHeight), 10.0 / 11);
    std::vector<uint32_t> picture(size_t(kWidth) * kHeight, 0xff404040u);
    double slowest = 0;
    timer.restart();
    for (int frame = 0; frame < kFrames; ++frame) {
        QElapsedTimer one;
        one.start();
        renderer.draw(frame * 1001 / 30, picture.data(), kWidth * 4);
        slowest = std::max(slowest, one.nsecsElapsed() / 1e9);
    }
    std::printf("  %d frames drawn in %.2f s, the slowest frame (what Stop waits for) %.3f s, peak memory %.0f MB\n",
        kFrames, timer.nsecsElapsed() / 1e9, slowest, peakMegabytes());
    return 0;
}
