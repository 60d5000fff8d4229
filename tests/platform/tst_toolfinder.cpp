#include "common/StandInProgram.h"
#include "platform/ToolFinder.h"
#include "platform/ToolProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Finding the programs Kestrin runs, and telling a person what to install
// when one is missing. PATH is set to folders of the test's own while a case
// runs.
class TestToolFinder : public QObject
{
    Q_OBJECT

    QByteArray mPath;
    std::unique_ptr<QTemporaryDir> mNoPrograms;

    static void makeProgram(const QString &path)
    {
        QFile script(path);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho stand-in\n");
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }

private slots:
    void init()
    {
        mPath = qgetenv("PATH");
        mNoPrograms = std::make_unique<QTemporaryDir>();
        qputenv("PATH", QFile::encodeName(mNoPrograms->path()));
    }

    void cleanup() { qputenv("PATH", mPath); }

    // Every program Kestrin runs names the Debian package that has it, both
    // when it is looked for and when it was to be run.
    void aMissingProgramNamesItsPackage_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("package");
        QTest::newRow("mpeg2enc") << "mpeg2enc"
                                  << "mjpegtools";
        QTest::newRow("mp2enc") << "mp2enc"
                                << "mjpegtools";
        QTest::newRow("mplex") << "mplex"
                               << "mjpegtools";
        QTest::newRow("vcdxbuild") << "vcdxbuild"
                                   << "vcdimager";
        QTest::newRow("cdrdao") << "cdrdao"
                                << "cdrdao";
        QTest::newRow("eject") << "eject"
                               << "eject";
        QTest::newRow("umount") << "umount"
                                << "mount";
        QTest::newRow("udisksctl") << "udisksctl"
                                   << "udisks2";
    }

    void aMissingProgramNamesItsPackage()
    {
        QFETCH(QString, program);
        QFETCH(QString, package);
        const QString expected
            = QStringLiteral("%1 is not installed. Install the Debian package %2.").arg(program, package);
        QVERIFY(ToolFinder::find(program).isEmpty());
        QCOMPARE(ToolFinder::missingMessage(program), expected);
        const ToolProcess::Result ran = ToolProcess::run(program, {});
        QVERIFY(!ran.started);
        QCOMPARE(ran.error, expected);
    }

    // Kestrin's own helper is found beside Kestrin's programs, whatever PATH
    // holds, and is named as Kestrin's own when it is missing.
    void theOwnHelperIsFoundBesideKestrin()
    {
        const QString bbdmux = ToolFinder::find(QStringLiteral("bbdmux"));
        QVERIFY2(bbdmux.startsWith(QCoreApplication::applicationDirPath()), qPrintable(bbdmux));
        QVERIFY(ToolFinder::missingMessage(QStringLiteral("bbdmux")).isEmpty());
        QVERIFY(ToolFinder::isOwnHelper(QStringLiteral("bbdmux")));
        QVERIFY(ToolFinder::packageFor(QStringLiteral("bbdmux")).isEmpty());
    }

    // A program is looked up again when the search path changes or it has
    // gone, and one installed after it was missing is found without a restart.
    void aFoundProgramFollowsTheSearchPath()
    {
        const QString installed = mNoPrograms->filePath(QStringLiteral("mplex"));
        QVERIFY(ToolFinder::find(QStringLiteral("mplex")).isEmpty());
        makeProgram(installed);
        QCOMPARE(ToolFinder::find(QStringLiteral("mplex")), installed);
        QVERIFY(ToolFinder::missingMessage(QStringLiteral("mplex")).isEmpty());
        {
            StandInProgram standIn(QStringLiteral("mplex"), QStringLiteral("exit 0\n"));
            QVERIFY(standIn.isValid());
            const QString found = ToolFinder::find(QStringLiteral("mplex"));
            QVERIFY2(found != installed && QFileInfo(found).fileName() == QLatin1String("mplex"), qPrintable(found));
            QVERIFY(ToolProcess::run(QStringLiteral("mplex"), {}).succeeded());
            QVERIFY(standIn.started());
        }
        QCOMPARE(ToolFinder::find(QStringLiteral("mplex")), installed);
        QVERIFY(QFile::remove(installed));
        QVERIFY(ToolFinder::find(QStringLiteral("mplex")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestToolFinder)
#include "tst_toolfinder.moc"
