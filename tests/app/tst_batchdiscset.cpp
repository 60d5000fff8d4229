#include "common/BatchRun.h"
#include "common/Fixtures.h"
#include "common/TocSize.h"
#include "common/VcdInfo.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// A flat picture whose brightness tells which frame of the source it is:
// 16 + 7 N, modulo 220 levels, so every frame differs from its neighbours
// and 220 frames make a cycle that loops seamlessly, as does its 440 Hz tone
// (8.8 s hold exactly 3872 of its periods).
constexpr int kCycleFrames = 220;
constexpr int kLevelStep = 7;
constexpr int kFirstLevel = 16;
constexpr int kRate = 25;
// Longer than a 74-minute Video CD holds, and the rest a few minutes.
constexpr int kMovieSeconds = 76 * 60;
constexpr qint64 kDiscSectors = 74 * 60 * 75;
// What reading the discs back takes, at most, after kestrin-batch made them.
constexpr std::chrono::seconds kChecking = std::chrono::minutes(2);
// Levels after lossy encoding and two colour conversions.
constexpr int kLevelTolerance = 2;

int levelOf(qint64 frame)
{
    return kFirstLevel + int((frame * kLevelStep) % kCycleFrames);
}

QString longMovie()
{
    const QString cycle = Fixtures::make(QStringLiteral("discset_cycle.mkv"),
        { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("color=c=black:s=64x48:r=%1:d=%2,format=gray,geq=lum='%3+mod(N*%4\\,%5)',format=yuv420p")
                .arg(kRate)
                .arg(double(kCycleFrames) / kRate)
                .arg(kFirstLevel)
                .arg(kLevelStep)
                .arg(kCycleFrames),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=f=440:r=44100:d=%1").arg(double(kCycleFrames) / kRate), QStringLiteral("-c:v"),
            QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("2"), QStringLiteral("-c:a"),
            QStringLiteral("pcm_s16le"), QStringLiteral("-ac"), QStringLiteral("2") });
    if (cycle.isEmpty())
        return {};
    return Fixtures::make(QStringLiteral("discset_long.mkv"),
        { QStringLiteral("-stream_loop"), QStringLiteral("-1"), QStringLiteral("-i"), cycle, QStringLiteral("-t"),
            QString::number(kMovieSeconds), QStringLiteral("-c"), QStringLiteral("copy") });
}

qint64 packets(const QString &file, const QString &stream)
{
    return Fixtures::packetCount(file, stream);
}

// Brightness of the middle of a frame: the last of the file, or its first.
int middleLevel(const QString &file, bool last)
{
    QStringList arguments { QStringLiteral("-v"), QStringLiteral("error") };
    if (last)
        arguments << QStringLiteral("-sseof") << QStringLiteral("-1");
    arguments << QStringLiteral("-i") << file << QStringLiteral("-map") << QStringLiteral("0:v")
              << QStringLiteral("-vf") << QStringLiteral("crop=32:32,format=gray");
    if (!last)
        arguments << QStringLiteral("-frames:v") << QStringLiteral("1");
    arguments << QStringLiteral("-f") << QStringLiteral("rawvideo") << QStringLiteral("-");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        return -1;
    const QByteArray frames = ffmpeg.readAllStandardOutput();
    if (frames.size() < 32 * 32)
        return -1;
    const QByteArray frame = frames.right(32 * 32);
    qint64 sum = 0;
    for (const char value : frame)
        sum += uchar(value);
    return int(std::lround(double(sum) / frame.size()));
}

QString field(const QString &output, const QString &name)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("%1:\\s*(\\S+)").arg(QRegularExpression::escape(name))).match(output);
    return match.captured(1);
}

} // namespace

