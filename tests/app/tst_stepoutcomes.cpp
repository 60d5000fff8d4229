/*
 * Runs the application's Convert and Build Image commands on small projects and checks the text
 * left in the window's outcome label against what the project folder holds afterwards. Each test
 * calls openProject, which builds a VCD project from the given movie files and loads its tree and
 * settings into a fresh KestrinApp before showing the window. cleanup releases the app before the
 * project that holds its folder. initTestCase starts a private dbus-daemon and points
 * DBUS_SESSION_BUS_ADDRESS at it. The notification test then registers NotificationServerStandIn
 * on that bus and inspects what it received.
 */
#include "app/DesktopNotifier.h"
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/OutcomeLine.h"
#include "authoring/ui/ImageController.h"
#include "common/Fixtures.h"
#include "common/TestProject.h"
#include "common/VcdxbuildImage.h"
#include "conversion/ConversionReport.h"
#include "conversion/ui/BuildMPEG.h"
#include "conversion/ui/ConversionProgressSheet.h"
#include "media/MediaTree.h"
#include "platform/plist/PropertyList.h"
#include "settings/SettingsModel.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// Stands in for the desktop's notification server, which needs a desktop
// session that tests do not have: it takes Notify calls on a private bus and
// keeps them.
class NotificationServerStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Filled in step with bodies: one entry per Notify call, in the order the calls arrive.
    QStringList summaries;
    QStringList bodies;

public slots:
    // Exported as a D-Bus method through ExportAllSlots; of the notification arguments only the
    // summary and the body are kept.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
        const QStringList &, const QVariantMap &, int)
    {
        summaries << summary;
        bodies << body;
        // The returned id is the count after appending, so the first call returns 1 and the second
        // returns 2.
        return uint(summaries.size());
    }
};

// The movies of the project whose converted file ffprobe reads as an MPEG
// program stream.
int convertedMovies(const QString &folder)
{
    // Only regular files matching *.mpg are looked at; one counts only if the probed format name
    // contains "mpeg", so an .mpg that probes as anything else is left out.
    int count = 0;
    for (const QString &name : QDir(folder).entryList({ QStringLiteral("*.mpg") }, QDir::Files))
        if (Fixtures::probe(QDir(folder).filePath(name), QStringLiteral("format=format_name")).contains("mpeg"))
            ++count;
    return count;
}

} // namespace

// Convert and Build Image end by closing their sheet: what came of them is
// left in the window's message line, in words the files bear out.
class TestStepOutcomes : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProject> mProject;
    std::unique_ptr<KestrinApp> mApp;
    QProcess mBus;

    // Valid only after openProject has created mApp.
    QLabel *line() const { return mApp->window->mOutcomeLine; }

    // Each movie becomes one entry of a single group named Disc; the folder is set before the tree
    // and the project settings are loaded from it.
    void openProject(const QStringList &movies)
    {
        QVariantList entries;
        for (const QString &movie : movies)
            entries << movie;
        mProject = std::make_unique<TestProject>(TestProject::group(QStringLiteral("Disc"), entries));
        mProject->setFormatVCD(true);
        mProject->saveSettings();
        mApp = std::make_unique<KestrinApp>();
        mApp->settings->setProjectFolder(mProject->folder());
        mApp->mediaTree->loadFromFile(mProject->file(QStringLiteral("Kestrin.tree")));
        mApp->preferences->projectSettingsLoad(mProject->folder());
        mApp->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(mApp->window.get()));
    }

    // Two different one-second movies.
    static QStringList shortMovies() { return { Fixtures::shortClipMp4(), Fixtures::h264AacMp4() }; }

