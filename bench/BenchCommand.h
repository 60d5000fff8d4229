#pragma once

// The plain ffmpeg command people run instead of Kestrin
// (`ffmpeg -i movie -target ntsc-svcd -b:v 2500k out.mpg`), on movies like
// theirs, and how its picture and Kestrin's are judged against the source.

#include "BenchTiming.h"
#include "common/Fixtures.h"
#include "movtoy4m/FramePlacement.h"

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace BenchCommand {

struct SourceMovie
{
    QString file;
    QString label;
    QSize size;
};

// A grainy 640x480 H.264 + AAC movie, 40 s (the grain keeps the encoder's
// whole bit rate busy), and a 20 s 1080p H.264 + AAC clip that is scaled
// down. The clip says its colours are BT.601, as they are: neither Kestrin
// nor the command then converts them, and the SSIM measures the frame path
// alone.
inline QList<SourceMovie> movies()
{
    const auto make = [](QSize size, const QString &grain, const QString &seconds, const QString &x264) {
        return Fixtures::make(
            QStringLiteral("bench_grainy_%1x%2_%3s.mp4").arg(size.width()).arg(size.height()).arg(seconds),
            QStringLiteral("-f lavfi -i testsrc2=size=%1x%2:rate=30000/1001:duration=%3,noise=alls=%4:allf=t "
                           "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=%3 "
                           "-c:v libx264 %5 -pix_fmt yuv420p -c:a aac -ac 2 -shortest")
                .arg(size.width())
                .arg(size.height())
                .arg(seconds, grain, x264)
                .split(QLatin1Char(' ')));
    };
    const QList<SourceMovie> movies {
        { make(QSize(640, 480), QStringLiteral("12"), QStringLiteral("40"), QStringLiteral("-preset medium -crf 18")),
            QStringLiteral("grainy 640x480 40 s"), QSize(640, 480) },
        { make(QSize(1920, 1080), QStringLiteral("6"), QStringLiteral("20"),
              QStringLiteral("-preset fast -crf 20 -colorspace smpte170m")),
            QStringLiteral("1080p 20 s"), QSize(1920, 1080) },
    };
    for (const SourceMovie &movie : movies)
        if (movie.file.isEmpty())
            return {};
    return movies;
}

// The ffmpeg filter that scales the source (with `flags`) and puts it where
// Kestrin puts it in a frame of `frame` pixels shown at 4:3. On even rows and
// columns the picture stays in 4:2:0, as a person's `scale,pad` keeps it:
// going through 4:4:4 would blur its chroma once more. With an odd edge it
// is padded in 4:4:4 and subsampled, so that edge stays where it is.
inline QString placed(QSize source, QSize frame, const QString &flags)
{
    const FrameRect rect = FramePlacement::scaledRect(source, frame, 4, 3, false);
    const bool evenLines = rect.left % 2 == 0 && rect.top % 2 == 0 && rect.width() % 2 == 0 && rect.height() % 2 == 0;
    const QString pad
        = QStringLiteral("pad=%1:%2:%3:%4:black").arg(frame.width()).arg(frame.height()).arg(rect.left).arg(rect.top);
    const QString scale = QStringLiteral("scale=%1:%2:flags=%3").arg(rect.width()).arg(rect.height()).arg(flags);
    return evenLines ? QStringLiteral("%1,format=yuv420p,%2").arg(scale, pad)
                     : QStringLiteral("%1,format=yuv444p,%2,format=yuv420p").arg(scale, pad);
}

// The command's own placement: none when the source fills the frame.
inline QString placement(QSize source, QSize frame)
{
    const FrameRect rect = FramePlacement::scaledRect(source, frame, 4, 3, false);
    const bool whole = rect == FrameRect { 0, 0, frame.height(), frame.width() };
    return whole ? QString() : placed(source, frame, QStringLiteral("bicubic"));
}

// What the SSIM is measured against: the source scaled to the disc's frame
// with FFmpeg's best filter, placed as Kestrin places it.
inline QString reference(QSize source, QSize frame)
{
    return placed(source, frame, QStringLiteral("lanczos+accurate_rnd+full_chroma_int"));
}

// A NTSC Video CD's frame, or a Super Video CD's.
inline QSize frame(bool vcd)
{
    return vcd ? QSize(352, 240) : QSize(480, 480);
}

// `ffmpeg -i movie -target ntsc-svcd -b:v 2500k output` (or ntsc-vcd at its
// own rate), with the picture placed as Kestrin places it when the source is
// not 4:3, so that both encode the same picture.
inline BenchTiming::Timing run(const SourceMovie &movie, bool vcd, const QString &output)
{
    QStringList arguments { QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
        QStringLiteral("-y"), QStringLiteral("-i"), movie.file };
    const QString filter = placement(movie.size, frame(vcd));
    if (!filter.isEmpty())
        arguments << QStringLiteral("-vf") << filter;
    arguments << QStringLiteral("-target") << (vcd ? QStringLiteral("ntsc-vcd") : QStringLiteral("ntsc-svcd"));
    if (!vcd)
        arguments << QStringLiteral("-b:v") << QStringLiteral("2500k");
    arguments << output;
    return BenchTiming::timed([&] {
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
        ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
        ffmpeg.waitForFinished(-1);
        if (ffmpeg.exitCode() != 0)
            std::printf("  the ffmpeg command failed on %s\n", qPrintable(movie.file));
    });
}

} // namespace BenchCommand
