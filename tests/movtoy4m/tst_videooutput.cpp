#include "common/Fixtures.h"
#include "movtoy4m/Mpeg2encVideoEncoder.h"
#include "movtoy4m/VideoOutput.h"
#include "platform/movie/Movie.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

// What a stream held: its header, one digest per frame record and the last
// record itself, without keeping hundreds of frames in memory.
struct Capture {
    QByteArray header;
    QList<QByteArray> digests;
    QByteArray lastRecord;

    VideoOutput::StreamWriter writer()
    {
        return [this](const char* data, qint64 size) {
            const QByteArray bytes(data, size);
            if (header.isEmpty()) {
                header = bytes;
            } else {
                digests << QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
                lastRecord = bytes;
            }
            return true;
        };
    }

    // Luma of row `row` of the last record.
    QByteArray lumaRow(int width, int row) const { return lastRecord.mid(6 + qsizetype(row) * width, width); }

    // One sample of the last record of frames `width` wide and `height`
    // high: luma at pixel (x, y), Cb and Cr at chroma sample (x, y).
    int luma(int width, int x, int y) const { return sampleAt(6 + qsizetype(y) * width + x); }
    int cb(int width, int height, int x, int y) const
    {
        return sampleAt(6 + qsizetype(width) * height + qsizetype(y) * (width / 2) + x);
    }
    int cr(int width, int height, int x, int y) const
    {
        return sampleAt(6 + qsizetype(width) * height * 5 / 4 + qsizetype(y) * (width / 2) + x);
    }

private:
    int sampleAt(qsizetype offset) const { return offset < lastRecord.size() ? uchar(lastRecord[offset]) : -1; }
};

struct Converted {
    StepResult result;
    Capture capture;
};

Converted writeStream(const QString& moviePath, int width, int height, int rate1, int rate2, int lightness = 0,
    const std::atomic_bool* stop = nullptr, QList<double>* progress = nullptr)
{
    Converted converted;
    const std::unique_ptr<Movie> movie = Movie::open(moviePath);
    if (!movie) {
        converted.result = StepResult::failure(QStringLiteral("no movie"));
        return converted;
    }
    VideoOutput output(*movie);
    output.setVCD(true, rate1 == 25, 1152, 100, lightness, false, false);
    output.setWidth(width, height, rate1, rate2, 4, 3);
    output.setStopFlag(stop);
    if (progress)
        output.setProgressHandler([progress](double percent) { *progress << percent; });
    converted.result = output.writeStream(converted.capture.writer());
    return converted;
}

bool allOf(const QByteArray& bytes, char value)
{
    return bytes.count(value) == bytes.size() && !bytes.isEmpty();
}

// Camcorder footage with its sound: 4 s of interlaced MPEG-2, top field first.
QString interlacedWithSound()
{
    return Fixtures::make(QStringLiteral("interlaced_sound.mpg"),
        { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc2=size=720x576:rate=50:duration=4"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=4"), QStringLiteral("-vf"),
            QStringLiteral("tinterlace=mode=interleave_top,setfield=tff"), QStringLiteral("-c:v"),
            QStringLiteral("mpeg2video"), QStringLiteral("-flags"), QStringLiteral("+ilme+ildct"),
            QStringLiteral("-top"), QStringLiteral("1"), QStringLiteral("-b:v"), QStringLiteral("6M"),
            QStringLiteral("-c:a"), QStringLiteral("mp2") });
}

