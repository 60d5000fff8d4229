/*
 * Tests cutting converted streams into pieces for separate discs. Video is cut by each encoder
 * engine's cutVideo at a frame number, and sound by StreamCut::cutSound at instants in seconds.
 * The whole streams are made by ffmpeg through Fixtures::make. The pieces are then checked against
 * the whole stream by ffmpeg's frame checksums for video and by packet counts for sound. A clean
 * cut must hold every frame once and in order. A refused cut must give a reason naming the frame
 * and leave no piece file behind.
 */
#include "common/Fixtures.h"
#include "conversion/EncoderEngine.h"
#include "conversion/StreamCut.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ConversionSettings::Encoder)

namespace {

using Encoder = ConversionSettings::Encoder;

// Five seconds of MPEG-1 video at 25 frames a second, groups of 15 pictures
// with B-frames, and a key frame forced at frame 40: closed groups or open
// ones, as a disc's encoder makes them, kept as that engine keeps them: a
// bare elementary stream from mpeg2enc, coded pictures with their times in
// a NUT file from FFmpeg's encoder.
QString videoStream(bool closed, Encoder encoder)
{
    // 5 s at 25 frames a second is 125 frames. Groups of 15 with 2 B-frames, and a key frame
    // forced at frame 40 so a cut there is possible.
    QStringList arguments { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc2=size=176x144:rate=25:duration=5"), QStringLiteral("-c:v"),
        QStringLiteral("mpeg1video"), QStringLiteral("-g"), QStringLiteral("15"), QStringLiteral("-bf"),
        QStringLiteral("2"), QStringLiteral("-force_key_frames"), QStringLiteral("expr:eq(n,40)") };
    // +cgop closes every group. The very high scene-change threshold keeps ffmpeg from adding key
    // frames of its own, so group starts stay where the settings put them.
    if (closed)
        arguments << QStringLiteral("-flags") << QStringLiteral("+cgop") << QStringLiteral("-sc_threshold")
                  << QStringLiteral("1000000000");
    // The FFmpeg engine works on NUT files and the mpeg2enc engine on a bare MPEG-1 video stream,
    // so each engine gets its own kind of input.
    const bool nut = encoder == Encoder::Ffmpeg;
    arguments << QStringLiteral("-f") << (nut ? QStringLiteral("nut") : QStringLiteral("mpeg1video"));
    // The name carries both the group kind and the container, so the four variants are four
    // distinct files.
    return Fixtures::make(QStringLiteral("cut_%1.%2")
                              .arg(closed ? QStringLiteral("closed") : QStringLiteral("open"),
                                  nut ? QStringLiteral("nut") : QStringLiteral("m1v")),
        arguments);
}

// Builds settings in which only the encoder is chosen, makes that engine and cuts at one frame
// into the given pieces. It returns false and fills error when the cut is refused.
bool cutVideo(Encoder encoder, const QString &path, int frame, const QStringList &pieces, QString *error)
{
    ConversionSettings settings;
    settings.encoder = encoder;
    return EncoderEngine::make(settings)->cutVideo(path, { frame }, pieces, error);
}

QStringList videoPieces(const QTemporaryDir &work, Encoder encoder)
{
    // The pieces take the extension of the engine's own container, matching videoStream.
    const QString extension = encoder == Encoder::Ffmpeg ? QStringLiteral(".nut") : QStringLiteral(".m1v");
    return { work.filePath(QStringLiteral("one") + extension), work.filePath(QStringLiteral("two") + extension) };
}

QString soundStream()
{
    // 5 s of a 440 Hz tone, stereo at 44.1 kHz, coded as MP2 at 224 kbit/s.
    return Fixtures::make(QStringLiteral("cut_sound.mp2"),
        { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=f=440:r=44100:d=5"), QStringLiteral("-ac"), QStringLiteral("2"),
            QStringLiteral("-c:a"), QStringLiteral("mp2"), QStringLiteral("-b:a"), QStringLiteral("224k"),
            QStringLiteral("-f"), QStringLiteral("mp2") });
}

// The decoded frames' checksums, one a line.
QStringList frameSums(const QString &file)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file, QStringLiteral("-f"),
            QStringLiteral("framemd5"), QStringLiteral("-") });
    // On a timeout or a nonzero exit it returns a one-line message instead of an empty list. An
    // empty result could otherwise equal another empty result and pass a comparison.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return { QStringLiteral("ffmpeg failed on ") + file };
    QStringList sums;
    for (const QString &line : QString::fromLatin1(ffmpeg.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1Char('#')) && !line.trimmed().isEmpty())
            sums.append(line.section(QLatin1Char(','), -1).trimmed());
    return sums;
}

int packetCount(const QString &file)
{
    // Counts the packets of the first audio stream, which these tests compare as MP2 frames.
    return int(Fixtures::packetCount(file, QStringLiteral("a:0")));
}

} // namespace

