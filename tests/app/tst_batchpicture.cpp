/*
 * Converts a movie with kestrin-batch, asks its --picture mode for a still at a chosen moment, and
 * measures how close that still is to the same frame of the converted movie. The data rows cover
 * letterboxing, a clip that carries rotate metadata, subtitles, and changed settings. ffmpeg
 * decodes both images and reports their PSNR, which must reach kLeastPsnr. rowsBlack checks the
 * black bands above and below the picture, and setSettings edits the project's settings between
 * making the project and converting it.
 */
#include "common/BatchRun.h"
#include "common/Fixtures.h"
#include "common/TestFiles.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 30000/1001 is about 29.97 frames per second, the NTSC rate.
constexpr double kNtscRate = 30000.0 / 1001.0;
constexpr double kPalRate = 25.0;
// Below this a still no longer shows what the disc shows: missing bars or
// subtitles, a picture turned or placed elsewhere, cost far more.
constexpr double kLeastPsnr = 30.0;

// A phone's clip filmed upright: stored on its side, with the turn in its
// display matrix.
QString rotatedPhoneClip()
{
    // Copies the streams without re-encoding and tags the first video stream with rotate=90, so
    // only the metadata carries the turn.
    return Fixtures::make(QStringLiteral("phone_clip_rotate90.mov"),
        { QStringLiteral("-i"), Fixtures::phoneClipMov(), QStringLiteral("-c"), QStringLiteral("copy"),
            QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90") });
}

QByteArray subRip()
{
    // One cue, shown from 0.3 s to 1.9 s, with text on two lines.
    return "1\n00:00:00,300 --> 00:00:01,900\nLook before\nconverting\n\n";
}

// ffmpeg's own PSNR between picture `frame` of the converted movie and the
// still, over all planes; -1 when ffmpeg gave none.
double psnr(const QString &converted, int frame, const QString &still, QString *log)
{
    QProcess ffmpeg;
    // select takes picture number `frame` of the converted movie, and setpts=0 on both inputs
    // gives the two pictures the same timestamp so the psnr filter compares them. "-f null"
    // discards the output, leaving only the log.
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-i"), converted,
            QStringLiteral("-i"), still, QStringLiteral("-filter_complex"),
            QStringLiteral("[0:v]select='eq(n\\,%1)',setpts=0[disc];[1:v]setpts=0[still];[disc][still]psnr").arg(frame),
            QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-") });
    // The result of the wait is not checked. If ffmpeg has not finished, its log normally has no
    // average yet and the function returns -1.
    ffmpeg.waitForFinished(120000);
    *log = QString::fromUtf8(ffmpeg.readAllStandardError());
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("average:([0-9.]+|inf)")).match(*log);
    if (!match.hasMatch())
        return -1;
    // "inf" means the images are identical. It maps to 100 so that it still compares as a number
    // against kLeastPsnr.
    return match.captured(1) == QLatin1String("inf") ? 100.0 : match.captured(1).toDouble();
}

// Whether every pixel of the rows is black, as a player shows black.
bool rowsBlack(const QImage &image, int first, int count)
{
    // A pixel counts as black when its gray value is 24 or less, which allows for encoding noise
    // in the bars.
    for (int y = first; y < first + count; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 24)
                return false;
    return true;
}

bool setSettings(const QString &project, const QVariantMap &changes)
{
    const QString path = QDir(project).filePath(QStringLiteral("Kestrin.settings"));
    // The existing record is read and only the given keys are overwritten. An empty map writes the
    // same values back.
    QVariantMap settings = PropertyList::readFile(path).value.toMap();
    for (auto change = changes.cbegin(); change != changes.cend(); ++change)
        settings.insert(change.key(), change.value());
    return PropertyList::writeXmlFile(path, settings);
}

} // namespace

// The still kestrin-batch --picture makes against the same moment of the
// movie it converts, decoded by ffmpeg.
class TestBatchPicture : public QObject
{
    Q_OBJECT

private slots:
    void stillIsTheConvertedFrame_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::addColumn<QStringList>("format");
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<bool>("withSubtitles");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("frame");
        // Zero skips the band checks. For "16:9 on a 4:3 Video CD" the check covers 28 rows at
        // each edge.
        QTest::addColumn<int>("blackRows"); // above and below the picture

