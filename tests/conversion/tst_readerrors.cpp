#include "common/BatchRun.h"
#include "common/FailingDisk.h"
#include "common/Fixtures.h"
#include "common/TestProject.h"
#include "conversion/AudioPreparation.h"
#include "conversion/MovieFiles.h"
#include "conversion/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString copyInto(const QString &source, const QString &folder, const QString &name)
{
    const QString target = QDir(folder).filePath(name);
    QFile::copy(source, target);
    return target;
}

} // namespace

// A movie that cannot be read to its end is a failed movie, not a shorter
// or frozen one. The failing disk is a test double (preloaded into the
// programs), since no disk fails here on demand.
class TestReadErrors : public QObject
{
    Q_OBJECT

private slots:
    void readErrorFailsTheMovie_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::newRow("picture and sound (sound export)") << Fixtures::h264AacMov();
        QTest::newRow("picture only") << Fixtures::noSoundMp4();
        QTest::newRow("MPEG program stream (bbdmux)") << Fixtures::mpeg1Mp2Mpg();
    }

    void readErrorFailsTheMovie()
    {
        QFETCH(QString, movie);
        QTemporaryDir movies;
        const QString copy = copyInto(movie, movies.path(), QStringLiteral("holiday.") + QFileInfo(movie).suffix());
        TestProject project(TestProject::group(QStringLiteral("Disc"), { copy }));
        project.setFormatVCD(true);
        project.saveSettings();

        const BatchRun run = BatchRun::run({ QStringLiteral("--convert"), project.folder() }, QString(),
            FailingDisk::environment(copy, QFileInfo(copy).size() * 6 / 10));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.messages.contains(QStringLiteral("convert failed: holiday.")), qPrintable(run.messages));
        QVERIFY(!QFile::exists(MovieFiles::mpgPath(copy, project.folder())));
    }

    // Kestrin's bbdmux says so in its exit status, and leaves no output.
    void bbdmuxFailsOnAnEarlyEnd()
    {
        QTemporaryDir folder;
        const QString movie = copyInto(Fixtures::mpeg1Mp2Mpg(), folder.path(), QStringLiteral("in.mpg"));
        const QString output = folder.filePath(QStringLiteral("out.mp2"));
        QProcess bbdmux;
        bbdmux.setProcessEnvironment(FailingDisk::environment(movie, QFileInfo(movie).size() / 2));
        bbdmux.start(QStringLiteral(KESTRIN_BIN_DIR "/bbdmux"), { movie, QStringLiteral("0xc0"), output });
        QVERIFY(bbdmux.waitForFinished(60000));
        QCOMPARE(bbdmux.exitStatus(), QProcess::NormalExit);
        QCOMPARE(bbdmux.exitCode(), 1);
        QVERIFY(QString::fromUtf8(bbdmux.readAllStandardError()).contains(QStringLiteral("ends early")));
        QVERIFY(!QFile::exists(output));
    }

    // A sound track of which no packet decodes is a failure, not silence.
    void undecodableSoundIsAFailure()
    {
        const QString movie = Fixtures::make(QStringLiteral("undecodable_sound.mkv"),
            { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc=size=160x120:rate=10:duration=2"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=2"),
                QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                QStringLiteral("-bsf:a"), QStringLiteral("noise=amount=1") });
        QVERIFY(!movie.isEmpty());
        QTemporaryDir project;
        const MovieFiles files = MovieFiles::forMovie(movie, project.path(), true);
        const WorkFolder work(project.path());
        const StepResult result = AudioPreparation::extractAudio(movie, files, {});
        QCOMPARE(result.status, StepResult::Status::Failed);
        QVERIFY2(result.error.contains(QStringLiteral("decoded")), qPrintable(result.error));
        QVERIFY(!QFile::exists(files.wav));
    }
};

QTEST_GUILESS_MAIN(TestReadErrors)
#include "tst_readerrors.moc"
