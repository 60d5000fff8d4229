/*
 * Runs VideoConversion::convertVideo end to end on fixture movies and checks what it leaves on
 * disk. Each encode goes into a project folder whose name is full of shell metacharacters. ffprobe
 * then checks the stream's codec, size, rate and frame count, and the test confirms both hooks
 * fired and the private temp file is gone. The failure cases kill the mpeg2enc child mid-stream
 * (found through Linux /proc) or feed a movie with no picture, a missing folder or a text file.
 * Each then checks the outcome and that no output is left behind.
 */
#include "common/Fixtures.h"
#include "conversion/MovieFiles.h"
#include "movtoy4m/VideoConversion.h"
#include "platform/PrivateTempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// A project folder whose name a shell would mangle.
QString awkwardProject(const QTemporaryDir& root)
{
    // The single quote, double quotes, $HOME and backtick command would each be rewritten by a
    // shell, so a stream landing at exactly this path shows the path was passed without one.
    const QString folder = root.filePath(QStringLiteral("it's \"my\" $HOME `date` project"));
    QDir().mkpath(folder);
    return folder;
}

// Our own running child called `name`, or 0.
pid_t childNamed(const QString& name)
{
    // A children file lists only the children forked by that one thread, so every thread of this
    // process is scanned, not just the main one.
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        // Entries are space-separated and the list ends with a space, so the split yields an empty
        // last entry; the isEmpty check below skips it.
        for (const QByteArray& pid : children.readAll().split(' ')) {
            // comm holds the process name plus a newline, which trimmed() removes before
            // comparing.
            QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid.trimmed())));
            if (!pid.trimmed().isEmpty() && comm.open(QIODevice::ReadOnly)
                && comm.readAll().trimmed() == name.toLatin1())
                return pid_t(pid.trimmed().toInt());
        }
    }
    // Callers treat 0 as not found; aDeadEncoderFailsTheConversion asserts the pid is above 0.
    return 0;
}

int countFrames(const QString& stream)
{
    QProcess ffprobe;
    // -count_frames makes ffprobe decode every frame, and the writer options print just the bare
    // count.
    ffprobe.start(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
            QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"),
            QStringLiteral("default=noprint_wrappers=1:nokey=1"), stream });
    ffprobe.waitForFinished(60000);
    // If ffprobe is missing or times out, the output is empty and toInt() gives 0, which fails any
    // frame-count comparison.
    return ffprobe.readAllStandardOutput().trimmed().toInt();
}

} // namespace

class TestVideoEncode : public QObject {
    Q_OBJECT

private slots:
    void encodesDiscStreams_data()
    {
        QTest::addColumn<bool>("vcd");
        QTest::addColumn<bool>("pal");
        QTest::addColumn<bool>("interlaced");
        // Row 2 passes 0 here; its expected file name, codec and size differ from both VCD rows.
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<QString>("streamName");
        QTest::addColumn<QString>("codec");
        // ffprobe prints each entry on its own line, so width and height are expected as "W\nH".
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("rate");
        QTest::newRow("VCD NTSC") << true << false << false << 1152 << "h264_aac.m1v"
                                  << "mpeg1video"
                                  << "352\n240"
                                  << "30000/1001";
        QTest::newRow("SVCD PAL") << false << true << false << 0 << "h264_aac.m2v"
                                  << "mpeg2video"
                                  << "480\n576"
                                  << "25/1";
        // Asking for interlacing on VCD still gives MPEG-1 at 352x288 and 25 fps, the same as a
        // progressive PAL VCD.
        QTest::newRow("VCD PAL, interlaced asked") << true << true << true << 1150 << "h264_aac.m1v"
                                                   << "mpeg1video"
                                                   << "352\n288"
                                                   << "25/1";
    }

