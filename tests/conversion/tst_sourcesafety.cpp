#include "common/BatchRun.h"
#include "common/Fixtures.h"
#include "common/StandInProgram.h"
#include "common/TestProject.h"
#include "conversion/MovieFiles.h"
#include "conversion/MovieSelection.h"
#include "platform/plist/PropertyList.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

const QString kRoot = QStringLiteral("Movies");

QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The tree file names movies that live in the project folder itself, which
// exists only once the project does.
void writeTree(TestProject &project, const QVariantList &entries)
{
    const QString treeFile = project.file(QString::fromLatin1(MediaTree::kTreeFileName));
    PropertyList::writeXmlFile(treeFile, TestProject::group(kRoot, entries));
    project.tree().loadFromFile(treeFile);
}

} // namespace

// A person's movies are never written over or removed by a conversion, and
// a conversion killed half way leaves nothing that passes for converted.
class TestSourceSafety : public QObject
{
    Q_OBJECT

private:
    // The clashing cases: the movies of the tree, as names in the project
    // folder ("@/name") or elsewhere ("name"), and the movie that would be
    // written over.
    static void clashes()
    {
        QTest::addColumn<QStringList>("movies");
        QTest::addColumn<QString>("endangered");
        QTest::newRow("kept in the project as its own base.mpg") << QStringList { "@/clip.mpg" } << "@/clip.mpg";
        QTest::newRow("an .mpeg whose base.mpg is another movie")
            << QStringList { "@/clip.mpg", "clip.mpeg" } << "@/clip.mpg";
        QTest::newRow("same base as a movie in the project")
            << QStringList { "clip.mov", "@/clip.mpg" } << "@/clip.mpg";
        QTest::newRow("hard link in the project folder")
            << QStringList { "trip.mpg", "@/trip.mpg=trip.mpg" } << "trip.mpg";
    }

    // Makes the movies of a clash case and returns their paths.
    static QStringList makeMovies(const QStringList &names, const QString &project, const QString &elsewhere)
    {
        QStringList paths;
        for (const QString &name : names) {
            const QStringList linked = name.split(QLatin1Char('='));
            const QString path = name.startsWith(QLatin1String("@/")) ? QDir(project).filePath(linked.first().mid(2))
                                                                      : QDir(elsewhere).filePath(linked.first());
            if (linked.size() == 2)
                ::link(QFile::encodeName(QDir(elsewhere).filePath(linked.last())).constData(),
                    QFile::encodeName(path).constData());
            else
                QFile::copy(MovieFiles::isMPEGFile(path) ? Fixtures::mpeg1Mp2Mpg() : Fixtures::h264AacMov(), path);
            paths << path;
        }
        return paths;
    }

    static QString resolve(const QString &name, const QString &project, const QString &elsewhere)
    {
        return name.startsWith(QLatin1String("@/")) ? QDir(project).filePath(name.mid(2))
                                                    : QDir(elsewhere).filePath(name);
    }

private slots:
    void selectionRefusesAMovieInTheWay_data() { clashes(); }

    void selectionRefusesAMovieInTheWay()
    {
        QFETCH(QStringList, movies);
        QFETCH(QString, endangered);
        TestProject project(TestProject::group(kRoot, {}));
        QTemporaryDir elsewhere;
        const QStringList paths = makeMovies(movies, project.folder(), elsewhere.path());
        const QString victim = resolve(endangered, project.folder(), elsewhere.path());

        // Whatever the markers say, nothing is selected.
        QFile::remove(project.file(QStringLiteral("Kestrin.invalidmpegs")));
        for (bool invalid : { false, true }) {
            if (invalid) {
                QFile marker(project.file(QString::fromLatin1(Preferences::kInvalidMPEGsFileName)));
                QVERIFY(marker.open(QIODevice::WriteOnly));
            }
            const MovieSelection::Result selection = MovieSelection::select(paths, project.folder());
            QVERIFY(selection.workList.isEmpty());
            QVERIFY(!selection.clashes.isEmpty());
            QVERIFY2(MovieSelection::clashText(selection.clashes).contains(victim),
                qPrintable(MovieSelection::clashText(selection.clashes)));
        }

        // With another project folder, only the movies themselves can clash.
        QTemporaryDir apart;
        const QStringList outside = paths.filter(elsewhere.path());
        const MovieSelection::Result alone = MovieSelection::select(outside, apart.path());
        QVERIFY(alone.clashes.isEmpty());
        QCOMPARE(alone.workList.size(), outside.size() - alone.sharedBases.size());
    }

    void batchRefusesAndLeavesTheMovieAlone_data() { clashes(); }

    // The real command a person runs: the movie's bytes stay as they were.
    void batchRefusesAndLeavesTheMovieAlone()
    {
        QFETCH(QStringList, movies);
        QFETCH(QString, endangered);
        TestProject project(TestProject::group(kRoot, {}));
        project.setFormatVCD(true);
        project.saveSettings();
        QTemporaryDir elsewhere;
        const QStringList paths = makeMovies(movies, project.folder(), elsewhere.path());
        writeTree(project, QVariantList(paths.cbegin(), paths.cend()));
        const QString victim = resolve(endangered, project.folder(), elsewhere.path());
        const QByteArray before = digest(victim);
        QVERIFY(!before.isEmpty());

        const BatchRun run = BatchRun::run({ QStringLiteral("--convert"), project.folder() });
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.messages.contains(QStringLiteral("convert failed: ")), qPrintable(run.messages));
        QVERIFY2(run.messages.contains(victim), qPrintable(run.messages));
        QCOMPARE(digest(victim), before);
        for (const QString &path : paths)
            QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
    }

    // kestrin-batch killed while mplex runs: the movie's base.mpg is not
    // there, so the next conversion makes it again. mplex is held back by a
    // stand-in that waits, then runs the real mplex.
    void killDuringMultiplexingLeavesNoBaseMpg()
    {
        const QString realMplex = QStandardPaths::findExecutable(QStringLiteral("mplex"));
        QVERIFY(!realMplex.isEmpty());
        TestProject project(TestProject::group(kRoot, { Fixtures::tinyClip(QStringLiteral("2")) }));
        project.setFormatVCD(true);
        project.saveSettings();
        const QString movie = Fixtures::tinyClip(QStringLiteral("2"));
        const QString mpg = MovieFiles::mpgPath(movie, project.folder());

        StandInProgram heldMplex(QStringLiteral("mplex"),
            QStringLiteral("while [ ! -e '@RELEASE@' ]; do sleep 0.1; done\nexec '%1' \"$@\"\n").arg(realMplex));
        QVERIFY(heldMplex.isValid());
        QProcess batch;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), QString::fromLocal8Bit(heldMplex.path()));
        batch.setProcessEnvironment(environment);
        batch.start(
            QStringLiteral(KESTRIN_BIN_DIR "/kestrin-batch"), { QStringLiteral("--convert"), project.folder() });
        QTRY_VERIFY_WITH_TIMEOUT(heldMplex.started(), 120000);

        ::kill(pid_t(batch.processId()), SIGKILL);
        QVERIFY(batch.waitForFinished(30000));
        QVERIFY2(!QFile::exists(mpg), qPrintable(QString::fromUtf8(batch.readAllStandardError())));
        QVERIFY(MovieSelection::needsConverting(movie, mpg, Preferences::getValidMPEGs(project.folder())));
    }
};

QTEST_GUILESS_MAIN(TestSourceSafety)
#include "tst_sourcesafety.moc"