        const QStringList vcdNtsc { QStringLiteral("--vcd"), QStringLiteral("--ntsc") };
        const QStringList svcdPal { QStringLiteral("--svcd"), QStringLiteral("--pal") };
        const QStringList svcdNtsc { QStringLiteral("--svcd"), QStringLiteral("--ntsc") };
        const QVariantMap unchanged;
        // 16:9 in a 4:3 frame of 240 rows leaves 30 rows above and below.
        QTest::newRow("16:9 on a 4:3 Video CD")
            << Fixtures::h264AacMov() << vcdNtsc << unchanged << false << QSize(352, 240) << kNtscRate << 40 << 28;
        QTest::newRow("rotated phone clip, Super Video CD PAL")
            << rotatedPhoneClip() << svcdPal << unchanged << false << QSize(480, 576) << kPalRate << 60 << 0;
        QTest::newRow("subtitled, Super Video CD NTSC")
            << Fixtures::h264AacMp4() << svcdNtsc << unchanged << true << QSize(480, 480) << kNtscRate << 30 << 56;
        QTest::newRow("TV-safe and lightened, Video CD PAL")
            << Fixtures::h264AacMov() << QStringList { QStringLiteral("--vcd"), QStringLiteral("--pal") }
            << QVariantMap { { QStringLiteral("TVSafe"), qlonglong(1) }, { QStringLiteral("Lightness"), 60.0 } }
            << false << QSize(352, 288) << kPalRate << 20 << 40;
    }

    void stillIsTheConvertedFrame()
    {
        QFETCH(QString, movie);
        QFETCH(QStringList, format);
        QFETCH(QVariantMap, settings);
        QFETCH(bool, withSubtitles);
        QFETCH(QSize, size);
        QFETCH(double, rate);
        QFETCH(int, frame);
        QFETCH(int, blackRows);
        QVERIFY(!movie.isEmpty());
        QTemporaryDir work;
        // The copy is named "film" so that the converted movie is film.mpg and the subtitle file
        // film.srt sits beside the source.
        const QString source = work.filePath(QStringLiteral("film.") + QFileInfo(movie).suffix());
        QVERIFY(QFile::copy(movie, source));
        if (withSubtitles)
            QVERIFY(TestFiles::write(work.filePath(QStringLiteral("film.srt")), subRip()));
        const QString project = work.filePath(QStringLiteral("disc"));

        // --new-only creates the project without converting, so the settings can be changed before
        // --convert runs.
        QStringList making { QStringLiteral("--new"), project, QStringLiteral("--new-only"),
            QStringLiteral("--encoder"), QStringLiteral("ffmpeg") };
        if (withSubtitles)
            making << QStringLiteral("--subtitles");
        const BatchRun made = BatchRun::run(making + format + QStringList { source });
        QVERIFY2(made.exitCode == 0, qPrintable(made.messages));
        QVERIFY(setSettings(project, settings));
        const BatchRun converted = BatchRun::run({ QStringLiteral("--convert"), project });
        QVERIFY2(converted.exitCode == 0, qPrintable(converted.messages));

        // The middle of the frame's time: the still cannot be a neighbour.
        const QString still = work.filePath(QStringLiteral("still.png"));
        // Asks for the middle of the frame's time. For frame 40 at the NTSC rate, 40.5 / 29.97
        // gives "1.3514" seconds.
        const BatchRun looked = BatchRun::run({ QStringLiteral("--picture"), source, QStringLiteral("--at"),
            QString::number((frame + 0.5) / rate, 'f', 4), QStringLiteral("--out"), still, project });
        QVERIFY2(looked.exitCode == 0, qPrintable(looked.messages));

        const QImage image(still);
        QCOMPARE(image.size(), size);
        if (blackRows > 0) {
            QVERIFY(rowsBlack(image, 0, blackRows));
            QVERIFY(rowsBlack(image, image.height() - blackRows, blackRows));
            // A non-black middle row shows there is a picture between the bands, not just a black
            // frame.
            QVERIFY(!rowsBlack(image, image.height() / 2, 1));
        }
        QString log;
        const double measured = psnr(QDir(project).filePath(QStringLiteral("film.mpg")), frame, still, &log);
        // The failure message carries ffmpeg's log, so a -1 result (no PSNR in the output) can be
        // told apart from a low score.
        QVERIFY2(measured >= kLeastPsnr, qPrintable(QStringLiteral("PSNR %1 dB\n%2").arg(measured).arg(log)));
        qInfo("PSNR %.1f dB", measured);
    }
};

QTEST_GUILESS_MAIN(TestBatchPicture)
#include "tst_batchpicture.moc"