private slots:
    // A private session bus, before anything asks for one.
    void initTestCase()
    {
        // --print-address=1 makes the daemon write its bus address to standard output, and
        // --nofork keeps it as this child process, so cleanupTestCase can kill it.
        mBus.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        QVERIFY2(mBus.waitForStarted(), "dbus-daemon (package dbus-daemon) is needed");
        // Waits up to 10 s for the address line.
        QVERIFY(mBus.waitForReadyRead(10000));
        // Set before any session-bus connection is made, because Qt reads this variable when it
        // first connects to the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", mBus.readLine().trimmed());
    }

    void cleanup()
    {
        mApp.reset();
        mProject.reset();
    }

    void cleanupTestCase()
    {
        // Skips the kill if the daemon never started or has already exited.
        if (mBus.state() != QProcess::NotRunning) {
            mBus.kill();
            mBus.waitForFinished();
        }
    }

    void aConversionSaysHowManyMoviesAndHowLong()
    {
        openProject(shortMovies());
        mApp->window->mConvertAction->trigger();
        // Triggering the action starts the conversion at once; the wait below then allows up to
        // 120 s for it to finish.
        QVERIFY(mApp->buildMPEG->isConverting());
        QTRY_VERIFY_WITH_TIMEOUT(!mApp->buildMPEG->isConverting(), 120000);
        QCOMPARE(convertedMovies(mProject->folder()), 2);
        // Accepts both "2 movies converted in 7 s" and "2 movies converted in 1 min 5 s"; the
        // minutes part is optional.
        QVERIFY2(QRegularExpression(QStringLiteral("^2 movies converted in (\\d+ min )?\\d+ s$")).match(line()->text()).hasMatch(),
            qPrintable(line()->text()));

        mApp->window->mBuildImageAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!mApp->image->isImaging(), 120000);
        const QRegularExpressionMatch said
            = QRegularExpression(QStringLiteral("^Image built: ([\\d.]+) MB, (\\d+) movie tracks$")).match(line()->text());
        QVERIFY2(said.hasMatch(), qPrintable(line()->text()));
        const QString toc = mProject->file(QStringLiteral("Kestrin.toc"));
        qint64 bytes = 0;
        // The image's size is the sum of every file the toc refers to.
        for (const QString &file : VcdxbuildImage::imageFiles(toc))
            bytes += QFileInfo(file).size();
        QVERIFY(bytes > 0);
        // Expects binary megabytes rounded to one decimal: 5,000,000 bytes / 1048576 = 4.768, ×10
        // = 47.68, rounded to 48, shown as 4.8.
        QCOMPARE(said.captured(1).toDouble(), std::round(bytes / 1048576.0 * 10) / 10);
        QFile tocFile(toc);
        QVERIFY(tocFile.open(QIODevice::ReadOnly));
        // Counts the lines beginning "TRACK " after a newline and expects one fewer movie tracks:
        // for example, three TRACK lines mean 2 movie tracks.
        QCOMPARE(said.captured(2).toInt(), int(QString::fromUtf8(tocFile.readAll()).count(QStringLiteral("\nTRACK "))) - 1);
    }

    // Escape on the sheet stops the conversion: the line says how far it got,
    // and that many movies are there, converted.
    void aStoppedConversionSaysHowFarItGot()
    {
        // The long movie is put last, so the two short ones can be finished while it is still
        // converting.
        const QString longMovie = Fixtures::pal25Mp4(20);
        QVERIFY(!longMovie.isEmpty());
        openProject(shortMovies() << longMovie);
        mApp->window->mConvertAction->trigger();
        ConversionProgressSheet *sheet = mApp->buildMPEG->progressSheet();
        QVERIFY(sheet);
        // Escape is pressed only once both short movies probe as MPEG, so the stop falls during
        // the third movie.
        QTRY_VERIFY_WITH_TIMEOUT(convertedMovies(mProject->folder()) == 2, 120000);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!mApp->buildMPEG->isConverting(), 120000);
        const int converted = convertedMovies(mProject->folder());
        // The expected count is read from the folder rather than fixed at 2, and must match what
        // the line reports.
        QCOMPARE(line()->text(), QStringLiteral("Stopped: %1 of 3 movies converted").arg(converted));
        QVERIFY(converted < 3);
    }

    // A long step that ends while the person is in another window is told
    // on the desktop too; a short one, or one watched, is not.
    void aLongStepEndingUnwatchedIsNotified_data()
    {
        // A notification is expected only for a long step with the window not active; the length
        // threshold lies somewhere between the 2000 and 60000 ms used here.
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<bool>("watched");
        QTest::addColumn<bool>("notified");
        QTest::newRow("long, unwatched") << qint64(60000) << false << true;
        QTest::newRow("long, watched") << qint64(60000) << true << false;
        QTest::newRow("short, unwatched") << qint64(2000) << false << false;
    }

    void aLongStepEndingUnwatchedIsNotified()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(bool, watched);
        QFETCH(bool, notified);
        // A separate named connection to the same private bus owns the notification service, apart
        // from whatever connection the application makes.
        QDBusConnection server
            = QDBusConnection::connectToBus(QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")), "standin");
        QVERIFY(server.isConnected());
        NotificationServerStandIn standIn;
        QVERIFY(server.registerObject(QString::fromLatin1(DesktopNotifier::kPath), &standIn,
            QDBusConnection::ExportAllSlots));
        QVERIFY(server.registerService(QString::fromLatin1(DesktopNotifier::kService)));

        openProject({ Fixtures::shortClipMp4() });
        QWidget elsewhere;
        // For the unwatched rows, another top-level widget is made active so that the main window
        // is not.
        QApplication::setActiveWindow(watched ? static_cast<QWidget *>(mApp->window.get()) : &elsewhere);
        if (!watched)
            elsewhere.show();
        // Activation is not immediate, so this waits until the window's active state matches the
        // row.
        QTRY_VERIFY(mApp->window->isActiveWindow() == watched);
        // The report is built by hand and its signal emitted directly, so no conversion runs and
        // the elapsed time can be set per row.
        ConversionReport report;
        report.movieCount = 1;
        report.converted = { Fixtures::shortClipMp4() };
        report.elapsedMilliseconds = milliseconds;
        emit mApp->buildMPEG->conversionFinished(report);
        // The label is updated as soon as the signal is handled; the desktop notification travels
        // over D-Bus and is waited for separately.
        QCOMPARE(line()->text(), report.outcomeText());
        if (notified) {
            QTRY_COMPARE(standIn.bodies, QStringList { report.outcomeText() });
            QVERIFY(standIn.summaries.first().contains(QStringLiteral("conversion")));
        } else {
            // Gives a stray notification 500 ms to arrive before asserting that none did.
            QTest::qWait(500);
            QVERIFY(standIn.bodies.isEmpty());
        }
        // Releasing the name and path lets the next data row register them again on a new
        // connection.
        server.unregisterService(QString::fromLatin1(DesktopNotifier::kService));
        server.unregisterObject(QString::fromLatin1(DesktopNotifier::kPath));
        QDBusConnection::disconnectFromBus("standin");
    }
};

QTEST_MAIN(TestStepOutcomes)
#include "tst_stepoutcomes.moc"
