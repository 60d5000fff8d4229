#include "common/Fixtures.h"
#include "common/TestFiles.h"
#include "common/TestProject.h"
#include "platform/plist/PropertyList.h"
#include "settings/ProjectFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Seconds are generous: saving waits for the disk, which a busy machine
// makes slow.
constexpr int kTimeoutMs = 90000;

// Lines that platform pieces print on a machine without a desktop, not
// Kestrin or its use of Qt: the offscreen platform plugin, no sound server,
// no graphics processor, no VDPAU driver.
bool isPlatformLine(const QString &line)
{
    static const QRegularExpression platform(
        QStringLiteral("^(This plugin does not support |PulseAudioService: pa_context_connect\\(\\) failed|"
                       "QRhi\\* initializeRHI\\(QRhi\\*\\) : No RHI backend|Failed to open VDPAU)"));
    return line.trimmed().isEmpty() || platform.match(line).hasMatch();
}

} // namespace

// Starts the real kestrin program and ends it from outside, as a session
// that logs out does: it must quit as its Quit command does, leaving no
// temporary folder, no lock file and no warning behind.
class TestStartQuit : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> mTemp;
    std::unique_ptr<QProcess> mKestrin;

    QStringList kestrinTempFolders() const
    {
        return QDir(mTemp->path()).entryList({ QStringLiteral("kestrin-*") }, QDir::Dirs | QDir::Hidden);
    }

    // Files the running program holds open, as /proc names them.
    QStringList openFiles() const
    {
        QStringList targets;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(mKestrin->processId()));
        for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            targets << QFile::symLinkTarget(fds.filePath(fd));
        return targets;
    }

    // `program` may be a shell that starts kestrin in its place.
    void start(const QStringList &arguments, const QString &program = QStringLiteral(KESTRIN_BIN_DIR "/kestrin"))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), mTemp->path());
        mKestrin->setProcessEnvironment(environment);
        mKestrin->start(program, arguments);
        QVERIFY2(mKestrin->waitForStarted(), qPrintable(mKestrin->errorString()));
        // Made at start-up, before the program listens for signals to stop.
        QTRY_COMPARE_WITH_TIMEOUT(kestrinTempFolders().size(), 1, kTimeoutMs);
        const QFileInfo folder(mTemp->filePath(kestrinTempFolders().first()));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QVERIFY(!(folder.permissions() & others));
    }

    // Ends it from outside: what it warned about.
    QStringList stop()
    {
        if (::kill(mKestrin->processId(), SIGTERM) != 0 || !mKestrin->waitForFinished(kTimeoutMs))
            return { QStringLiteral("kestrin did not end") };
        const QStringList lines = QString::fromUtf8(mKestrin->readAllStandardError()).split(QLatin1Char('\n'));
        QStringList warnings;
        for (const QString &line : lines)
            if (!isPlatformLine(line))
                warnings << line;
        return warnings;
    }

    void stopAndCheckItEndedCleanly()
    {
        const QStringList warnings = stop();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QVERIFY2(mKestrin->exitStatus() == QProcess::NormalExit && mKestrin->exitCode() == 0,
            qPrintable(QStringLiteral("status %1, code %2").arg(mKestrin->exitStatus()).arg(mKestrin->exitCode())));
        QVERIFY2(kestrinTempFolders().isEmpty(), qPrintable(kestrinTempFolders().join(QLatin1Char(' '))));
    }

