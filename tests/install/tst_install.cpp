/*
 * Installs the build into a temporary prefix with cmake once, in initTestCase, before any other
 * test runs. Each later test then inspects that prefix. It checks that the expected files exist
 * and that each PNG icon has the size in its path. It checks that the desktop entry and metainfo
 * pass the desktop's own validators and that the man pages render. It also checks that the
 * installed programs work without the build folder. runProgram runs every outside program with
 * merged output and gives -1 when the program could not run, timed out or did not exit normally.
 */
#include "common/BatchRun.h"
#include "common/Fixtures.h"
#include "common/VcdInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The application id, used in the installed file names and in the desktop entry's Icon key.
const QString kAppId = QStringLiteral("org.kestrin.Kestrin");

// A program of the system, run to its end: its exit code (-1 when it could
// not run) and everything it printed.
std::pair<int, QString> runProgram(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Standard error is merged in, so failure messages show everything the program printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits up to five minutes. A program that fails to start, hangs or crashes yields -1 with
    // whatever output there was.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return { -1, QString::fromUtf8(process.readAll()) };
    return { process.exitCode(), QString::fromUtf8(process.readAll()) };
}

} // namespace

// `cmake --install` into a temporary prefix, as a package installs Kestrin
// into /usr: every part where a desktop expects it, valid for the desktop's
// own checkers, and the installed programs working from there alone.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(mPrefix.isValid());
        // --prefix overrides the configured install prefix, so nothing is written outside the
        // temporary folder.
        const auto [code, output] = runProgram(QStringLiteral("cmake"),
            { QStringLiteral("--install"), QStringLiteral(KESTRIN_BUILD_DIR), QStringLiteral("--prefix"),
                mPrefix.path() });
        QVERIFY2(code == 0, qPrintable(output));
    }

    void layout_data()
    {
        QTest::addColumn<QString>("path");
        // Paths relative to the prefix. bbdmux is installed under libexec/kestrin, not in bin.
        for (const char *path : { "bin/kestrin", "bin/kestrin-batch", "libexec/kestrin/bbdmux",
                 "share/kestrin/README.md", "share/kestrin/VideoFile.mov",
                 "share/applications/org.kestrin.Kestrin.desktop", "share/metainfo/org.kestrin.Kestrin.metainfo.xml",
                 "share/icons/hicolor/16x16/apps/org.kestrin.Kestrin.png",
                 "share/icons/hicolor/48x48/apps/org.kestrin.Kestrin.png",
                 "share/icons/hicolor/256x256/apps/org.kestrin.Kestrin.png",
                 "share/icons/hicolor/scalable/apps/org.kestrin.Kestrin.svg", "share/man/man1/kestrin.1.gz",
                 "share/man/man1/kestrin-batch.1.gz" })
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    void layout()
    {
        QFETCH(QString, path);
        QVERIFY2(QFileInfo(mPrefix.filePath(path)).isFile(), qPrintable(mPrefix.filePath(path)));
    }

    void iconsHaveTheirSize_data()
    {
        QTest::addColumn<int>("size");
        // Covers more sizes than the layout list, each expected under its own hicolor size folder.
        for (int size : { 16, 22, 24, 32, 48, 64, 128, 256 })
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }

    void iconsHaveTheirSize()
    {
        QFETCH(int, size);
        const QString icon
            = mPrefix.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId));
        // The probe prints width and height one per line, so a 48 px icon must give "48\n48".
        QCOMPARE(Fixtures::probe(icon, QStringLiteral("stream=width,height")), QStringLiteral("%1\n%1").arg(size));
    }

    void desktopEntryIsValid()
    {
        const QString entry = mPrefix.filePath(QStringLiteral("share/applications/%1.desktop").arg(kAppId));
        const auto [code, output] = runProgram(QStringLiteral("desktop-file-validate"), { entry });
        // The validator must exit 0 and also print nothing, so warnings fail the test as well.
        QVERIFY2(code == 0 && output.trimmed().isEmpty(), qPrintable(output));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const char *type : { "video/mpeg", "video/mp4", "video/quicktime", "video/x-msvideo" })
            QVERIFY2(text.contains(QLatin1String(type)), type);
        // The trailing newline makes the match cover the whole value, not just the start of a
        // longer icon name.
        QVERIFY(text.contains(QStringLiteral("Icon=%1\n").arg(kAppId)));
    }

    void metainfoIsValid()
    {
        const QString metainfo = mPrefix.filePath(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId));
        const auto [code, output] = runProgram(
            QStringLiteral("appstreamcli"), { QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo });
        QVERIFY2(code == 0, qPrintable(output));
        QFile file(metainfo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(QStringLiteral("<screenshot type=\"default\">")));
        // The metainfo must list a release whose version is the built one.
        QVERIFY(text.contains(QStringLiteral("<release version=\"%1\"").arg(QStringLiteral(KESTRIN_VERSION))));
    }

    void manPagesRead_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("kestrin") << "kestrin" << QStringList { "PROJECT_FOLDER", "kestrin-batch" };
        QTest::newRow("kestrin-batch") << "kestrin-batch"
                                       << QStringList { "--new", "--new-only", "--quiet", "EXIT STATUS", "EXAMPLES" };
    }

    void manPagesRead()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, expected);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A wide page keeps option names such as --new-only from being wrapped or hyphenated,
        // which would break the text search.
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
        // -l reads the installed file itself rather than searching the system's man path. -P cat
        // prints the page without a pager.
        const auto [code, output] = runProgram(QStringLiteral("man"),
            { QStringLiteral("-P"), QStringLiteral("cat"), QStringLiteral("-l"),
                mPrefix.filePath(QStringLiteral("share/man/man1/%1.1.gz").arg(program)) },
            environment);
        QVERIFY2(code == 0, qPrintable(output));
        for (const QString &text : expected)
            QVERIFY2(output.contains(text), qPrintable(text + QStringLiteral(" missing in:\n") + output));
    }

    // The installed program alone, without the build's folder on its way:
    // an MPEG movie's sound is copied out by the installed bbdmux.
    void installedBatchMakesADisc()
    {
        QTemporaryDir work;
        const QString project = work.filePath(QStringLiteral("disc"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // PATH holds only system folders, so the build's programs cannot be found and bbdmux must
        // come from the installed libexec.
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        const BatchRun run
            = BatchRun::run({ QStringLiteral("--new"), project, QStringLiteral("--vcd"), Fixtures::mpeg1Mp2Mpg() },
                mPrefix.filePath(QStringLiteral("bin/kestrin-batch")), environment);
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        // Reads the disc image written into the new project and requires a readable Video CD.
        const VcdInfo info = VcdInfo::readImage(QDir(project).filePath(QStringLiteral("Kestrin.toc")));
        QVERIFY2(info.read, qPrintable(info.output));
        QCOMPARE(info.id, QStringLiteral("VIDEO_CD"));
        // The movie's converted MPEG in the project must carry MP2 sound.
        QCOMPARE(Fixtures::probe(QDir(project).filePath(QStringLiteral("mpeg1_mp2.mpg")),
                     QStringLiteral("stream=codec_name"), QStringLiteral("a:0")),
            QStringLiteral("mp2"));
    }

    void installedWindowProgramStarts()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the window program start without a display. --version must
        // exit 0 and print the built version.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const auto [code, output]
            = runProgram(mPrefix.filePath(QStringLiteral("bin/kestrin")), { QStringLiteral("--version") }, environment);
        QCOMPARE(code, 0);
        QVERIFY2(output.contains(QStringLiteral(KESTRIN_VERSION)), qPrintable(output));
    }

private:
    QTemporaryDir mPrefix;
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
