/*
 * Qt Test cases for audio preparation. They cover parsing bbdmux's progress lines and turning byte
 * counts into percents. They also cover extracting a movie's sound to WAV, encoding it to VCD MP2
 * and copying MPEG audio as is, plus the cases of no sound, a stop request and a failing encoder.
 * Most cases build MovieFiles and a WorkFolder in a temporary project, run one AudioPreparation
 * step with a ProgressLog hook, then check the outcome, the files left behind and the percents
 * reported. Some run bbdmux directly to pin down the output the parser relies on.
 */
#include "common/Fixtures.h"
#include "conversion/AudioPreparation.h"
#include "conversion/BbdmuxProgress.h"
#include "conversion/WorkFolder.h"
#include "platform/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// A project folder whose name a shell would mangle.
QString awkwardProject(const QTemporaryDir &root)
{
    // An apostrophe, double quotes, $HOME and backticks would each break quoting or be expanded if
    // the path ever went through a shell. Called twice with the same root, this gives the same
    // folder both times, and mkpath accepts an existing folder.
    const QString folder = root.filePath(QStringLiteral("it's \"my\" $HOME `date` project"));
    QDir().mkpath(folder);
    return folder;
}

void verifyVcdAudio(const QString &mp2)
{
    // The expected text is the four fields' values, one per line in the order asked: MP2, 44.1
    // kHz, two channels, 224 kbit/s.
    QCOMPARE(Fixtures::probe(mp2, QStringLiteral("stream=codec_name,sample_rate,channels,bit_rate")),
        QStringLiteral("mp2\n44100\n2\n224000"));
}

struct ProgressLog
{
    QList<int> percents;
    // The default of 101 never stops a step, since the percents top out at 100.
    int stopAt = 101; // answer Stop once this percentage is reached

    AudioPreparation::Progress hook()
    {
        // The lambda captures this, so the log must outlive the step that calls the hook.
        return [this](int percent) {
            percents << percent;
            // Every percent is logged before answering. Answering true asks the step to stop.
            return percent >= stopAt;
        };
    }
};

} // namespace

