/*
 * Starts kestrin-batch as a child process and checks what it prints and what it leaves on disk.
 * runOnTerminal gives the program a 100-column pseudo-terminal for standard error and reads
 * everything written there. The slots check three things: on a terminal each step rewrites one
 * line in place; --quiet prints only failures; and a project with an unreadable or unusable file
 * is refused with exit status 2 and left byte for byte as it was. The BatchRun tests compare exit
 * codes and the text in BatchRun::messages.
 */
#include "common/BatchRun.h"
#include "common/Fixtures.h"
#include "common/TestFiles.h"
#include "common/TestProject.h"
#include "platform/plist/PropertyList.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// kestrin-batch with its standard error on a pseudo-terminal, as in a
// terminal window 100 columns wide: everything it wrote there.
QByteArray runOnTerminal(const QStringList &arguments, int *exitCode)
{
    // O_NOCTTY stops the master from becoming this test process's controlling terminal. grantpt
    // and unlockpt must both succeed before the slave side can be opened.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // On failure the empty result leaves *exitCode as the caller set it, so a caller that passes
    // -1 fails its exit-code check.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return {};
    const QByteArray slave = ::ptsname(master);
    winsize size {};
    size.ws_row = 24;
    size.ws_col = 100;
    ::ioctl(master, TIOCSWINSZ, &size);
    QProcess batch;
    // The modifier runs in the child between fork and exec, so only the child's standard error is
    // moved onto the slave; standard output stays with QProcess.
    batch.setChildProcessModifier([slave] {
        const int terminal = ::open(slave.constData(), O_RDWR | O_NOCTTY);
        ::dup2(terminal, STDERR_FILENO);
        ::close(terminal);
    });
    batch.start(QStringLiteral(KESTRIN_BIN_DIR "/kestrin-batch"), arguments);
    QByteArray output;
    // Read as it comes: a terminal that is not read stops the writer.
    const auto drain = [&](int timeoutMs) {
        // The first wait uses the caller's timeout; after any data arrives, the timeout drops to 0
        // so the loop only takes what is already buffered.
        pollfd ready { master, POLLIN, 0 };
        char buffer[4096];
        while (::poll(&ready, 1, timeoutMs) > 0) {
            const ssize_t count = ::read(master, buffer, sizeof buffer);
            // read returns 0 or an error once nothing is left to read on the slave side, for
            // example after the child has exited and closed it.
            if (count <= 0)
                break;
            output.append(buffer, count);
            timeoutMs = 0;
        }
    };
    QElapsedTimer clock;
    clock.start();
    // Polls in 50 ms slices so the terminal is drained while the child runs, giving up after
    // 300000 ms (five minutes).
    while (!batch.waitForFinished(50) && clock.elapsed() < 300000)
        drain(50);
    // Picks up whatever the child wrote just before it exited.
    drain(200);
    ::close(master);
    *exitCode = batch.exitStatus() == QProcess::NormalExit ? batch.exitCode() : -1;
    return output;
}

} // namespace

// How kestrin-batch tells its progress: on a terminal, one rewritten line per
// step; quiet, nothing but problems. It refuses a project it cannot read.
class TestBatchOutput : public QObject
{
    Q_OBJECT

private slots:
    // Fails the whole run early if the 20-second PAL fixture cannot be produced, instead of
    // failing each slot separately.
    void initTestCase() { QVERIFY(!Fixtures::pal25Mp4(20).isEmpty()); }