// Cutting converted streams between two discs, checked by decoding them
// with ffmpeg.
class TestStreamCut : public QObject
{
    Q_OBJECT

private slots:
    void aClosedGroupCutsCleanly_data()
    {
        QTest::addColumn<Encoder>("encoder");
        QTest::newRow("mpeg2enc") << Encoder::Mpeg2enc;
        QTest::newRow("FFmpeg") << Encoder::Ffmpeg;
    }

    // The pieces hold every frame once, in order: decoded, they are the
    // frames of the whole stream.
    void aClosedGroupCutsCleanly()
    {
        QFETCH(Encoder, encoder);
        const QString whole = videoStream(true, encoder);
        QVERIFY(!whole.isEmpty());
        QTemporaryDir work;
        const QStringList pieces = videoPieces(work, encoder);
        QString error;
        QVERIFY2(cutVideo(encoder, whole, 40, pieces, &error), qPrintable(error));
        const QStringList first = frameSums(pieces.at(0));
        const QStringList second = frameSums(pieces.at(1));
        // A cut at frame 40 puts frames 0 to 39 in the first piece.
        QCOMPARE(first.size(), 40);
        // Joined, the pieces' checksums equal the whole stream's, so no frame was lost, repeated
        // or reordered across the cut.
        QCOMPARE(first + second, frameSums(whole));
    }

    void aCutWithoutItsGroupIsRefused_data()
    {
        QTest::addColumn<Encoder>("encoder");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("frame");
        QTest::addColumn<QString>("because");
        for (const auto &[engine, encoder] : { std::pair { "mpeg2enc", Encoder::Mpeg2enc },
                 std::pair { "FFmpeg", Encoder::Ffmpeg } }) {
            // Frame 40 starts a group here, but an open one, whose B-frames reach back into the
            // previous group, so the cut is refused.
            QTest::addRow("%s, open group", engine)
                << encoder << false << 40 << "no closed group of pictures at frame 40";
            // Frame 41 lies inside a closed group and 500 lies past the 125 frames, each refused
            // with its own reason.
            QTest::addRow("%s, inside a group", engine)
                << encoder << true << 41 << "no closed group of pictures at frame 41";
            QTest::addRow("%s, past the end", engine) << encoder << true << 500 << "ends before frame 500";
        }
    }

    void aCutWithoutItsGroupIsRefused()
    {
        QFETCH(Encoder, encoder);
        QFETCH(bool, closed);
        QFETCH(int, frame);
        QFETCH(QString, because);
        const QString whole = videoStream(closed, encoder);
        QVERIFY(!whole.isEmpty());
        QTemporaryDir work;
        const QStringList pieces = videoPieces(work, encoder);
        QString error;
        QVERIFY(!cutVideo(encoder, whole, frame, pieces, &error));
        QVERIFY2(error.contains(because), qPrintable(error));
        // A refused cut leaves neither piece on disk.
        for (const QString &piece : pieces)
            QVERIFY2(!QFile::exists(piece), qPrintable(piece));
    }

    // At 44.1 kHz an MP2 frame lasts 26 ms: the sound is cut at the frame
    // whose start is nearest the instant, and no frame is lost.
    void theSoundIsCutAtTheNearestFrame_data()
    {
        QTest::addColumn<QList<double>>("seconds");
        QTest::addColumn<QList<int>>("frames");
        // An MP2 frame is 1152 samples, 1152 / 44100 ≈ 0.0261 s. 1.6 s is about 61.25 frames, so
        // the first piece holds 61. For two cuts, 1.0 s ≈ 38.3 gives 38, and 3.0 s ≈ 114.8 gives
        // 115, so the middle piece holds 115 − 38 = 77.
        QTest::newRow("one cut") << QList<double> { 1.6 } << QList<int> { 61 };
        QTest::newRow("two cuts") << QList<double> { 1.0, 3.0 } << QList<int> { 38, 77 };
    }

    void theSoundIsCutAtTheNearestFrame()
    {
        QFETCH(QList<double>, seconds);
        QFETCH(QList<int>, frames);
        const QString whole = soundStream();
        QVERIFY(!whole.isEmpty());
        QTemporaryDir work;
        QStringList pieces;
        // N cut instants give N + 1 pieces, hence the <=.
        for (int i = 0; i <= seconds.size(); ++i)
            pieces.append(work.filePath(QStringLiteral("piece%1.mp2").arg(i)));
        QString error;
        QVERIFY2(StreamCut::cutSound(whole, seconds, pieces, &error), qPrintable(error));
        int total = 0;
        for (int i = 0; i < pieces.size(); ++i) {
            const int count = packetCount(pieces.at(i));
            // The last piece has no expected count of its own: it is checked only through the
            // total.
            if (i < frames.size())
                QCOMPARE(count, frames.at(i));
            total += count;
        }
        // All pieces together hold exactly the packets of the whole stream.
        QCOMPARE(total, packetCount(whole));
    }
};

QTEST_GUILESS_MAIN(TestStreamCut)
#include "tst_streamcut.moc"