class TestAudioPreparation : public QObject
{
    Q_OBJECT

private slots:
    void leadingCount_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<quint64>("count");
        QTest::newRow("a number alone") << "4096" << quint64(4096);
        QTest::newRow("blanks, number, word") << "  \t4096 bytes" << quint64(4096);
        QTest::newRow("words only") << "copying audio 4096" << quint64(0);
        QTest::newRow("empty") << "" << quint64(0);
        // A leading minus sign is not a digit, so the count is 0.
        QTest::newRow("sign is no number") << "-12" << quint64(0);
        // Too many digits for 64 bits: the expected count is capped at 2^60 rather than wrapping
        // around.
        QTest::newRow("absurdly long") << "99999999999999999999999999" << (quint64(1) << 60);
    }

    void leadingCount()
    {
        QFETCH(QString, line);
        QFETCH(quint64, count);
        QCOMPARE(BbdmuxProgress::leadingCount(line), count);
    }

    void bbdmuxProgressAddsUp()
    {
        BbdmuxProgress progress(100000);
        // An input of 100000 bytes gives a hundredth of 1000, so 4096 bytes make 4 percent.
        QCOMPARE(progress.addLine(QStringLiteral("4096 bytes")), 4);
        // A line without a leading number adds nothing, and the last percent is repeated.
        QCOMPARE(progress.addLine(QStringLiteral("done")), 4);
        // The total is 4096 + 96000 = 100096, more than the input size, yet the percent stops at
        // 100.
        QCOMPARE(progress.addLine(QStringLiteral(" 96000")), 100);
        QCOMPARE(progress.total(), quint64(100096));
        // Fewer than 100 bytes of input: no hundredth to divide by.
        BbdmuxProgress tiny(99);
        QCOMPARE(tiny.addLine(QStringLiteral("99")), 0);
    }

    void sharePercent_data()
    {
        QTest::addColumn<quint64>("done");
        QTest::addColumn<quint64>("hundredth");
        QTest::addColumn<int>("percent");
        QTest::newRow("start") << quint64(0) << quint64(50) << 0;
        // 149 / 50 = 2.98, rounded down to 2.
        QTest::newRow("rounds down") << quint64(149) << quint64(50) << 2;
        QTest::newRow("whole") << quint64(5000) << quint64(50) << 100;
        // 5049 / 50 = 100.98: a leftover smaller than a hundredth still gives 100.
        QTest::newRow("the remainder past 100 parts") << quint64(5049) << quint64(50) << 100;
        // A hundredth of 0 gives 0 rather than a division by zero.
        QTest::newRow("no hundredth") << quint64(70) << quint64(0) << 0;
        // 6·2^32 bytes done out of 8·2^32: the hundredth is 343597383, and the done count holds 75
        // of them. This checks that values past 32 bits still work.
        QTest::newRow("beyond 4 GB") << (quint64(6) << 32) << (quint64(8) << 32) / 100 << 75;
    }

    void sharePercent()
    {
        QFETCH(quint64, done);
        QFETCH(quint64, hundredth);
        QFETCH(int, percent);
        QCOMPARE(AudioPreparation::sharePercent(done, hundredth), percent);
    }

    // Stereo and mono sound alike become VCD audio; the WAV goes.
    void exportsAndEncodes_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::newRow("AAC stereo 48 kHz") << Fixtures::h264AacMov();
        // Mono input must come out as two channels, just like stereo.
        QTest::newRow("PCM mono") << Fixtures::mjpegPcmAvi();
    }

    void exportsAndEncodes()
    {
        QFETCH(QString, movie);
        QTemporaryDir root;
        const MovieFiles files = MovieFiles::forMovie(movie, awkwardProject(root), true);
        const WorkFolder work(awkwardProject(root));
        ProgressLog extraction;
        QCOMPARE(
            AudioPreparation::extractAudio(movie, files, extraction.hook()).outcome, StepResult::Outcome::Succeeded);
        // A WAV header alone is 44 bytes, so anything larger means some sound was written.
        QVERIFY(QFileInfo(files.wav).size() > 44);
        QCOMPARE(extraction.percents.last(), 100);

        ProgressLog encoding;
        const StepResult encoded = AudioPreparation::convertAudio(files, encoding.hook());
        QVERIFY2(encoded.outcome == StepResult::Outcome::Succeeded, qPrintable(encoded.reason + encoded.output));
        // The encoding step removes the WAV it used.
        QVERIFY(!QFile::exists(files.wav));
        verifyVcdAudio(files.mp2);
        // More than one report, never falling, ending at 100: progress moved during the encode,
        // not only at its end.
        QVERIFY(encoding.percents.size() > 1);
        QVERIFY(std::is_sorted(encoding.percents.cbegin(), encoding.percents.cend()));
        QCOMPARE(encoding.percents.last(), 100);
    }

    void moviesWithoutSoundMakeNoAudioFiles_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::newRow("no sound track") << Fixtures::noSoundMp4();
        QTest::newRow("sound track disabled") << Fixtures::disabledSoundMov();
    }

    void moviesWithoutSoundMakeNoAudioFiles()
    {
        QFETCH(QString, movie);
        QTemporaryDir project;
        const MovieFiles files = MovieFiles::forMovie(movie, project.path(), true);
        const WorkFolder work(project.path());
        QCOMPARE(AudioPreparation::extractAudio(movie, files, {}).outcome, StepResult::Outcome::NoSound);
        QCOMPARE(AudioPreparation::convertAudio(files, {}).outcome, StepResult::Outcome::NoSound);
        // Neither step left a file in the work folder.
        QVERIFY(QDir(work.path()).isEmpty());
    }

    // Stop closes the pipe: the encoder finishes early with what it read,
    // and the WAV still goes.
    void stopEndsTheEncoderEarly()
    {
        QTemporaryDir project;
        const QString movie = Fixtures::h264AacMov();
        const MovieFiles files = MovieFiles::forMovie(movie, project.path(), true);
        const WorkFolder work(project.path());
        QCOMPARE(AudioPreparation::extractAudio(movie, files, {}).outcome, StepResult::Outcome::Succeeded);
        const qint64 wavSize = QFileInfo(files.wav).size();
        ProgressLog encoding;
        // stopAt 0 stops at the first report whatever its percent, so exactly one percent is
        // logged.
        encoding.stopAt = 0;
        QCOMPARE(AudioPreparation::convertAudio(files, encoding.hook()).outcome, StepResult::Outcome::Stopped);
        QCOMPARE(encoding.percents.size(), 1);
        QVERIFY(!QFile::exists(files.wav));
        // One block of a 2 s WAV is far less than its whole sound.
        const qint64 mp2Size = QFileInfo(files.mp2).size();
        QVERIFY(mp2Size > 0);
        QVERIFY(mp2Size < wavSize / 7 / 2);
    }

    // A WAV the encoder cannot read is a failure that says why, not an
    // empty or missing sound later.
    void encoderFailureIsReported()
    {
        QTemporaryDir project;
        // The movie path only names the work files. convertAudio() reads just the WAV written
        // below.
        const MovieFiles files = MovieFiles::forMovie(QStringLiteral("/movies/clip.mov"), project.path(), true);
        const WorkFolder work(project.path());
        QFile wav(files.wav);
        QVERIFY(wav.open(QIODevice::WriteOnly));
        // 10000 bytes of 'x' carry no WAV header, so the encoder cannot read them.
        wav.write(QByteArray(10000, 'x'));
        wav.close();
        const StepResult result = AudioPreparation::convertAudio(files, {});
        QCOMPARE(result.outcome, StepResult::Outcome::Failed);
        // The reason names the encoder and the tool's output is kept, so the failure says why.
        QVERIFY(result.reason.contains(QStringLiteral("mp2enc")));
        QVERIFY(!result.output.isEmpty());
        // The failed step leaves neither the WAV nor a partial MP2 behind.
        QVERIFY(QDir(work.path()).isEmpty());
    }

    // The audio of an MPEG file is copied byte for byte, not encoded again.
    void copiesMPEGAudio()
    {
        QTemporaryDir root;
        const QString movie = Fixtures::mpeg1Mp2Mpg();
        const MovieFiles files = MovieFiles::forMovie(movie, awkwardProject(root), true);
        const WorkFolder work(awkwardProject(root));
        ProgressLog extraction;
        QCOMPARE(AudioPreparation::extractMPEGAudio(movie, files, extraction.hook()).outcome,
            StepResult::Outcome::Succeeded);
        verifyVcdAudio(files.mp2);
        QVERIFY(!extraction.percents.isEmpty());
        QCOMPARE(extraction.percents.last(), 100);
        QVERIFY(std::is_sorted(extraction.percents.cbegin(), extraction.percents.cend()));
        const QString copy = root.filePath(QStringLiteral("copy.mp2"));
        // ffmpeg's stream copy of the same audio into an MP2 file is the reference, and the two
        // files must match byte for byte.
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
            { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), movie, QStringLiteral("-map"),
                QStringLiteral("0:a"), QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"),
                QStringLiteral("mp2"), copy });
        QVERIFY(ffmpeg.waitForFinished(60000));
        QFile ours(files.mp2);
        QFile theirs(copy);
        QVERIFY(ours.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly));
        QCOMPARE(ours.readAll(), theirs.readAll());
    }

    void mpegWithoutAudioGivesNoSound()
    {
        QTemporaryDir project;
        const QString movie = Fixtures::colourPhasesMpg();
        const MovieFiles files = MovieFiles::forMovie(movie, project.path(), true);
        const WorkFolder work(project.path());
        QCOMPARE(AudioPreparation::extractMPEGAudio(movie, files, {}).outcome, StepResult::Outcome::NoSound);
        QVERIFY(QDir(work.path()).isEmpty());
    }

    // bbdmux's lines count the input it has read, and add up to all of it,
    // however little of it is sound.
    void bbdmuxCountsTheInputItReads()
    {
        QTemporaryDir project;
        const QString output = project.filePath(QStringLiteral("out.mp2"));
        quint64 total = 0;
        int lines = 0;
        const ToolProcess::Result result = ToolProcess::run(QStringLiteral("bbdmux"),
            { Fixtures::mpeg1Mp2Mpg(), QStringLiteral("0xc0"), output }, [&](const QString &line) {
                total += BbdmuxProgress::leadingCount(line);
                ++lines;
            });
        QVERIFY2(result.succeeded(), qPrintable(result.error + result.output));
        // More than one line means progress arrives in steps, not only at the end.
        QVERIFY(lines > 1);
        // The leading counts sum to exactly the input file's size, which is the whole that
        // BbdmuxProgress is given to divide by.
        QCOMPARE(total, quint64(QFileInfo(Fixtures::mpeg1Mp2Mpg()).size()));
        QVERIFY(QFileInfo(output).size() > 0);
    }

    // A folder, and a playlist naming a program stream with MPEG audio that
    // bbdmux was not given.
    void bbdmuxRefusesWhatIsNoProgramStream_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("folder") << QDir::tempPath();
        QTest::newRow("HLS playlist") << Fixtures::hlsPlaylistMov();
    }

    void bbdmuxRefusesWhatIsNoProgramStream()
    {
        QFETCH(QString, input);
        QTemporaryDir project;
        const QString output = project.filePath(QStringLiteral("out.mp2"));
        const ToolProcess::Result result
            = ToolProcess::run(QStringLiteral("bbdmux"), { input, QStringLiteral("0xc0"), output });
        // Exit code 1 with something printed and no output file created.
        QCOMPARE(result.exitCode, 1);
        QVERIFY(!result.output.isEmpty());
        QVERIFY(!QFile::exists(output));
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestAudioPreparation)
#include "tst_audiopreparation.moc"
