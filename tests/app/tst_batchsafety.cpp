/*
 * Checks that kestrin-batch leaves a project alone when another holder has its lock, that it
 * refuses to burn a damaged image, and how it handles signals during a burn. snapshot records each
 * entry's name, modification time and SHA-1, so "left alone" means nothing changed, not even
 * timestamps. The burn tests put a StandInProgram in place of cdrdao, which they can hold and
 * release, and each signal is sent only after the "burn: Writing" line has been seen.
 */
#include "common/BatchProcess.h"
#include "common/DamagedImage.h"
#include "common/Fixtures.h"
#include "common/StandInProgram.h"
#include "common/TestProject.h"
#include "settings/ProjectFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

const QString kRoot = QStringLiteral("Movies");
const QString kStandInRecorder = QStringLiteral("/dev/kestrin-stand-in-recorder");

// Every entry of a folder with its time and its bytes' digest.
QStringList snapshot(const QString &folder)
{
    QStringList entries;
    // Hidden files are included, so a lock or temporary file the program leaves behind also
    // changes the snapshot.
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(entry.filePath());
        // Entries that cannot be opened, such as folders, are hashed as empty bytes and so are
        // compared by name and time only.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        entries << entry.fileName() + QLatin1Char(' ') + entry.lastModified().toString(Qt::ISODateWithMs)
                + QLatin1Char(' ')
                + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    }
    return entries;
}

} // namespace

// kestrin-batch keeps a person's project whole: one Kestrin per project, no
// burn of an image that is not whole, and no end of a burn on the way.
class TestBatchSafety : public QObject
{
    Q_OBJECT

private slots:
    void projectInUseIsRefusedAndLeftAlone()
    {
        TestProject project(TestProject::group(kRoot, { QStringLiteral("/films/A.mov") }));
        project.saveSettings();
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("A.mpg")));
        ProjectFolder window;
        // A lock held by this test process plays the part of another running Kestrin with the
        // project open.
        QCOMPARE(window.takeLock(project.folder()), ProjectFolder::Lock::Taken);
        const QStringList before = snapshot(project.folder());

        BatchProcess batch;
        batch.start({ project.folder() });
        QVERIFY(batch.process().waitForFinished(60000));
        QCOMPARE(batch.process().exitCode(), 2);
        QVERIFY2(
            batch.messages().contains(ProjectFolder::inUseMessage(project.folder())), qPrintable(batch.messages()));
        // The project must match the snapshot taken before the run exactly, including modification
        // times.
        QCOMPARE(snapshot(project.folder()), before);

        // Once the other Kestrin has gone, the same command works.
        window.releaseLock();
        BatchProcess again;
        // The second run uses --image so that a refusal would show as a failure rather than as a
        // command with nothing to do.
        again.start({ QStringLiteral("--image"), project.folder() });
        QVERIFY(again.process().waitForFinished(120000));
        QVERIFY2(again.process().exitCode() == 0, qPrintable(again.messages()));
    }

    void burnRefusesAnImageThatIsNotWhole_data() { DamagedImage::addRows(); }

    void burnRefusesAnImageThatIsNotWhole()
    {
        QFETCH(QString, damage);
        TestProject project(TestProject::group(kRoot, {}));
        project.saveSettings();
        QVERIFY(DamagedImage::build(project.folder(), damage));
        QTemporaryDir output;
        const QString bin = output.filePath(QStringLiteral("disc.bin"));

        BatchProcess batch;
        // The "image:" prefix sends the burn to the file at bin. --convert comes first in the
        // argument list.
        batch.start({ QStringLiteral("--convert"), QStringLiteral("--burn"), QStringLiteral("image:") + bin,
            project.folder() });
        QVERIFY(batch.process().waitForFinished(120000));
        QCOMPARE(batch.process().exitCode(), 1);
        QVERIFY2(batch.messages().contains(QStringLiteral("burn failed: ")), qPrintable(batch.messages()));
        QVERIFY2(batch.messages().contains(QStringLiteral("Build the image again")), qPrintable(batch.messages()));
        // The output file is never created, not even in part.
        QVERIFY(!QFile::exists(bin));
    }

    void signalDuringABurnWaitsForItsEnd_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("end of the session") << int(SIGTERM);
        QTest::newRow("terminal closed") << int(SIGHUP);
    }

    void signalDuringABurnWaitsForItsEnd()
    {
        QFETCH(int, signalNumber);
        TestProject project(TestProject::group(kRoot, { QStringLiteral("/films/A.mov") }));
        project.saveSettings();
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("A.mpg")));
        StandInProgram cdrdao(QStringLiteral("cdrdao"), StandInProgram::cdrdaoWriteBody());
        BatchProcess batch(cdrdao.path());
        batch.start({ QStringLiteral("--image"), QStringLiteral("--burn"), kStandInRecorder, project.folder() });
        QVERIFY2(batch.waitFor(QStringLiteral("burn: Writing")), qPrintable(batch.messages()));

        batch.signal(signalNumber);
        QVERIFY2(batch.waitFor(QStringLiteral("a disc is being written")), qPrintable(batch.messages()));
        // The program has reported that a disc is being written, and the writer must still be
        // running.
        QVERIFY(cdrdao.running());
        cdrdao.release();
        QVERIFY(batch.process().waitForFinished(60000));
        QVERIFY2(batch.messages().contains(QStringLiteral("burn: done")), qPrintable(batch.messages()));
        QCOMPARE(batch.process().exitCode(), 0);
        QCOMPARE(cdrdao.log(), QString());
    }

    // A second signal ends it at once, as everywhere else.
    void secondSignalDuringABurnEndsAtOnce()
    {
        TestProject project(TestProject::group(kRoot, { QStringLiteral("/films/A.mov") }));
        project.saveSettings();
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("A.mpg")));
        StandInProgram cdrdao(QStringLiteral("cdrdao"), StandInProgram::cdrdaoWriteBody());
        BatchProcess batch(cdrdao.path());
        batch.start({ QStringLiteral("--image"), QStringLiteral("--burn"), kStandInRecorder, project.folder() });
        QVERIFY2(batch.waitFor(QStringLiteral("burn: Writing")), qPrintable(batch.messages()));
        batch.signal(SIGTERM);
        QVERIFY2(batch.waitFor(QStringLiteral("a disc is being written")), qPrintable(batch.messages()));
        batch.signal(SIGTERM);
        QVERIFY(batch.process().waitForFinished(30000));
        // CrashExit means the process ended by the signal itself rather than by returning an exit
        // code.
        QCOMPARE(batch.process().exitStatus(), QProcess::CrashExit);
    }
};

QTEST_GUILESS_MAIN(TestBatchSafety)
#include "tst_batchsafety.moc"