    void encodesDiscStreams()
    {
        QFETCH(bool, vcd);
        QFETCH(bool, pal);
        QFETCH(bool, interlaced);
        QFETCH(int, bitRate);
        QFETCH(QString, streamName);
        QFETCH(QString, codec);
        QFETCH(QString, size);
        QFETCH(QString, rate);
        QTemporaryDir root;
        const QString project = awkwardProject(root);
        VideoSettings settings;
        settings.formatVCD = vcd;
        settings.formatPAL = pal;
        settings.bitRate = bitRate;
        settings.interlaced = interlaced;
        bool waited = false;
        // Starts below any real percentage, so a progress hook that is never called fails the > 95
        // check.
        double lastProgress = -1;
        VideoConversion::Hooks hooks;
        hooks.waitForAudio = [&waited] { waited = true; };
        hooks.progress = [&lastProgress](double percent) { lastProgress = percent; };

        // The expected names tie the ending to the format: .m1v when vcd is set and .m2v when it
        // is not.
        const QString stream = MovieFiles::forMovie(Fixtures::h264AacMov(), project, vcd).video;
        QCOMPARE(QFileInfo(stream).fileName(), streamName);
        // The folder must exist first; aProjectFolderThatIsGoneFails shows convertVideo fails on a
        // missing folder.
        QVERIFY(QDir().mkpath(QFileInfo(stream).path()));
        const StepResult result = VideoConversion::convertVideo(Fixtures::h264AacMov(), stream, settings, hooks);
        QVERIFY2(result.succeeded(), qPrintable(result.reason));
        QVERIFY(waited);
        QVERIFY(lastProgress > 95);
        QCOMPARE(Fixtures::probe(stream, QStringLiteral("stream=codec_name")), codec);
        QCOMPARE(Fixtures::probe(stream, QStringLiteral("stream=width,height")), size);
        QCOMPARE(Fixtures::probe(stream, QStringLiteral("stream=r_frame_rate")), rate);
        // 2 s of movie, padded to the minimum.
        QCOMPARE(countFrames(stream), 180);
        // The intermediate file in the private temp dir must be removed once the conversion
        // succeeds.
        QVERIFY(!QFileInfo::exists(PrivateTempDir::filePath(QStringLiteral("KestrinMPGVideo"))));
    }

    // The encoder dying mid-stream ends the loop at once, reports why and
    // leaves no half stream behind.
    void aDeadEncoderFailsTheConversion()
    {
        QTemporaryDir root;
        const QString project = awkwardProject(root);
        bool killed = false;
        VideoConversion::Hooks hooks;
        hooks.progress = [&killed](double percent) {
            // The killed flag makes the kill happen once; a failed QVERIFY inside the lambda only
            // returns from the lambda, so QVERIFY(killed) afterwards catches that case too.
            if (!killed && percent > 10) {
                const pid_t encoder = childNamed(QStringLiteral("mpeg2enc"));
                QVERIFY(encoder > 0);
                // killed is set only when kill() succeeds, so the later check proves the encoder
                // really died.
                killed = ::kill(encoder, SIGKILL) == 0;
            }
        };
        VideoSettings settings;
        settings.formatPAL = true;
        settings.bitRate = 1152;
        // A 10 s source gives many progress calls past 10 percent, so the kill lands mid-stream.
        const QString stream = QDir(project).filePath(QStringLiteral("pal25_10s.m1v"));
        const StepResult result = VideoConversion::convertVideo(Fixtures::pal25Mp4(10), stream, settings, hooks);
        QVERIFY(killed);
        QCOMPARE(result.outcome, StepResult::Outcome::Failed);
        QVERIFY(!result.reason.isEmpty());
        // The partly written stream must be deleted along with the failure.
        QVERIFY(!QFile::exists(stream));
    }

    void moviesWithoutPictureMakeNoStream()
    {
        QTemporaryDir root;
        VideoConversion::Hooks hooks;
        const StepResult result = VideoConversion::convertVideo(
            Fixtures::soundOnlyM4a(), root.filePath(QStringLiteral("sound.m1v")), VideoSettings(), hooks);
        QCOMPARE(result.outcome, StepResult::Outcome::NoPicture);
        // Not even an empty stream file may be created for a movie without a picture.
        QVERIFY(QDir(root.path()).isEmpty());
    }

    void aProjectFolderThatIsGoneFails()
    {
        QTemporaryDir root;
        const QString gone = root.filePath(QStringLiteral("gone"));
        // The parent folder is never created, and the failure reason must name it.
        const StepResult result = VideoConversion::convertVideo(
            Fixtures::pal25Mp4(2), QDir(gone).filePath(QStringLiteral("pal25_2s.m1v")), VideoSettings(), {});
        QCOMPARE(result.outcome, StepResult::Outcome::Failed);
        QVERIFY(result.reason.contains(gone));
    }

    void aFileThatIsNoMovieFails()
    {
        QTemporaryDir root;
        const QString notAMovie = root.filePath(QStringLiteral("notes.mov"));
        QFile file(notAMovie);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("just some words\n");
        file.close();
        const StepResult result
            = VideoConversion::convertVideo(notAMovie, root.filePath(QStringLiteral("notes.m1v")), VideoSettings(), {});
        QCOMPARE(result.outcome, StepResult::Outcome::Failed);
        // The text file fails as a movie and leaves no stream.
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("notes.m1v"))));
    }
};

QTEST_GUILESS_MAIN(TestVideoEncode)
#include "tst_videoencode.moc"
