#include "common/BatchProcess.h"
#include "common/BatchRun.h"
#include "common/Fixtures.h"
#include "common/TestFiles.h"
#include "common/TestProject.h"
#include "platform/plist/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const QByteArray kMine = "mine\n";

// A project made as a person makes one, from movies in a folder beside it.
class Project
{
public:
    explicit Project(const QString &root)
        : mFolder(QDir(root).filePath(QStringLiteral("project \"one\" $(x)")))
        , mMovies(QDir(root).filePath(QStringLiteral("movies")))
    {
        QDir().mkpath(mMovies);
    }

    // Copies `fixture` into the movie folder as `name`.
    QString addMovie(const QString &fixture, const QString &name) const
    {
        const QString movie = QDir(mMovies).filePath(name);
        return QFile::copy(fixture, movie) ? movie : QString();
    }

    BatchRun make(const QStringList &movies, const QString &engine = QStringLiteral("ffmpeg"),
        const QString &format = QStringLiteral("--vcd")) const
    {
        return BatchRun::run(QStringList { QStringLiteral("--new"), mFolder, format, QStringLiteral("--encoder"),
                                 engine, QStringLiteral("--new-only") }
            + movies);
    }

    // Makes the project of `movie` and converts it: the bytes of its
    // base.mpg, or empty (with the program's messages) when that failed.
    QByteArray convertedOnce(const QString &movie, const QString &engine = QStringLiteral("ffmpeg")) const
    {
        BatchRun run = make({ movie }, engine);
        if (run.exitCode == 0)
            run = BatchRun::run({ QStringLiteral("--convert"), mFolder });
        if (run.exitCode != 0) {
            qWarning("%s", qPrintable(run.messages));
            return {};
        }
        return TestFiles::read(file(QFileInfo(movie).completeBaseName() + QStringLiteral(".mpg")));
    }

    QString folder() const { return mFolder; }
    QString file(const QString &name) const { return QDir(mFolder).filePath(name); }

private:
    QString mFolder;
    QString mMovies;
};

// The message a failed run ends with.
QString lastLine(const BatchRun &run)
{
    return run.messages.trimmed().section(QLatin1Char('\n'), -1);
}

void setTime(const QString &movie, const QDateTime &time)
{
    QFile file(movie);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Makes `movie` newer than its converted file, as a person's edit does.
void touchLater(const QString &movie)
{
    setTime(movie, QDateTime::currentDateTime().addSecs(5));
}

// A small file system of its own, so that a disk really fills up: root
// only, as mounting is.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &megabytes)
    {
        mMounted = ::geteuid() == 0 && mFolder.isValid()
            && ::mount("kestrin-test", QFile::encodeName(mFolder.path()).constData(), "tmpfs", 0,
                   QByteArray("size=" + megabytes.toLatin1() + "m").constData())
                == 0;
    }
    ~SmallDisk()
    {
        if (mMounted)
            ::umount2(QFile::encodeName(mFolder.path()).constData(), MNT_DETACH);
    }

    bool isMounted() const { return mMounted; }
    QString path() const { return mFolder.path(); }

    // Fills the disk but for `spare` bytes; the filler goes with `free()`.
    bool fill(qint64 spare)
    {
        QFile filler(filler_());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) { }
        filler.close();
        return filler.resize(std::max<qint64>(0, filler.size() - spare));
    }
    void free() { QFile::remove(filler_()); }

private:
    QString filler_() const { return mFolder.filePath(QStringLiteral("filler")); }

    QTemporaryDir mFolder;
    bool mMounted = false;
};

} // namespace

