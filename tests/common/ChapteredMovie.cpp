/*
 * Builds chaptered test movies. metadata writes the chapter list as ffmetadata text, and make
 * saves that text beside the fixtures and gives ffmpeg a test picture, an optional tone and the
 * chapter file as inputs, copying metadata and chapters from the file into the H.264 movie. A
 * movie that already exists with a nonzero size is returned as it is rather than made again, so a
 * changed chapter list under the same name has no effect.
 */
#include "common/ChapteredMovie.h"

#include "common/Fixtures.h"
#include "common/TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

QList<double> ChapteredMovie::evenly(int count, double gap)
{
    QList<double> starts { 0.0 };
    // evenly(3, 10) gives 0, 10, 20, 30: always count + 1 starts.
    for (int i = 1; i <= count; ++i)
        starts.append(i * gap);
    return starts;
}

QByteArray ChapteredMovie::metadata(const QList<double> &starts, double seconds)
{
    QByteArray text = ";FFMETADATA1\n";
    for (qsizetype i = 0; i < starts.size(); ++i) {
        // Each chapter ends where the next one starts, and the last one ends at `seconds`; with
        // TIMEBASE=1/1000 times are written in milliseconds, so 2.5 s becomes 2500.
        const double end = i + 1 < starts.size() ? starts.at(i + 1) : seconds;
        text += "[CHAPTER]\nTIMEBASE=1/1000\n";
        text += "START=" + QByteArray::number(qint64(std::llround(starts.at(i) * 1000))) + '\n';
        text += "END=" + QByteArray::number(qint64(std::llround(end * 1000))) + '\n';
        text += "title=Chapter " + QByteArray::number(i + 1) + '\n';
    }
    return text;
}

QString ChapteredMovie::make(
    const QString &name, const QList<double> &starts, double seconds, const QString &container, bool withSound)
{
    const QString fileName = name + QLatin1Char('.') + container;
    const QString existing = QDir(Fixtures::folder()).filePath(fileName);
    if (QFileInfo(existing).size() > 0)
        return existing;
    const QString chapters = QDir(Fixtures::folder()).filePath(name + QStringLiteral(".ffmetadata"));
    if (!TestFiles::write(chapters, metadata(starts, seconds)))
        return {};
    const QString duration = QString::number(seconds);
    QStringList arguments { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        withSound ? QStringLiteral("testsrc2=size=320x240:rate=30:duration=%1").arg(duration)
                  : QStringLiteral("testsrc2=size=64x48:rate=10:duration=%1").arg(duration) };
    if (withSound)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(duration);
    // The chapter file is the third input with sound (index 2, after picture and tone) and the
    // second without it (index 1); -map_metadata and -map_chapters take their data from that
    // index.
    const QString metadataInput = QString::number(withSound ? 2 : 1);
    // Only the mapped streams go into the output, so nothing from the chapter input is encoded as
    // a stream.
    arguments << QStringLiteral("-i") << chapters << QStringLiteral("-map") << QStringLiteral("0:v");
    if (withSound)
        arguments << QStringLiteral("-map") << QStringLiteral("1:a") << QStringLiteral("-c:a") << QStringLiteral("aac")
                  << QStringLiteral("-ac") << QStringLiteral("2");
    arguments << QStringLiteral("-map_metadata") << metadataInput << QStringLiteral("-map_chapters") << metadataInput
              << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
              << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    return Fixtures::make(fileName, arguments);
}