// One second of one colour at `size` ("2x4000").
QString plainPicture(const QString& size)
{
    return Fixtures::make(QStringLiteral("plain_%1.mp4").arg(size),
        { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("color=c=red:size=%1:rate=10:duration=1").arg(size), QStringLiteral("-c:v"),
            QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p") });
}

// Two seconds of a moving test picture of 352x240 with 10:11 pixels: 4:3,
// so it fills an NTSC VCD's frame at its own size.
QString ntscVcdSizedPicture()
{
    return Fixtures::make(QStringLiteral("vcd_sized_352x240.mp4"),
        { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc2=size=352x240:rate=30000/1001:duration=2,setsar=10/11"), QStringLiteral("-c:v"),
            QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p") });
}

// One second of red at `size`, its samples in `matrix` ("bt709") and range
// ("tv", "pc"), and saying so.
QString redPicture(const QString& size, const QString& matrix, const QString& range)
{
    return Fixtures::make(QStringLiteral("red_%1_%2_%3.mp4").arg(size, matrix, range),
        { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("color=c=red:size=%1:rate=10:duration=1").arg(size), QStringLiteral("-vf"),
            QStringLiteral("scale=out_color_matrix=%1:out_range=%2").arg(matrix, range), QStringLiteral("-colorspace"),
            matrix == QLatin1String("bt601") ? QStringLiteral("smpte170m") : matrix, QStringLiteral("-color_range"), range, QStringLiteral("-c:v"), QStringLiteral("libx264"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p") });
}

// The last picture of `movie` as ffmpeg decodes it, in raw YUV 4:2:0.
QByteArray lastPictureDecodedByFfmpeg(const QString& movie, qsizetype pictureSize)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), movie,
            QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
            QStringLiteral("-") });
    ffmpeg.waitForFinished(60000);
    return ffmpeg.readAllStandardOutput().right(pictureSize);
}

int largestDifference(const QByteArray& a, const QByteArray& b)
{
    int largest = a.size() == b.size() ? 0 : 256;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(int(uchar(a[i])) - int(uchar(b[i]))));
    return largest;
}

} // namespace

class TestVideoOutput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VideoOutput::initialize(); }

    void writesTheStreamHeader()
    {
        const Converted pal = writeStream(Fixtures::pal25Mp4(2), 352, 288, 25, 1);
        QCOMPARE(pal.capture.header, QByteArray("YUV4MPEG2 W352 H288 F25:1 Ip A1:1\n"));
        const Converted ntsc = writeStream(Fixtures::pal25Mp4(2), 480, 480, 30000, 1001);
        QCOMPARE(ntsc.capture.header, QByteArray("YUV4MPEG2 W480 H480 F30000:1001 Ip A1:1\n"));
        QCOMPARE(ntsc.capture.lastRecord.size(), 6 + 480 * 480 * 3 / 2);
        QVERIFY(ntsc.capture.lastRecord.startsWith("FRAME\n"));
    }

    void padsShortMoviesToTheMinimum_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("records");
        QTest::newRow("2 s: 50 frames and 130 copies") << 2 << 50 << 180;
        QTest::newRow("10 s: not padded") << 10 << 250 << 250;
    }

    void padsShortMoviesToTheMinimum()
    {
        QFETCH(int, seconds);
        QFETCH(int, frames);
        QFETCH(int, records);
        const Converted converted = writeStream(Fixtures::pal25Mp4(seconds), 352, 288, 25, 1);
        QVERIFY2(converted.result.succeeded(), qPrintable(converted.result.reason));
        const QList<QByteArray>& digests = converted.capture.digests;
        QCOMPARE(digests.size(), records);
        // The moving picture differs frame by frame; the padding repeats the last.
        QVERIFY(digests.at(frames - 2) != digests.at(frames - 1));
        for (int i = frames; i < records; ++i)
            QCOMPARE(digests.at(i), digests.at(frames - 1));
    }

    void aMovieOfZeroDurationGivesBlackFrames()
    {
        const std::unique_ptr<Movie> movie = Movie::open(Fixtures::zeroDurationMp4());
        QVERIFY(movie);
        QCOMPARE(movie->duration(), 0);
        const Converted converted = writeStream(Fixtures::zeroDurationMp4(), 352, 240, 30000, 1001);
        QVERIFY2(converted.result.succeeded(), qPrintable(converted.result.reason));
        QCOMPARE(converted.capture.digests.size(), 180);
        QCOMPARE(converted.capture.digests.count(converted.capture.digests.first()), 180);
        const QByteArray& record = converted.capture.lastRecord;
        QVERIFY(allOf(record.mid(6, 352 * 240), 16));
        QVERIFY(allOf(record.mid(6 + 352 * 240), char(128)));
    }

    // A picture that ends more than a second and more than 5 % before the
    // movie's stated end or its sound's fails the movie, as soon as its end
    // is known, instead of passing with its last picture held or with the
    // movie cut short. Smaller gaps are what encoders and phones leave.
    void aPictureThatEndsEarlyFailsTheMovie_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("framesAtMost"); // written before the failure; 0: not counted
        QTest::newRow("2 s of picture, 10 s of sound")
            << Fixtures::soundOutlastingPicture(QStringLiteral("2"), QStringLiteral("10")) << true << 70;
        QTest::newRow("20 s of picture, 21.5 s of sound")
            << Fixtures::soundOutlastingPicture(QStringLiteral("20"), QStringLiteral("21.5")) << true << 0;
        QTest::newRow("cut at 40 % of 20 s") << Fixtures::truncatedMp4(40, 20) << true << 0;
        QTest::newRow("4 s of picture, 4.7 s of sound")
            << Fixtures::soundOutlastingPicture(QStringLiteral("4"), QStringLiteral("4.7")) << false << 0;
        QTest::newRow("40 s of picture, 41.5 s of sound")
            << Fixtures::soundOutlastingPicture(QStringLiteral("40"), QStringLiteral("41.5")) << false << 0;
        QTest::newRow("phone clip") << Fixtures::phoneClipMov() << false << 0;
        QTest::newRow("interlaced") << interlacedWithSound() << false << 0;
    }

    void aPictureThatEndsEarlyFailsTheMovie()
    {
        QFETCH(QString, movie);
        QFETCH(bool, fails);
        QFETCH(int, framesAtMost);
        QVERIFY(!movie.isEmpty());
        const Converted converted = writeStream(movie, 352, 240, 30000, 1001);
        QCOMPARE(converted.result.outcome, fails ? StepResult::Outcome::Failed : StepResult::Outcome::Succeeded);
        QVERIFY2(converted.result.reason.contains(QStringLiteral("ends after")) == fails,
            qPrintable(converted.result.reason));
        if (framesAtMost > 0)
            QVERIFY2(converted.capture.digests.size() <= framesAtMost,
                qPrintable(QString::number(converted.capture.digests.size())));
    }

    // A picture so narrow (or so flat) that it is not one pixel wide on the
    // disc is refused by what it is, not as a picture that does not decode;
    // one just wide enough is converted.
    void narrowPicturesAreConvertedOrRefusedAsTooSmall_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("refused");
        QTest::newRow("2x4000") << "2x4000" << true;
        QTest::newRow("4000x2") << "4000x2" << true;
        QTest::newRow("16x4000") << "16x4000" << false;
    }

    void narrowPicturesAreConvertedOrRefusedAsTooSmall()
    {
        QFETCH(QString, size);
        QFETCH(bool, refused);
        const QString movie = plainPicture(size);
        QVERIFY(!movie.isEmpty());
        const Converted converted = writeStream(movie, 352, 240, 30000, 1001);
        QCOMPARE(converted.result.outcome, refused ? StepResult::Outcome::Failed : StepResult::Outcome::Succeeded);
        QVERIFY2(converted.result.reason.contains(QStringLiteral("too small to place on the disc")) == refused,
            qPrintable(converted.result.reason));
        QCOMPARE(converted.capture.digests.isEmpty(), refused);
    }

    // A 16:9 movie on NTSC VCD lies in rows 30 to 209; the bars stay black
    // whatever the lightening does to the picture. (The movie's own white
    // decodes to 253-255, hence the tolerance.)
    void letterboxesAndLightens_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<int>("lightness");
        QTest::addColumn<int>("pictureLuma");
        QTest::newRow("white") << "white" << 0 << 235;
        QTest::newRow("black") << "black" << 0 << 16;
        QTest::newRow("lightness 1 is none") << "black" << 1 << 16;
        QTest::newRow("lightness 2 lightens") << "black" << 2 << 17;
        QTest::newRow("lightness 128 half") << "black" << 128 << 125;
        QTest::newRow("lightness 255 white") << "black" << 255 << 235;
        QTest::newRow("lightness 256 wraps to none") << "black" << 256 << 16;
        QTest::newRow("white stays white") << "white" << 128 << 235;
    }

    void letterboxesAndLightens()
    {
        QFETCH(QString, colour);
        QFETCH(int, lightness);
        QFETCH(int, pictureLuma);
        const Converted converted = writeStream(Fixtures::plainColourMp4(colour), 352, 240, 30000, 1001, lightness);
        QVERIFY2(converted.result.succeeded(), qPrintable(converted.result.reason));
        const Capture& capture = converted.capture;
        for (int row : { 0, 29, 210, 239 })
            QVERIFY2(allOf(capture.lumaRow(352, row), 16), qPrintable(QStringLiteral("bar row %1").arg(row)));
        for (int row : { 31, 120, 208 }) {
            const QByteArray luma = capture.lumaRow(352, row);
            for (char sample : luma)
                QVERIFY2(qAbs(int(uchar(sample)) - pictureLuma) <= 2,
                    qPrintable(QStringLiteral("row %1 has %2").arg(row).arg(int(uchar(sample)))));
        }
    }

    // Without lightness or subtitles the picture goes from the decoder to
    // the frame with no detour through RGB: at the frame's own size it holds
    // exactly what FFmpeg decodes.
    void aPictureAtTheFramesSizeKeepsItsSamples()
    {
        const QString movie = ntscVcdSizedPicture();
        const Converted converted = writeStream(movie, 352, 240, 30000, 1001);
        QVERIFY2(converted.result.succeeded(), qPrintable(converted.result.reason));
        const qsizetype pictureSize = 352 * 240 * 3 / 2;
        const QByteArray decoded = lastPictureDecodedByFfmpeg(movie, pictureSize);
        QCOMPARE(decoded.size(), pictureSize);
        QCOMPARE(largestDifference(converted.capture.lastRecord.mid(6), decoded), 0);
    }

    // Red reaches the disc as BT.601 video-range red (Y 81, Cb 90, Cr 240)
    // whatever colours the movie's samples use.
    void coloursBecomeTheDiscsColours_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::newRow("BT.601 video range") << redPicture(QStringLiteral("640x480"), QStringLiteral("bt601"),
            QStringLiteral("tv"));
        QTest::newRow("BT.709 video range, high definition")
            << redPicture(QStringLiteral("1280x720"), QStringLiteral("bt709"), QStringLiteral("tv"));
        QTest::newRow("BT.601 full range") << redPicture(QStringLiteral("640x480"), QStringLiteral("bt601"),
            QStringLiteral("pc"));
    }

    void coloursBecomeTheDiscsColours()
    {
        QFETCH(QString, movie);
        const Converted converted = writeStream(movie, 352, 240, 30000, 1001);
        QVERIFY2(converted.result.succeeded(), qPrintable(converted.result.reason));
        const Capture& capture = converted.capture;
        const int y = capture.luma(352, 176, 120);
        const int cb = capture.cb(352, 240, 88, 60);
        const int cr = capture.cr(352, 240, 88, 60);
        const QString found = QStringLiteral("Y %1, Cb %2, Cr %3").arg(y).arg(cb).arg(cr);
        QVERIFY2(std::abs(y - 81) <= 2 && std::abs(cb - 90) <= 2 && std::abs(cr - 240) <= 2, qPrintable(found));
    }

    // A red picture whose placement starts or ends on an odd row or column
    // stays exactly there: black up to its edge, red from it, and the chroma
    // sample it shares with the black in between the two.
    void oddEdgesStayWhereTheyArePlaced_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("2.35:1, rows 51 to 186") << "940x400" << QRect(0, 51, 352, 136);
        QTest::newRow("3:4, columns 77 to 274") << "360x480" << QRect(77, 0, 198, 240);
    }

    void oddEdgesStayWhereTheyArePlaced()
    {
        QFETCH(QString, size);
        QFETCH(QRect, placed);
        const QString movie = plainPicture(size);
        QVERIFY(!movie.isEmpty());
        const Converted converted = writeStream(movie, 352, 240, 30000, 1001);
        QVERIFY2(converted.result.succeeded(), qPrintable(converted.result.reason));
        const Capture& capture = converted.capture;
        const QPoint centre = placed.center();
        const bool rows = placed.top() > 0;
        const int before = rows ? placed.top() - 1 : placed.left() - 1;
        const int after = rows ? placed.bottom() + 1 : placed.right() + 1;
        const auto luma = [&](int line) {
            return rows ? capture.luma(352, centre.x(), line) : capture.luma(352, line, centre.y());
        };
        const auto cr = [&](int line) {
            return rows ? capture.cr(352, 240, centre.x() / 2, line / 2)
                        : capture.cr(352, 240, line / 2, centre.y() / 2);
        };
        const QString found = QStringLiteral("luma %1 | %2 ... %3 | %4, Cr %5 ... %6")
                                  .arg(luma(before))
                                  .arg(luma(before + 1))
                                  .arg(luma(after - 1))
                                  .arg(luma(after))
                                  .arg(cr(before + 1))
                                  .arg(cr(after - 1));
        QVERIFY2(luma(before) == 16 && luma(after) == 16, qPrintable(found));
        QVERIFY2(std::abs(luma(before + 1) - 81) <= 3 && std::abs(luma(after - 1) - 81) <= 3, qPrintable(found));
        // Both edges are odd: each shares its chroma sample with one black line.
        QVERIFY2(cr(before + 1) > 150 && cr(before + 1) < 220, qPrintable(found));
        QVERIFY2(cr(after - 1) > 150 && cr(after - 1) < 220, qPrintable(found));
    }

    // A stopped stream is thrown away, so it is not padded: padding would
    // only keep Stop waiting on the encoder.
    void stopEndsAfterTheCurrentFrameWithoutPadding()
    {
        const std::atomic_bool stop { true };
        QList<double> progress;
        const Converted converted = writeStream(Fixtures::pal25Mp4(10), 352, 288, 25, 1, 0, &stop, &progress);
        QCOMPARE(converted.result.outcome, StepResult::Outcome::Stopped);
        QCOMPARE(progress.size(), 1);
        QCOMPARE(converted.capture.digests.size(), 1);
    }

    void reportsRisingProgress()
    {
        QList<double> progress;
        const Converted converted = writeStream(Fixtures::pal25Mp4(2), 352, 288, 25, 1, 0, nullptr, &progress);
        QVERIFY(converted.result.succeeded());
        QCOMPARE(progress.size(), 50);
        QCOMPARE(progress.first(), 0.0);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QVERIFY(progress.last() > 95 && progress.last() <= 100);
    }

    // Sizes no buffer can be made for fail before the encoder is started, and
    // leave no output file behind.
    void framesThatCannotBeMadeFailVisibly_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("rate1");
        QTest::newRow("empty") << QSize(0, 0) << 25;
        QTest::newRow("odd height") << QSize(352, 239) << 25;
        QTest::newRow("odd width") << QSize(351, 240) << 25;
        QTest::newRow("huge") << QSize(100000, 100000) << 25;
        QTest::newRow("no frame rate") << QSize(352, 288) << 0;
    }

    void framesThatCannotBeMadeFailVisibly()
    {
        QFETCH(QSize, size);
        QFETCH(int, rate1);
        const std::unique_ptr<Movie> movie = Movie::open(Fixtures::pal25Mp4(2));
        QVERIFY(movie);
        VideoOutput output(*movie);
        output.setVCD(true, true, 1152, 100, 0, false, false);
        QVERIFY(!output.setWidth(size.width(), size.height(), rate1, 1, 4, 3));
        Capture capture;
        QCOMPARE(output.writeStream(capture.writer()).outcome, StepResult::Outcome::Failed);
        QVERIFY(capture.header.isEmpty());

        QTemporaryDir folder;
        const QString stream = folder.filePath(QStringLiteral("clip.m1v"));
        QVERIFY(output.setDstFile(stream));
        Mpeg2encVideoEncoder encoder(VideoSettings {});
        const StepResult result = output.convert(encoder);
        QCOMPARE(result.outcome, StepResult::Outcome::Failed);
        QVERIFY(!result.reason.isEmpty());
        QVERIFY(!QFile::exists(stream));
    }
};

QTEST_GUILESS_MAIN(TestVideoOutput)
#include "tst_videooutput.moc"
