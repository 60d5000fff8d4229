/*
 * Checks how MovieSelection decides which movies of a project are converted into MPEG files, and
 * how Preferences marks a project's MPEG files stale. Each test makes its files in a fresh
 * QTemporaryDir and pins their modification times through setTime. It then calls needsConverting
 * on one movie and its base.mpg, or select on a whole media list. A movie's base.mpg is named
 * after its base and sits at the project's top level, not beside the movie. select's result is
 * read as a work list, the missing movies, the missing movies that are lost, and pairs of
 * different files that share one base.
 */
#include "common/TestFiles.h"
#include "conversion/MovieSelection.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// One byte is enough, since only the file's existence and its times matter here. A failing QVERIFY
// returns from this helper alone, so the test goes on but is marked as failed.
void writeFile(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Sets the file's own modification time, `seconds` from a fixed moment.
void setTime(const QString &path, int seconds, long nanoseconds = 0)
{
    // Access and modification times get the same value, nanoseconds included, so cases that differ
    // by less than a second can be built. AT_SYMLINK_NOFOLLOW dates a symbolic link itself rather
    // than the file it names.
    const timespec times[2] = { { 1700000000 + seconds, nanoseconds }, { 1700000000 + seconds, nanoseconds } };
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

} // namespace

class TestMovieSelection : public QObject
{
    Q_OBJECT

private slots:
    void needsConverting_data()
    {
        QTest::addColumn<int>("movieTime"); // -1: the movie is missing
        QTest::addColumn<int>("mpgTime"); // -1: no base.mpg
        QTest::addColumn<bool>("marker");
        QTest::addColumn<bool>("expected");
        // Each row gives the movie's time, base.mpg's time, the marker and the answer. For
        // example, a movie at 20 with an mpg at 10 has an mpg 10 seconds older, so it needs
        // converting. Equal times count as up to date, the marker forces a conversion, and a
        // missing movie is never converted, even with the marker.
        QTest::newRow("never converted") << 10 << -1 << false << true;
        QTest::newRow("converted before the movie changed") << 20 << 10 << false << true;
        QTest::newRow("same date is up to date") << 10 << 10 << false << false;
        QTest::newRow("converted after") << 10 << 20 << false << false;
        QTest::newRow("up to date but marked stale") << 10 << 20 << true << true;
        QTest::newRow("missing movie, no mpg") << -1 << -1 << false << false;
        QTest::newRow("missing movie, stale mpg") << -1 << 20 << true << false;
    }

    void needsConverting()
    {
        QFETCH(int, movieTime);
        QFETCH(int, mpgTime);
        QFETCH(bool, marker);
        QFETCH(bool, expected);
        QTemporaryDir project;
        // The movie sits in a subfolder while clip.mpg is at the project's top level, so the
        // converted file is found by base name in the project folder.
        const QString movie = project.filePath(QStringLiteral("movies/clip.mov"));
        QDir().mkpath(project.filePath(QStringLiteral("movies")));
        if (movieTime >= 0) {
            writeFile(movie);
            setTime(movie, movieTime);
        }
        const QString mpg = project.filePath(QStringLiteral("clip.mpg"));
        if (mpgTime >= 0) {
            writeFile(mpg);
            setTime(mpg, mpgTime);
        }
        if (marker)
            TestFiles::markMPEGsStale(project.path());
        // select is given no marker, so it must read the project's marker itself. Its work list
        // then agrees with needsConverting: one entry when that is true, none otherwise.
        QCOMPARE(MovieSelection::needsConverting(movie, mpg, marker), expected);
        QCOMPARE(MovieSelection::select({ movie }, project.path()).workList.size(), expected ? 1 : 0);
    }

    // A fraction of a second is enough: a movie saved just after its
    // conversion is newer.
    void subSecondChangesCount()
    {
        QTemporaryDir project;
        const QString movie = project.filePath(QStringLiteral("clip.mov"));
        const QString mpg = project.filePath(QStringLiteral("clip.mpg"));
        writeFile(movie);
        writeFile(mpg);
        // Both files are at second 10. The movie is 100 nanoseconds later than the mpg, and that
        // alone must make it newer.
        setTime(mpg, 10, 100);
        setTime(movie, 10, 200);
        QVERIFY(MovieSelection::needsConverting(movie, mpg, false));
    }

    // The dates are those of the links themselves, not of what they name.
    void linksAreDatedThemselves()
    {
        QTemporaryDir project;
        const QString target = project.filePath(QStringLiteral("real.mov"));
        const QString movie = project.filePath(QStringLiteral("clip.mov"));
        const QString mpg = project.filePath(QStringLiteral("clip.mpg"));
        writeFile(target);
        writeFile(mpg);
        // On this platform QFile::link makes a symbolic link. Its own time is set after its
        // target's, through AT_SYMLINK_NOFOLLOW.
        QVERIFY(QFile::link(target, movie));
        setTime(target, 30);
        setTime(mpg, 20);
        setTime(movie, 10);
        // The target at 30 is newer than the mpg at 20, but the link itself at 10 is older.
        // Expecting false shows that the link's own time is used.
        QVERIFY(!MovieSelection::needsConverting(movie, mpg, false));
    }

    void workListKeepsOrderAndEachMovieOnce()
    {
        QTemporaryDir project;
        QStringList media;
        for (const char *name : { "b.mov", "a.avi", "c.mp4" }) {
            media << project.filePath(QString::fromLatin1(name));
            writeFile(media.last());
        }
        const QString missing = project.filePath(QStringLiteral("gone.mov"));
        // The input b, a, gone, b, c, a gives the work list b, a, c, in first-seen order with
        // repeats of one path dropped. No clip.mpg exists, so every movie on disk needs
        // converting. A repeated path is not a shared base, and the missing file goes only to
        // missing.
        const MovieSelection::Result result
            = MovieSelection::select({ media[0], media[1], missing, media[0], media[2], media[1] }, project.path());
        QCOMPARE(result.workList, media);
        QVERIFY(result.sharedBases.isEmpty());
        QCOMPARE(result.missing, QStringList { missing });
    }

    // Different files with one base would write the same base.mpg: only the
    // first is converted, and the pair is named for the warning.
    void sharedBasesConvertTheFirstOnly()
    {
        QTemporaryDir project;
        QDir().mkpath(project.filePath(QStringLiteral("one")));
        QDir().mkpath(project.filePath(QStringLiteral("two")));
        const QString first = project.filePath(QStringLiteral("one/clip.mov"));
        const QString second = project.filePath(QStringLiteral("two/clip.mov"));
        const QString third = project.filePath(QStringLiteral("one/clip.mpg"));
        const QString other = project.filePath(QStringLiteral("one/other.mov"));
        for (const QString &path : { first, second, third, other })
            writeFile(path);
        const MovieSelection::Result result
            = MovieSelection::select({ first, other, second, first, third }, project.path());
        QCOMPARE(result.workList, QStringList({ first, other }));
        const QList<MovieSelection::SharedBase> expected { { first, second }, { first, third } };
        QCOMPARE(result.sharedBases, expected);
    }

    // Pairs are named only while their converted file is being made; a
    // missing first movie leaves the base to the next one on disk.
    void sharedBasesOfMoviesConvertedNow_data()
    {
        QTest::addColumn<bool>("firstConverted");
        QTest::addColumn<bool>("firstMissing");
        QTest::addColumn<int>("expectedPairs");
        QTest::addColumn<QString>("converted"); // "first", "second" or ""
        QTest::newRow("nothing converted yet") << false << false << 1 << "first";
        QTest::newRow("up to date") << true << false << 0 << "";
        QTest::newRow("first missing") << false << true << 0 << "second";
    }

    void sharedBasesOfMoviesConvertedNow()
    {
        QFETCH(bool, firstConverted);
        QFETCH(bool, firstMissing);
        QFETCH(int, expectedPairs);
        QFETCH(QString, converted);
        QTemporaryDir project;
        QDir().mkpath(project.filePath(QStringLiteral("one")));
        QDir().mkpath(project.filePath(QStringLiteral("two")));
        const QString first = project.filePath(QStringLiteral("one/clip.mov"));
        const QString second = project.filePath(QStringLiteral("two/clip.avi"));
        if (!firstMissing) {
            writeFile(first);
            setTime(first, 10);
        }
        writeFile(second);
        setTime(second, 10);
        if (firstConverted) {
            writeFile(project.filePath(QStringLiteral("clip.mpg")));
            setTime(project.filePath(QStringLiteral("clip.mpg")), 20);
        }
        // With no clip.mpg, first is converted and its pair is named. With clip.mpg at 20, newer
        // than both movies at 10, nothing is converted and no pair is named. With first missing,
        // second takes the base and no pair is named.
        const MovieSelection::Result result = MovieSelection::select({ first, second }, project.path());
        QCOMPARE(result.sharedBases.size(), expectedPairs);
        // The nested choice turns the column's word into the expected work list.
        const QStringList expected = converted.isEmpty() ? QStringList()
            : converted == QLatin1String("first")        ? QStringList { first }
                                                         : QStringList { second };
        QCOMPARE(result.workList, expected);
        QCOMPARE(result.missing, firstMissing ? QStringList { first } : QStringList());
    }

    // A missing movie the disc cannot have: no base.mpg of its own, and no
    // movie on disk of the same base to make one.
    void lostMoviesAreThoseWithoutAConvertedFile_data()
    {
        QTest::addColumn<bool>("mpg");
        QTest::addColumn<bool>("sameBaseOnDisk");
        QTest::addColumn<bool>("lost");
        QTest::newRow("never converted") << false << false << true;
        QTest::newRow("converted before") << true << false << false;
        QTest::newRow("another movie of its base") << false << true << false;
    }

    void lostMoviesAreThoseWithoutAConvertedFile()
    {
        QFETCH(bool, mpg);
        QFETCH(bool, sameBaseOnDisk);
        QFETCH(bool, lost);
        QTemporaryDir project;
        QDir().mkpath(project.filePath(QStringLiteral("one")));
        QDir().mkpath(project.filePath(QStringLiteral("two")));
        const QString missing = project.filePath(QStringLiteral("one/clip.mov"));
        const QString other = project.filePath(QStringLiteral("two/clip.avi"));
        QStringList media { missing };
        if (sameBaseOnDisk) {
            writeFile(other);
            media << other;
        }
        if (mpg)
            writeFile(project.filePath(QStringLiteral("clip.mpg")));
        // missing is never written, so it is always listed in result.missing. It is lost only when
        // there is neither a clip.mpg nor another movie of base clip on disk.
        const MovieSelection::Result result = MovieSelection::select(media, project.path());
        QCOMPARE(result.missing, QStringList { missing });
        QCOMPARE(result.lost, lost ? QStringList { missing } : QStringList());
    }

    void markerRoundTrip()
    {
        QTemporaryDir project;
        // A fresh folder with no marker counts as valid. markMPEGsStale leaves a
        // Kestrin.invalidmpegs file there, and setValidMPEGs makes the folder valid again.
        QVERIFY(Preferences::getValidMPEGs(project.path()));
        TestFiles::markMPEGsStale(project.path());
        QVERIFY(QFile::exists(project.filePath(QStringLiteral("Kestrin.invalidmpegs"))));
        QVERIFY(!Preferences::getValidMPEGs(project.path()));
        Preferences::setValidMPEGs(project.path());
        QVERIFY(Preferences::getValidMPEGs(project.path()));
        Preferences::setValidMPEGs(project.path());
        // No project: nothing is stale, wherever the program was started.
        QVERIFY(Preferences::getValidMPEGs(QString()));
    }
};

QTEST_GUILESS_MAIN(TestMovieSelection)
#include "tst_movieselection.moc"