private slots:
    void init()
    {
        mTemp = std::make_unique<QTemporaryDir>();
        mKestrin = std::make_unique<QProcess>();
    }

    void cleanup()
    {
        if (mKestrin->state() != QProcess::NotRunning) {
            mKestrin->kill();
            mKestrin->waitForFinished();
        }
        mKestrin.reset();
        mTemp.reset();
    }

    void stoppedWithAProjectOpenItSavesAndLetsGo()
    {
        TestProject project(TestProject::group(QStringLiteral("Disc"), {}));
        project.saveSettings();
        const QString tree = project.file(QStringLiteral("Kestrin.tree"));
        const QString lock = project.file(QStringLiteral("Kestrin.lock"));
        start({ project.folder() });
        // The project is open when its lock is held: the lock file, open and
        // locked against a second Kestrin.
        QTRY_VERIFY2_WITH_TIMEOUT(openFiles().contains(lock),
            qPrintable(openFiles().join(QLatin1Char('\n')) + QString::fromUtf8(mKestrin->readAllStandardError())),
            kTimeoutMs);
        // The file is open a moment before it is locked.
        QTRY_VERIFY_WITH_TIMEOUT(ProjectFolder::isInUse(project.folder()), kTimeoutMs);

        // Only a quit through the program writes the tree back.
        QVERIFY(QFile::remove(tree));
        stopAndCheckItEndedCleanly();
        QVERIFY(QFile::exists(tree));
        QVERIFY(QFile::exists(project.file(QStringLiteral("Kestrin.settings"))));
        QVERIFY(!ProjectFolder::isInUse(project.folder()));
    }

    // As a file manager starts it for movies chosen with "Open With": a
    // project folder first, then movies and a folder of movies, added as a
    // drop at the top level adds them.
    void moviesGivenAtStartJoinTheProject()
    {
        TestProject project(TestProject::group(QStringLiteral("Disc"), {}));
        project.saveSettings();
        QTemporaryDir movies;
        const QString movie = movies.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(QFile::copy(Fixtures::tinyClip(QStringLiteral("1")), movie));
        start({ project.folder(), movie, movies.path() });
        const QString tree = project.file(QStringLiteral("Kestrin.tree"));
        const auto entries
            = [&tree] { return PropertyList::readFile(tree).value.toMap().value(QStringLiteral("Entries")).toList(); };
        const QVariantList expected { movie,
            QVariantMap {
                { QStringLiteral("Group"), movies.path() }, { QStringLiteral("Entries"), QVariantList { movie } } } };
        QTRY_COMPARE_WITH_TIMEOUT(entries(), expected, kTimeoutMs);
        stopAndCheckItEndedCleanly();
        QCOMPARE(entries(), expected);
    }

    // A name that is not UTF-8, as a file manager may hand it over, would
    // come back as another name: it is left out and told.
    void aMovieNamedInOtherBytesIsLeftOut()
    {
        TestProject project(TestProject::group(QStringLiteral("Disc"), {}));
        project.saveSettings();
        QTemporaryDir movies;
        const QString movie = movies.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(QFile::copy(Fixtures::tinyClip(QStringLiteral("1")), movie));
        const QByteArray cafe = QFile::encodeName(movies.path()) + "/caf\xE9.mp4";
        const auto removeRawName = qScopeGuard([&cafe] { TestFiles::removeRawName(cafe); });
        QVERIFY(TestFiles::writeRawName(cafe, TestFiles::read(Fixtures::tinyClip(QStringLiteral("1")))));
        start(
            { QStringLiteral("-c"), QStringLiteral(R"sh(exec "$0" "$1" "$2/caf$(printf '\351').mp4" "$2/clip.mp4")sh"),
                QStringLiteral(KESTRIN_BIN_DIR "/kestrin"), project.folder(), movies.path() },
            QStringLiteral("/bin/sh"));
        const QString tree = project.file(QStringLiteral("Kestrin.tree"));
        const auto entries
            = [&tree] { return PropertyList::readFile(tree).value.toMap().value(QStringLiteral("Entries")).toList(); };
        QTRY_COMPARE_WITH_TIMEOUT(entries(), QVariantList { movie }, kTimeoutMs);
        const QStringList warnings = stop();
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(movies.path() + QStringLiteral("/caf\\xE9.mp4 is not valid UTF-8")),
            qPrintable(warnings.first()));
        QCOMPARE(entries(), QVariantList { movie });
    }

    void stoppedWhileChoosingAProject()
    {
        start({});
        stopAndCheckItEndedCleanly();
    }
};

QTEST_GUILESS_MAIN(TestStartQuit)
#include "tst_startquit.moc"