// A feature film on two Video CDs made by kestrin-batch with FFmpeg's
// encoder, read back by vcd-info, cdrdao and ffprobe.
class TestBatchDiscSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SettingsModel settings;
        Preferences preferences(&settings);
        preferences.prefsDefaults(true);
        preferences.prefsDiscMinutesStored = 74;
        // The fastest motion search: the picture is flat.
        preferences.prefsQualityStored = 0;
        preferences.prefsEncoderStored = QStringLiteral("ffmpeg");
        preferences.prefsSave();
    }

    void aLongMovieMakesTwoDiscsThatBelongTogether()
    {
        const QString movie = longMovie();
        QVERIFY(!movie.isEmpty());
        QTemporaryDir work;
        const QDir project(work.filePath(QStringLiteral("Long Film")));

        const BatchRun run = BatchRun::runLong({ QStringLiteral("--new"), project.path(), QStringLiteral("--vcd"),
            QStringLiteral("--pal"), QStringLiteral("--title"), QStringLiteral("The Long Film, part one"),
            QStringLiteral("--disc-set"), movie },
            kChecking);
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        QVERIFY2(run.messages.contains(QStringLiteral("disc set: Disc 1: ")), qPrintable(run.messages));
        QVERIFY2(run.messages.contains(QStringLiteral("Images of 2 discs built")), qPrintable(run.messages.right(2000)));

        // Two discs, each a Video CD that knows its place in the set.
        const QStringList tocs { project.filePath(QStringLiteral("Kestrin.toc")),
            project.filePath(QStringLiteral("Kestrin-disc2.toc")) };
        QVERIFY(!QFile::exists(project.filePath(QStringLiteral("Kestrin-disc3.toc"))));
        for (int disc = 0; disc < tocs.size(); ++disc) {
            const VcdInfo info = VcdInfo::readImage(tocs.at(disc));
            QVERIFY2(info.read, qPrintable(info.output));
            QCOMPARE(info.albumId, QStringLiteral("THE_LONG_FILM__P"));
            QCOMPARE(field(info.output, QStringLiteral("volume count")), QStringLiteral("2"));
            QCOMPARE(field(info.output, QStringLiteral("volume number")), QString::number(disc + 1));
            const qint64 sectors = TocSize::sectors(tocs.at(disc));
            QVERIFY2(sectors > 0 && sectors <= kDiscSectors, qPrintable(QString::number(sectors)));
            if (disc == 0)
                QVERIFY2(sectors >= 0.97 * kDiscSectors, qPrintable(QString::number(sectors)));
        }

        // Every frame of the movie on exactly one disc, in order across the cut.
        const QString first = project.filePath(QStringLiteral("discset_long.mpg"));
        const QString second = project.filePath(QStringLiteral("discset_long.part2.mpg"));
        const qint64 firstFrames = packets(first, QStringLiteral("v:0"));
        const qint64 secondFrames = packets(second, QStringLiteral("v:0"));
        QVERIFY2(std::abs(firstFrames + secondFrames - qint64(kMovieSeconds) * kRate) <= 1,
            qPrintable(QStringLiteral("%1 + %2 frames").arg(firstFrames).arg(secondFrames)));
        const int lastLevel = middleLevel(first, true);
        const int nextLevel = middleLevel(second, false);
        QVERIFY2(std::abs(lastLevel - levelOf(firstFrames - 1)) <= kLevelTolerance,
            qPrintable(QStringLiteral("disc 1 ends at level %1, frame %2 has %3")
                           .arg(lastLevel)
                           .arg(firstFrames - 1)
                           .arg(levelOf(firstFrames - 1))));
        QVERIFY2(std::abs(nextLevel - levelOf(firstFrames)) <= kLevelTolerance,
            qPrintable(QStringLiteral("disc 2 starts at level %1, frame %2 has %3")
                           .arg(nextLevel)
                           .arg(firstFrames)
                           .arg(levelOf(firstFrames))));

        // The sound is cut with the picture: each piece's sound lasts as
        // long as its picture, to an MP2 frame.
        for (const auto &[file, frames] : { std::pair { first, firstFrames }, std::pair { second, secondFrames } }) {
            const double sound = packets(file, QStringLiteral("a:0")) * 1152.0 / 44100.0;
            const double picture = double(frames) / kRate;
            QVERIFY2(std::abs(sound - picture) <= 1152.0 / 44100.0,
                qPrintable(QStringLiteral("%1: sound %2 s, picture %3 s").arg(file).arg(sound).arg(picture)));
        }
    }
};

QTEST_GUILESS_MAIN(TestBatchDiscSet)
#include "tst_batchdiscset.moc"
