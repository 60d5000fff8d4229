#include "authoring/ImageJob.h"
#include "common/Fixtures.h"
#include "common/StandInProgram.h"
#include "common/TestProject.h"
#include "conversion/AudioPreparation.h"
#include "conversion/ConversionJob.h"
#include "conversion/WorkFolder.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Stop reaches a hung program within a few seconds: terminated, then
// killed. Generous for a loaded machine, far below "never".
constexpr int kEndsWithinMs = 30000;

ConversionSettings vcdNTSC()
{
    ConversionSettings settings;
    settings.video.formatVCD = true;
    settings.video.bitRate = 1152;
    return settings;
}

} // namespace

// Every program a job starts can be stopped: a stand-in that hangs (and
// ignores SIGTERM), found first on PATH, is ended soon after Stop.
class TestHungPrograms : public QObject
{
    Q_OBJECT

private slots:
    void stopEndsAHungConversionProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("mpeg2enc") << "mpeg2enc";
        QTest::newRow("mp2enc") << "mp2enc";
        QTest::newRow("mplex") << "mplex";
    }

    void stopEndsAHungConversionProgram()
    {
        QFETCH(QString, program);
        QTemporaryDir project;
        const QString movie = Fixtures::h264AacMov();
        QVERIFY(!movie.isEmpty());
        ConversionJob job(project.path(), vcdNTSC());
        // Made after the job, so that it goes first: a job that cannot stop
        // its program is then freed instead of waiting for ever.
        StandInProgram hung(program, StandInProgram::hangingBody());
        QVERIFY(hung.isValid());

        job.start({ movie });
        QTRY_VERIFY_WITH_TIMEOUT(hung.started(), 120000);
        job.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!job.isRunning(), kEndsWithinMs);
        QVERIFY(job.report().stopped());
        QVERIFY(!hung.running());
        QVERIFY(!QFile::exists(QDir(project.path()).filePath(MovieFiles::baseName(movie) + QStringLiteral(".mpg"))));
    }

    void stopEndsAHungImageBuilder()
    {
        TestProject project(TestProject::group(QStringLiteral("Disc"), { QStringLiteral("/films/A.mov") }));
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("A.mpg")));
        ImageJob job(project.tree(), project.settings());
        StandInProgram hung(QStringLiteral("vcdxbuild"), StandInProgram::hangingBody());
        job.start(ImageJob::mediaList(project.tree()));
        QTRY_VERIFY_WITH_TIMEOUT(hung.started(), 60000);
        job.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!job.isRunning(), kEndsWithinMs);
        QVERIFY(job.report().stopped());
        QVERIFY(!hung.running());
    }

    // bbdmux is Kestrin's own program, found before PATH: it hangs for real
    // on a named pipe that nobody writes.
    void stopEndsAHungBbdmux()
    {
        QTemporaryDir folder;
        const QString pipe = folder.filePath(QStringLiteral("stalled.mpg"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const MovieFiles files = MovieFiles::forMovie(pipe, folder.path(), true);
        const WorkFolder work(folder.path());
        std::atomic_bool stop = false;
        std::atomic_bool ended = false;
        StepResult result;
        std::thread worker([&] {
            result = AudioPreparation::extractMPEGAudio(pipe, files, {}, &stop);
            ended = true;
        });
        // Whatever happens, the pipe is opened and closed at the end, so a
        // bbdmux left running sees its end and the worker can be joined.
        const auto unblock = qScopeGuard([&] {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            worker.join();
        });
        stop = true;
        QTRY_VERIFY_WITH_TIMEOUT(ended.load(), kEndsWithinMs);
        QCOMPARE(result.outcome, StepResult::Outcome::Stopped);
    }

    // The batch command told to end (the session ends) while the encoder
    // hangs: it ends, and leaves no encoder behind.
    void batchEndsWithAHungEncoder()
    {
        TestProject project(TestProject::group(QStringLiteral("Disc"), { Fixtures::h264AacMov() }));
        project.setFormatVCD(true);
        project.saveSettings();
        QProcess batch;
        StandInProgram hung(QStringLiteral("mpeg2enc"), StandInProgram::hangingBody());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), QString::fromLocal8Bit(hung.path()));
        batch.setProcessEnvironment(environment);
        batch.start(
            QStringLiteral(KESTRIN_BIN_DIR "/kestrin-batch"), { QStringLiteral("--convert"), project.folder() });
        QTRY_VERIFY_WITH_TIMEOUT(hung.started(), 120000);
        ::kill(pid_t(batch.processId()), SIGTERM);
        QVERIFY2(batch.waitForFinished(kEndsWithinMs), "kestrin-batch did not end");
        QCOMPARE(batch.exitCode(), 130);
        QVERIFY(!hung.running());
    }
};

QTEST_GUILESS_MAIN(TestHungPrograms)
#include "tst_hungprograms.moc"