    void terminalShowsOneLinePerStep()
    {
        QTemporaryDir work;
        const QString project = work.filePath(QStringLiteral("disc"));
        int exitCode = -1;
        const QByteArray output = runOnTerminal(
            { QStringLiteral("--new"), project, QStringLiteral("--vcd"), Fixtures::pal25Mp4(20) }, &exitCode);
        // The terminal output is the failure message, so a failed run shows what the program
        // printed.
        QVERIFY2(exitCode == 0, output.constData());
        const QString text = QString::fromUtf8(output);
        // The conversion's line, rewritten in place, with how far over all
        // movies and the time left once the pace is known.
        const QRegularExpression convertLine(
            QStringLiteral("\r\x1b\\[Kkestrin-batch: convert (\\d+)%, movie 1 of 1, pal25_20s\\.mp4"));
        QVERIFY2(text.contains(convertLine), output.constData());
        // [^\r]* keeps the match inside one rewrite, so the percentage and the time left must
        // appear in the same version of the line.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("convert \\d+%[^\r]*, about \\d+:\\d\\d left"))),
            output.constData());
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\r\x1b\\[Kkestrin-batch: image \\d+%"))),
            output.constData());
        // No line per change: those are for logs.
        QVERIFY(!text.contains(QStringLiteral("convert: picture encoding")));
        QVERIFY(!text.contains(QStringLiteral("image: writing")));
        // What stays on the screen: one line per step's end.
        QStringList kept;
        for (QString line : text.split(QLatin1Char('\n'))) {
            // Keeps only what follows the last erase sequence, which is the final text of a
            // rewritten line. trimmed() also removes the \r that the terminal adds before each
            // newline.
            line = line.section(QStringLiteral("\x1b[K"), -1).trimmed();
            if (!line.isEmpty())
                kept << line.section(QLatin1Char(':'), 1, 1).trimmed();
        }
        // Exactly three lines stay on screen, in this order. Each entry is the text between the
        // first and second colon, so the "kestrin-batch" prefix and anything after a second colon
        // are dropped.
        QCOMPARE(kept,
            QStringList(
                { QStringLiteral("new project %1").arg(project), QStringLiteral("convert"), QStringLiteral("image") }));
        QVERIFY2(QFile::exists(QDir(project).filePath(QStringLiteral("Kestrin.toc"))), output.constData());
    }

    void quietTellsOnlyProblems()
    {
        QTemporaryDir work;
        const QString project = work.filePath(QStringLiteral("disc"));
        const BatchRun made = BatchRun::run({ QStringLiteral("--quiet"), QStringLiteral("--new"), project,
            QStringLiteral("--vcd"), Fixtures::h264AacMov() });
        QCOMPARE(made.exitCode, 0);
        QCOMPARE(made.messages, QString());
        QVERIFY(QFile::exists(QDir(project).filePath(QStringLiteral("Kestrin.toc"))));

        // Deleting the converted movie makes the later --image step fail on purpose, so the test
        // can check what --quiet prints for a real problem.
        QFile::remove(QDir(project).filePath(QStringLiteral("h264_aac.mpg")));
        const BatchRun failed = BatchRun::run({ QStringLiteral("--quiet"), QStringLiteral("--image"), project });
        // Exit status 1 marks a step that failed. Status 2 is kept for projects that are refused
        // before any step runs.
        QCOMPARE(failed.exitCode, 1);
        QVERIFY2(
            failed.messages.startsWith(QStringLiteral("kestrin-batch: image failed: the movies must be converted")),
            qPrintable(failed.messages));
        // Exactly one newline means the failure is reported on a single line.
        QCOMPARE(failed.messages.count(QLatin1Char('\n')), 1);
    }

    void unreadableProjectIsRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        // The three rows are text that is not a property list at all, XML cut off inside a key,
        // and an unfinished settings record.
        QTest::newRow("tree") << "Kestrin.tree" << QByteArray("not a property list\n");
        QTest::newRow("tree cut short") << "Kestrin.tree"
                                        << QByteArray(
                                               "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>Group");
        QTest::newRow("settings") << "Kestrin.settings" << QByteArray("{ FormatVCD = ");
    }

    // Exit status 2, one line that names the file, and nothing written.
    void unreadableProjectIsRefused()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        TestProject project(TestProject::group(QStringLiteral("Movies"), { Fixtures::h264AacMov() }));
        // The settings are saved first, so the only damaged file in the project is the one this
        // row writes.
        project.saveSettings();
        QFile damaged(project.file(file));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(content);
        damaged.close();
        // The file listing is taken before the run so that any file the program creates or deletes
        // shows up as a difference.
        const QStringList before = QDir(project.folder()).entryList(QDir::Files);

        // The folder is passed with no step options.
        const BatchRun run = BatchRun::run({ project.folder() });
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.messages.count(QLatin1Char('\n')), 1);
        QVERIFY2(
            run.messages.contains(project.file(file) + QStringLiteral(" cannot be read: ")), qPrintable(run.messages));
        QCOMPARE(QDir(project.folder()).entryList(QDir::Files), before);
        QFile kept(project.file(file));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The damaged bytes must still be there, which shows the program did not rewrite or repair
        // the file.
        QCOMPARE(kept.readAll(), content);
    }

    // A setting of the wrong kind or outside what Kestrin and the disc allow
    // is refused as an unreadable file is: exit status 2, one line naming the
    // file and the value, and nothing converted, built or written.
    void settingsKestrinCannotUseAreRefused_data()
    {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QString>("named");
        // Each row's second value is text the one-line message must contain. For example, 1e308 is
        // expected to print as "1e+308".
        QTest::newRow("bit rate as text") << QVariantMap { { "BitRate", "abc" } } << "“BitRate” holds the text “abc”";
        QTest::newRow("bit rate 1e308") << QVariantMap { { "BitRate", 1e308 } } << "“BitRate” holds 1e+308";
        QTest::newRow("bit rate -5") << QVariantMap { { "BitRate", qlonglong(-5) } } << "Bit rate -5 is below";
        QTest::newRow("bit rate 99999") << QVariantMap { { "BitRate", qlonglong(99999) } }
                                        << "Bit rate 99999 is above the 2600 kbit/s that a Super Video CD allows.";
        // FormatSVCD is set to 0 so that the 2600 kbit/s Video CD limit applies rather than the
        // Super Video CD one.
        QTest::newRow("VCD at 2700") << QVariantMap { { "FormatVCD", qlonglong(1) }, { "FormatSVCD", qlonglong(0) },
            { "BitRate", qlonglong(2700) } }
                                     << "Bit rate 2700 is above the 2600 kbit/s that a Video CD allows.";
        QTest::newRow("quality 250") << QVariantMap { { "Quality", 250.0 } } << "“Quality” is 250";
        QTest::newRow("both formats") << QVariantMap { { "FormatVCD", qlonglong(1) }, { "FormatSVCD", qlonglong(1) } }
                                      << "“FormatVCD” and “FormatSVCD” are both 1";
    }

    void settingsKestrinCannotUseAreRefused()
    {
        QFETCH(QVariantMap, changes);
        QFETCH(QString, named);
        TestProject project(TestProject::group(QStringLiteral("Movies"), { Fixtures::h264AacMov() }));
        // Starting from the default record means the only values that differ from defaults are the
        // ones this row lists.
        QVariantMap record = Preferences::defaultRecord();
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            record.insert(it.key(), it.value());
        const QString settings = project.file(QStringLiteral("Kestrin.settings"));
        QVERIFY(PropertyList::writeXmlFile(settings, record));
        // The file's bytes are read now so the test can later prove the program left the file
        // untouched.
        const QByteArray bytes = TestFiles::read(settings);
        const QStringList before = QDir(project.folder()).entryList(QDir::Files);

        const BatchRun run = BatchRun::run({ project.folder() });
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.messages.count(QLatin1Char('\n')), 1);
        QVERIFY2(run.messages.contains(settings + QStringLiteral(" cannot be used: ")), qPrintable(run.messages));
        QVERIFY2(run.messages.contains(named), qPrintable(run.messages));
        // Besides the settings file, no file may appear or disappear.
        QCOMPARE(QDir(project.folder()).entryList(QDir::Files), before);
        QCOMPARE(TestFiles::read(settings), bytes);
    }
};

QTEST_GUILESS_MAIN(TestBatchOutput)
#include "tst_batchoutput.moc"