// Kestrin's files never cost a person theirs: files beside a movie that
// share its name are not touched, and a stopped or failed re-conversion
// leaves the last good conversion in place, out of date.
class TestKeptFiles : public QObject
{
    Q_OBJECT

private slots:
    void filesSharingAMoviesNameAreKept_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("name");
        for (const char *engine : { "ffmpeg", "mpeg2enc" })
            for (const char *name : { "clip.wav", "clip.mp2", "clip.m1v", "clip.m2v", "clip.mpg.part" })
                QTest::addRow("%s %s", engine, name) << engine << name;
    }

    void filesSharingAMoviesNameAreKept()
    {
        QFETCH(QString, engine);
        QFETCH(QString, name);
        QTemporaryDir root;
        Project project(root.path());
        const QString format = name.endsWith(QLatin1String(".m2v")) ? QStringLiteral("--svcd") : QStringLiteral("--vcd");
        const BatchRun made
            = project.make({ project.addMovie(Fixtures::shortClipMp4(), QStringLiteral("clip.mp4")) }, engine, format);
        QVERIFY2(made.exitCode == 0, qPrintable(made.messages));
        QVERIFY(TestFiles::write(project.file(name), kMine));

        const BatchRun run = BatchRun::run({ project.folder() });
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        QCOMPARE(TestFiles::read(project.file(name)), kMine);
        QVERIFY(QFileInfo(project.file(QStringLiteral("clip.mpg"))).size() > 0);
    }

    // A movie of the tree kept in the project folder under a name that once
    // was the multiplexer's is read, never written.
    void aMovieNamedLikeAPartIsKept()
    {
        QTemporaryDir root;
        Project project(root.path());
        const QString clip = project.addMovie(Fixtures::shortClipMp4(), QStringLiteral("clip.mp4"));
        const BatchRun made = project.make({ clip });
        QVERIFY2(made.exitCode == 0, qPrintable(made.messages));
        const QString part = project.file(QStringLiteral("clip.mpg.part"));
        QVERIFY(QFile::copy(Fixtures::ntscVcdMpg(), part));
        const QByteArray before = TestFiles::read(part);
        QVERIFY(PropertyList::writeXmlFile(project.file(QStringLiteral("Kestrin.tree")),
            TestProject::group(QStringLiteral("Movies"), { clip, part })));

        const BatchRun run = BatchRun::run({ project.folder() });
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        QCOMPARE(TestFiles::read(part), before);
        QVERIFY(QFileInfo(project.file(QStringLiteral("clip.mpg"))).size() > 0);
    }

    // Ctrl-C while a changed movie is converted again: its older base.mpg
    // stays whole, and the next run converts the movie again.
    void stopKeepsTheLastGoodConversion()
    {
        QTemporaryDir root;
        Project project(root.path());
        const QString movie = project.addMovie(Fixtures::pal25Mp4(20), QStringLiteral("m.mkv"));
        const QByteArray converted = project.convertedOnce(movie, QStringLiteral("mpeg2enc"));
        QVERIFY(!converted.isEmpty());
        const QString mpg = project.file(QStringLiteral("m.mpg"));
        touchLater(movie);

        BatchProcess batch;
        batch.start({ QStringLiteral("--convert"), project.folder() });
        QVERIFY2(batch.waitFor(QStringLiteral("convert: picture encoding")), qPrintable(batch.messages()));
        batch.signal(SIGINT);
        QVERIFY(batch.process().waitForFinished(60000));
        QCOMPARE(batch.process().exitCode(), 130);
        QVERIFY2(batch.messages().contains(QStringLiteral("convert: Stopped: ")), qPrintable(batch.messages()));
        QCOMPARE(TestFiles::read(mpg), converted);
        QVERIFY(!QFileInfo::exists(project.file(QStringLiteral("Kestrin.work"))));

        const BatchRun again = BatchRun::run({ QStringLiteral("--convert"), project.folder() });
        QVERIFY2(again.exitCode == 0, qPrintable(again.messages));
        QVERIFY2(again.messages.contains(QStringLiteral("convert: done, 1 movie")), qPrintable(again.messages));
    }

    // The disk fills up while a changed movie is converted again: the
    // failure says so, with the folder, and the older base.mpg stays whole
    // and out of date.
    void aFullDiskKeepsTheLastGoodConversion()
    {
        SmallDisk disk(QStringLiteral("4"));
        if (!disk.isMounted())
            QSKIP("a small file system can only be mounted as root");
        QTemporaryDir movies;
        Project project(disk.path());
        const QString movie = QDir(movies.path()).filePath(QStringLiteral("trip.mp4"));
        QVERIFY(QFile::copy(Fixtures::h264AacMp4(), movie));
        const QByteArray converted = project.convertedOnce(movie);
        QVERIFY(!converted.isEmpty());
        const QString mpg = project.file(QStringLiteral("trip.mpg"));
        touchLater(movie);
        QVERIFY(disk.fill(64 * 1024));

        const BatchRun full = BatchRun::run({ QStringLiteral("--convert"), project.folder() });
        QCOMPARE(full.exitCode, 1);
        QVERIFY2(full.messages.contains(QStringLiteral("No space left on device")), qPrintable(lastLine(full)));
        QVERIFY2(full.messages.contains(project.folder()), qPrintable(lastLine(full)));
        QCOMPARE(TestFiles::read(mpg), converted);

        disk.free();
        const BatchRun again = BatchRun::run({ QStringLiteral("--convert"), project.folder() });
        QVERIFY2(again.exitCode == 0, qPrintable(again.messages));
        QVERIFY2(again.messages.contains(QStringLiteral("convert: done, 1 movie")), qPrintable(again.messages));

        // The disc image written to a file on a full disk says so too.
        setTime(movie, QDateTime::currentDateTime().addSecs(-60));
        const BatchRun image = BatchRun::run({ QStringLiteral("--image"), project.folder() });
        QVERIFY2(image.exitCode == 0, qPrintable(image.messages));
        QVERIFY(disk.fill(64 * 1024));
        const QString bin = QDir(disk.path()).filePath(QStringLiteral("disc.bin"));
        const BatchRun burn = BatchRun::run({ QStringLiteral("--burn"), QStringLiteral("image:") + bin,
            QStringLiteral("--convert"), project.folder() });
        QCOMPARE(burn.exitCode, 1);
        QVERIFY2(burn.messages.contains(QStringLiteral("No space left on device")), qPrintable(lastLine(burn)));
        QVERIFY2(burn.messages.contains(bin), qPrintable(lastLine(burn)));
        QVERIFY(!QFileInfo::exists(bin));
    }

    // A setting changed, then one movie no longer converts: the others are
    // converted once, not on every run, and the failed movie's older
    // base.mpg (made with the old setting) is never taken for converted.
    void oneFailedMovieDoesNotRemakeTheOthers()
    {
        QTemporaryDir root;
        Project project(root.path());
        const QString good = project.addMovie(Fixtures::shortClipMp4(), QStringLiteral("good.mp4"));
        const QString turning = project.addMovie(Fixtures::shortClipMp4(), QStringLiteral("turning.mp4"));
        const BatchRun made = project.make({ good, turning });
        QVERIFY2(made.exitCode == 0, qPrintable(made.messages));
        const BatchRun first = BatchRun::run({ QStringLiteral("--convert"), project.folder() });
        QVERIFY2(first.exitCode == 0, qPrintable(first.messages));

        // The movie loses its picture but keeps its time, so only the marker
        // says that its base.mpg is out of date.
        const QDateTime time = QFileInfo(turning).lastModified();
        QVERIFY(QFile::remove(turning));
        QVERIFY(QFile::copy(Fixtures::soundOnlyM4a(), turning));
        setTime(turning, time);
        TestFiles::markMPEGsStale(project.folder());

        const BatchRun failed = BatchRun::run({ QStringLiteral("--convert"), project.folder() });
        QCOMPARE(failed.exitCode, 1);
        QVERIFY2(failed.messages.contains(QStringLiteral("turning.mp4")), qPrintable(failed.messages));
        QVERIFY(QFileInfo::exists(project.file(QStringLiteral("turning.mpg"))));
        const QDateTime goodConverted = QFileInfo(project.file(QStringLiteral("good.mpg"))).lastModified();

        const BatchRun again = BatchRun::run({ QStringLiteral("--convert"), project.folder() });
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.messages.contains(QStringLiteral("turning.mp4")), qPrintable(again.messages));
        QVERIFY2(!again.messages.contains(QStringLiteral("good.mp4")), qPrintable(again.messages));
        QCOMPARE(QFileInfo(project.file(QStringLiteral("good.mpg"))).lastModified(), goodConverted);
    }

    // Killed in the middle of a conversion, Kestrin cannot clean up: the
    // next Kestrin does, and leaves a running one's folder alone.
    void whatAKilledKestrinLeftIsCleared()
    {
        QTemporaryDir root;
        QTemporaryDir temp;
        Project project(root.path());
        const BatchRun made = project.make({ project.addMovie(Fixtures::pal25Mp4(20), QStringLiteral("long.mp4")) },
            QStringLiteral("mpeg2enc"));
        QVERIFY2(made.exitCode == 0, qPrintable(made.messages));
        const QString running = QDir(temp.path()).filePath(QStringLiteral("kestrin-%1-AbC123").arg(::getpid()));
        QVERIFY(QDir().mkpath(running));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        QProcess killed;
        killed.setProcessEnvironment(environment);
        killed.setReadChannel(QProcess::StandardError);
        killed.start(QStringLiteral(KESTRIN_BIN_DIR "/kestrin-batch"), { QStringLiteral("--convert"), project.folder() });
        QString messages;
        while (!messages.contains(QStringLiteral("convert: picture encoding")) && killed.waitForReadyRead(60000))
            messages += QString::fromUtf8(killed.readAllStandardError());
        QVERIFY2(killed.state() == QProcess::Running, qPrintable(messages));
        QTRY_COMPARE(QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
        killed.kill();
        QVERIFY(killed.waitForFinished(60000));
        QVERIFY(QFileInfo::exists(project.file(QStringLiteral("Kestrin.work"))));

        const BatchRun next = BatchRun::run({ QStringLiteral("--convert"), project.folder() }, {}, environment);
        QVERIFY2(next.exitCode == 0, qPrintable(next.messages));
        QCOMPARE(QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
            QStringList { QFileInfo(running).fileName() });
        QVERIFY(!QFileInfo::exists(project.file(QStringLiteral("Kestrin.work"))));
        QVERIFY(QFileInfo(project.file(QStringLiteral("long.mpg"))).size() > 0);
    }
};

QTEST_GUILESS_MAIN(TestKeptFiles)
#include "tst_keptfiles.moc"
