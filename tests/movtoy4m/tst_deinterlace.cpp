#include "common/Fixtures.h"
#include "movtoy4m/VideoConversion.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Camcorder-like footage: a moving test picture at 50 pictures a second,
// woven two by two into interlaced frames (top field first) and encoded as
// interlaced MPEG-2, the way a DV or broadcast recording arrives. Longer
// than the padding, so every frame of the result is the movie's own.
QString interlacedMpg(const QString &size)
{
    return Fixtures::make(QStringLiteral("interlaced8s_%1.mpg").arg(size),
        { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc2=size=%1:rate=50:duration=8").arg(size), QStringLiteral("-vf"),
            QStringLiteral("tinterlace=mode=interleave_top,setfield=tff"), QStringLiteral("-c:v"),
            QStringLiteral("mpeg2video"), QStringLiteral("-flags"), QStringLiteral("+ilme+ildct"),
            QStringLiteral("-top"), QStringLiteral("1"), QStringLiteral("-b:v"), QStringLiteral("6M") });
}

struct FieldCount
{
    int interlaced = 0; // top or bottom field first
    int progressive = 0;
};

// FFmpeg's own interlace detector over every frame of the stream.
FieldCount detectFields(const QString &stream)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-i"), stream,
            QStringLiteral("-vf"), QStringLiteral("idet"), QStringLiteral("-f"), QStringLiteral("null"),
            QStringLiteral("-") });
    ffmpeg.waitForFinished(120000);
    const QRegularExpression line(
        QStringLiteral("Multi frame detection: TFF:\\s*(\\d+) BFF:\\s*(\\d+) Progressive:\\s*(\\d+)"));
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(ffmpeg.readAll()));
    FieldCount count;
    if (match.hasMatch()) {
        count.interlaced = match.captured(1).toInt() + match.captured(2).toInt();
        count.progressive = match.captured(3).toInt();
    }
    return count;
}

} // namespace

class TestDeinterlace : public QObject
{
    Q_OBJECT

private slots:
    // The disc's frame is as tall as the source's, so fields left mixed
    // would show as combs wherever the picture moves.
    void interlacedFootageIsDeinterlaced_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("vcd");
        QTest::addColumn<bool>("interlacedDisc");
        QTest::addColumn<bool>("fieldsKept");
        QTest::newRow("VCD PAL") << QStringLiteral("352x288") << true << false << false;
        QTest::newRow("VCD PAL, interlaced asked") << QStringLiteral("352x288") << true << true << false;
        QTest::newRow("SVCD PAL") << QStringLiteral("720x576") << false << false << false;
        QTest::newRow("interlaced SVCD PAL at the source's rate") << QStringLiteral("720x576") << false << true << true;
    }

    void interlacedFootageIsDeinterlaced()
    {
        QFETCH(QString, source);
        QFETCH(bool, vcd);
        QFETCH(bool, interlacedDisc);
        QFETCH(bool, fieldsKept);
        const QString movie = interlacedMpg(source);
        QVERIFY(!movie.isEmpty());
        // The fixture itself is what idet calls interlaced.
        const FieldCount before = detectFields(movie);
        QVERIFY(before.interlaced > 4 * before.progressive);

        QTemporaryDir project;
        VideoSettings settings;
        settings.formatVCD = vcd;
        settings.formatPAL = true;
        settings.bitRate = vcd ? 1152 : 2500;
        settings.quality = 20;
        settings.interlaced = interlacedDisc;
        const QString stream = project.filePath(vcd ? QStringLiteral("stream.m1v") : QStringLiteral("stream.m2v"));
        const StepResult result = VideoConversion::convertVideo(movie, stream, settings, {});
        QVERIFY2(result.succeeded(), qPrintable(result.reason));

        const FieldCount after = detectFields(stream);
        if (fieldsKept)
            QVERIFY2(after.interlaced > 4 * after.progressive,
                qPrintable(
                    QStringLiteral("%1 interlaced, %2 progressive").arg(after.interlaced).arg(after.progressive)));
        else
            QVERIFY2(after.progressive > 4 * after.interlaced,
                qPrintable(
                    QStringLiteral("%1 interlaced, %2 progressive").arg(after.interlaced).arg(after.progressive)));
    }
};

QTEST_GUILESS_MAIN(TestDeinterlace)
#include "tst_deinterlace.moc"
