/*
 * Checks the multiplexing step that joins a converted picture stream and sound stream into one
 * MPEG program stream. It covers the format code picked from disc type, generic flag and bit rate,
 * the mplex arguments built from that code, and what combine leaves on disk. The data rows of
 * formatCode_data feed formatCode one at a time. The two combine tests write filler streams and an
 * older base.mpg into a temporary project. They then check that the work folder ends empty, that
 * the older file is unchanged and that no link is left.
 */
#include "common/TestFiles.h"
#include "conversion/ConversionSettings.h"
#include "conversion/Multiplexer.h"
#include "conversion/WorkFolder.h"
#include "platform/PrivateTempDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reports whether none of the three link names that combine uses is still a symbolic link in the
// private temporary folder. It returns false at the first one that is.
bool noLinksLeft()
{
    for (const char *name : { Multiplexer::kVideoLink, Multiplexer::kAudioLink, Multiplexer::kOutputLink })
        if (QFileInfo(PrivateTempDir::filePath(QString::fromLatin1(name))).isSymLink())
            return false;
    return true;
}

} // namespace

class TestMultiplexer : public QObject
{
    Q_OBJECT

private slots:
    void formatCode_data()
    {
        QTest::addColumn<bool>("vcd");
        QTest::addColumn<bool>("generic");
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<int>("code");
        QTest::newRow("VCD generic") << true << true << 1152 << 0;
        QTest::newRow("VCD standard rate") << true << false << 1152 << 1;
        // Only the exact VCD rate 1152 gives code 1: 1150 with VCD and no generic flag gives 2,
        // like any other VCD rate.
        QTest::newRow("VCD at 1150 is not the standard rate here") << true << false << 1150 << 2;
        QTest::newRow("SVCD generic") << false << true << 2500 << 3;
        QTest::newRow("SVCD standard rate") << false << false << 2500 << 4;
        // For SVCD the standard rate is 2500 (code 4). 2000, or any other rate, gives 5.
        QTest::newRow("SVCD other rate") << false << false << 2000 << 5;
    }

    void formatCode()
    {
        QFETCH(bool, vcd);
        QFETCH(bool, generic);
        QFETCH(int, bitRate);
        QFETCH(int, code);
        QCOMPARE(Multiplexer::formatCode(vcd, generic, bitRate), code);
    }

    // An empty bit rate is encoded at 2500 kbit/s, and multiplexed so.
    void settingsUseTheRateTheEncoderGot()
    {
        ConversionSettings settings;
        settings.video.formatVCD = false;
        // A rate of 0 counts as 2500. For SVCD that is the standard rate, so code 4. For VCD it is
        // not 1152, so code 2. The generic flag then gives 0 whatever the rate.
        settings.video.bitRate = 0;
        QCOMPARE(settings.multiplexFormat(), 4);
        settings.video.formatVCD = true;
        QCOMPARE(settings.multiplexFormat(), 2);
        settings.genericMPEG = true;
        QCOMPARE(settings.multiplexFormat(), 0);
    }

    void arguments()
    {
        // The expected command line for format code 4: the code follows -f, OUT follows -o and the
        // video path comes last. The audio path is appended only when one is given.
        const QString common = QStringLiteral("-v 0 -V -f 4 -S 9999 -M -O 0 -b 92 -o OUT VIDEO");
        QCOMPARE(Multiplexer::arguments(4, QStringLiteral("OUT"), QStringLiteral("VIDEO"), QStringLiteral("AUDIO"))
                     .join(QLatin1Char(' ')),
            common + QStringLiteral(" AUDIO"));
        QCOMPARE(
            Multiplexer::arguments(4, QStringLiteral("OUT"), QStringLiteral("VIDEO")).join(QLatin1Char(' ')), common);
    }

    // mplex refusing its input is a failure that says why, and nothing of
    // this attempt stays behind: neither a part, nor its inputs, nor the
    // links. The base.mpg of an older conversion stays whole.
    void aFailedMultiplexingLeavesNothing()
    {
        QTemporaryDir project;
        const MovieFiles files = MovieFiles::forMovie(QStringLiteral("/movies/clip.mov"), project.path(), true);
        const WorkFolder work(project.path());
        // These are filler bytes and not real streams, so mplex refuses them and produces the
        // failure under test.
        QVERIFY(TestFiles::write(files.video, QByteArray(20000, 'v')));
        QVERIFY(TestFiles::write(files.mp2, QByteArray(20000, 'a')));
        QVERIFY(TestFiles::write(files.wav, QByteArray(100, 'w')));
        // A base.mpg from an earlier run, with known bytes, to prove a failed attempt does not
        // replace or truncate it.
        QVERIFY(TestFiles::write(files.mpg, QByteArray("an older conversion")));
        // The stop flag stays false, so combine runs until mplex itself fails.
        const std::atomic_bool stop = false;
        const StepResult result = Multiplexer::combine(files, 1, &stop);
        QCOMPARE(result.outcome, StepResult::Outcome::Failed);
        QVERIFY(result.reason.contains(QStringLiteral("clip.mpg")));
        // The result keeps what mplex printed, besides the reason that names the movie's mpg.
        QVERIFY(!result.output.isEmpty());
        QVERIFY(QDir(work.path()).isEmpty());
        QCOMPARE(TestFiles::read(files.mpg), QByteArray("an older conversion"));
        QVERIFY(noLinksLeft());
    }

    void afterStopNothingIsMultiplexed()
    {
        QTemporaryDir project;
        const MovieFiles files = MovieFiles::forMovie(QStringLiteral("/movies/clip.mov"), project.path(), false);
        const WorkFolder work(project.path());
        // When the third argument is false the picture stream is an .m2v file.
        QCOMPARE(QFileInfo(files.video).suffix(), QStringLiteral("m2v"));
        QVERIFY(TestFiles::write(files.video, QByteArray(20000, 'v')));
        QVERIFY(TestFiles::write(files.mp2, QByteArray(20000, 'a')));
        QVERIFY(TestFiles::write(files.mpg, QByteArray("an older conversion")));
        // The stop flag is already set, so combine must report Stopped without writing into the
        // work folder.
        const std::atomic_bool stop = true;
        QCOMPARE(Multiplexer::combine(files, 4, &stop).outcome, StepResult::Outcome::Stopped);
        QVERIFY(QDir(work.path()).isEmpty());
        QCOMPARE(TestFiles::read(files.mpg), QByteArray("an older conversion"));
    }
};

QTEST_GUILESS_MAIN(TestMultiplexer)
#include "tst_multiplexer.moc"
