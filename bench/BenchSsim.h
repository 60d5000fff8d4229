#pragma once

// Picture quality for the benchmarks: FFmpeg's SSIM filter, read by the
// ffmpeg command so that no Kestrin code judges Kestrin's output.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace BenchSsim {

// FFmpeg's SSIM (All) of the picture of `encoded` against `reference`, frame
// by frame from the first of each; `referenceFilter` (an ffmpeg filter chain)
// first brings the reference to the encoded picture's size.
inline double ssim(const QString &encoded, const QString &reference, const QString &referenceFilter = QString())
{
    const QString prepared = referenceFilter.isEmpty() ? QString() : referenceFilter + QLatin1Char(',');
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-nostdin"), QStringLiteral("-nostats"), QStringLiteral("-i"), encoded, QStringLiteral("-i"),
            reference, QStringLiteral("-lavfi"),
            QStringLiteral("[0:v]setpts=PTS-STARTPTS[a];[1:v]%1setpts=PTS-STARTPTS[b];[a][b]ssim").arg(prepared),
            QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-") });
    ffmpeg.waitForFinished(-1);
    static const QRegularExpression all(QStringLiteral("All:([0-9.]+)"));
    const QRegularExpressionMatch match = all.match(QString::fromUtf8(ffmpeg.readAllStandardError()));
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

} // namespace BenchSsim
