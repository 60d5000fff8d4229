#include "authoring/KestrinMenu.h"
#include "common/BatchRun.h"
#include "common/Fixtures.h"
#include "common/TestFiles.h"
#include "common/TestProject.h"
#include "platform/plist/PropertyList.h"
#include "settings/ProjectFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString kRoot = QStringLiteral("Movies");
const QByteArray kNotes = "notes of mine, not Kestrin's\n";

// What a person's file outside the project is: its bytes, and which file it
// is and when it last changed, so that a rewrite with the same bytes shows.
struct FileState
{
    QByteArray bytes;
    ino_t inode = 0;
    timespec changed {};

    static FileState of(const QString &path)
    {
        FileState state;
        struct stat status
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return state;
        state.bytes = TestFiles::read(path);
        state.inode = status.st_ino;
        state.changed = status.st_mtim;
        return state;
    }

    bool operator==(const FileState &other) const
    {
        return bytes == other.bytes && inode == other.inode && changed.tv_sec == other.changed.tv_sec
            && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// A project folder that someone else made, and a person's home beside it
// whose files the links planted in the project point to.
class PlantedFolder
{
public:
    PlantedFolder()
        : mProject(mRoot.filePath(QStringLiteral("shared project 'x' $(true)")))
        , mHome(mRoot.filePath(QStringLiteral("home")))
    {
        QDir().mkpath(mHome);
    }

    QString project() const { return mProject; }
    QString inProject(const QString &name) const { return QDir(mProject).filePath(name); }
    QString inHome(const QString &name) const { return QDir(mHome).filePath(name); }
    QString movies() const { return mRoot.filePath(QStringLiteral("movies")); }

    // The person's file for a link named `name`: a copy of the project's own
    // file where it has one (so that Kestrin can read through the link, as it
    // may), else a note.
    QString victimFor(const QString &name)
    {
        const QString victim = inHome(QStringLiteral("victim-") + name);
        const QString own = inProject(name);
        if (QFileInfo(own).isFile() && QFileInfo(own).size() > 0)
            QFile::copy(own, victim);
        else
            TestFiles::write(victim, kNotes);
        return victim;
    }

    // Replaces the project's entry `name` with a link to `target`.
    bool plant(const QString &name, const QString &target)
    {
        const QString link = inProject(name);
        QFile::remove(link);
        return QFile::link(target, link);
    }

private:
    QTemporaryDir mRoot;
    QString mProject;
    QString mHome;
};

} // namespace

// A project folder may come from someone else: links planted in it under
// the names Kestrin writes never reach the person's files outside it.
class TestPlantedLinks : public QObject
{
    Q_OBJECT

private slots:
    // Every name a conversion and an image build write, with both engines
    // where the engine makes the file.
    void conversionAndImageNeverWriteThroughALink_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dangling");

        for (const char *engine : { "ffmpeg", "mpeg2enc" }) {
            for (const char *name : { "clip.wav", "clip.mp2", "clip.m1v", "clip.mpg.part" })
                QTest::addRow("%s %s", engine, name) << engine << "--vcd" << name << false;
            QTest::addRow("%s clip.m2v", engine) << engine << "--svcd" << "clip.m2v" << false;
        }
        for (const char *name : { "Kestrin.invalidimages", "Kestrin.xml", "Kestrin.toc", "Kestrin_01.img",
                 "Kestrin_02.img", "Kestrin_02_pregap.img", "Kestrin.settings", "Kestrin.lock", "clip.mpg" })
            QTest::addRow("ffmpeg %s", name) << "ffmpeg" << "--vcd" << name << false;
        for (const char *name : { "Kestrin.invalidimages", "Kestrin.lock", "Kestrin.xml", "clip.wav", "clip.mpg.part" })
            QTest::addRow("ffmpeg %s dangling", name) << "ffmpeg" << "--vcd" << name << true;
    }

    void conversionAndImageNeverWriteThroughALink()
    {
        QFETCH(QString, engine);
        QFETCH(QString, format);
        QFETCH(QString, name);
        QFETCH(bool, dangling);

        PlantedFolder folder;
        QVERIFY(QDir().mkpath(folder.movies()));
        const QString clip = QDir(folder.movies()).filePath(QStringLiteral("clip.mp4"));
        QVERIFY(QFile::copy(Fixtures::shortClipMp4(), clip));
        const BatchRun made = BatchRun::run({ QStringLiteral("--new"), folder.project(), format,
            QStringLiteral("--encoder"), engine, QStringLiteral("--new-only"), clip });
        QVERIFY2(made.exitCode == 0, qPrintable(made.messages));

        QString target = folder.inHome(QStringLiteral("absent"));
        if (!dangling)
            target = name == QLatin1String("Kestrin.settings") ? olderSettingsCopy(folder) : folder.victimFor(name);
        const FileState before = FileState::of(target);
        QVERIFY(folder.plant(name, target));

        const BatchRun run = BatchRun::run({ folder.project() });
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        if (dangling)
            QVERIFY2(!QFileInfo::exists(target), "a file was made where the link pointed");
        else
            QVERIFY2(FileState::of(target) == before, "the person's file was changed through the link");
        // The disc was made all the same, from Kestrin's own files.
        QVERIFY(QFileInfo(folder.inProject(QStringLiteral("clip.mpg"))).isFile());
        QVERIFY(!QFileInfo(folder.inProject(QStringLiteral("clip.mpg"))).isSymLink());
        QVERIFY(!QFileInfo(folder.inProject(QStringLiteral("Kestrin.toc"))).isSymLink());
        QVERIFY(!QFileInfo::exists(folder.inProject(QStringLiteral("Kestrin.invalidimages"))));
    }

    // A folder planted under the name of the conversion's work folder is
    // taken away as a link; the person's folder it points to keeps its files.
    void aLinkedWorkFolderIsNotEntered()
    {
        PlantedFolder folder;
        QVERIFY(QDir().mkpath(folder.movies()));
        const QString clip = QDir(folder.movies()).filePath(QStringLiteral("clip.mp4"));
        QVERIFY(QFile::copy(Fixtures::shortClipMp4(), clip));
        const BatchRun made = BatchRun::run({ QStringLiteral("--new"), folder.project(), QStringLiteral("--vcd"),
            QStringLiteral("--encoder"), QStringLiteral("ffmpeg"), QStringLiteral("--new-only"), clip });
        QVERIFY2(made.exitCode == 0, qPrintable(made.messages));
        const QString documents = folder.inHome(QStringLiteral("Documents"));
        QVERIFY(QDir().mkpath(documents));
        QVERIFY(TestFiles::write(QDir(documents).filePath(QStringLiteral("clip.wav")), kNotes));
        QVERIFY(folder.plant(QStringLiteral("Kestrin.work"), documents));

        const BatchRun run = BatchRun::run({ QStringLiteral("--convert"), folder.project() });
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        QCOMPARE(QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "clip.wav" });
        QCOMPARE(TestFiles::read(QDir(documents).filePath(QStringLiteral("clip.wav"))), kNotes);
        QVERIFY(!QFileInfo::exists(folder.inProject(QStringLiteral("Kestrin.work"))));
    }

    // The project files the window saves, and its markers and lock: each
    // replaces a link under its name, whether it points to a file or nowhere.
    void savedProjectFilesReplaceTheLink_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dangling");
        for (const bool dangling : { false, true })
            for (const char *name : { "Kestrin.tree", "Kestrin.settings", "Kestrin.menu", "Kestrin.invalidmpegs",
                     "Kestrin.invalidimages", "Kestrin.lock" })
                QTest::addRow("%s%s", name, dangling ? " dangling" : "") << name << dangling;
    }

    void savedProjectFilesReplaceTheLink()
    {
        QFETCH(QString, name);
        QFETCH(bool, dangling);

        QTemporaryDir home;
        TestProject project(TestProject::group(kRoot, { QStringLiteral("/films/A.mov") }));
        project.saveSettings();
        project.tree().flushTree(project.folder());
        const QString target = home.filePath(dangling ? QStringLiteral("absent") : QStringLiteral("notes.txt"));
        if (!dangling)
            QVERIFY(TestFiles::write(target, kNotes));
        const FileState before = FileState::of(target);
        QFile::remove(project.file(name));
        QVERIFY(QFile::link(target, project.file(name)));

        KestrinMenu menus;
        ProjectFolder lock;
        menus.setupMenus(project.folder());
        menus.newKestrinMenu(kRoot + QStringLiteral("/A.mov"));
        project.tree().flushTree(project.folder());
        project.saveSettings();
        project.preferences().deleteMPEGs();
        project.tree().invalidateImages(project.folder());
        QCOMPARE(lock.takeLock(project.folder()), ProjectFolder::Lock::Taken);

        if (dangling)
            QVERIFY2(!QFileInfo::exists(target), "a file was made where the link pointed");
        else
            QVERIFY2(FileState::of(target) == before, "the person's file was changed through the link");
        QVERIFY(!QFileInfo(project.file(name)).isSymLink());
        QVERIFY(QFileInfo(project.file(name)).isFile());
        QVERIFY(ProjectFolder::isInUse(project.folder()));
    }

private:
    // The project's settings as an older Kestrin wrote them, one key short:
    // reading them completes the file and writes it back.
    static QString olderSettingsCopy(PlantedFolder &folder)
    {
        const QString victim = folder.victimFor(QStringLiteral("Kestrin.settings"));
        QVariantMap settings = PropertyList::readFile(victim).value.toMap();
        settings.remove(QStringLiteral("Cdrdao"));
        PropertyList::writeXmlFile(victim, settings);
        return victim;
    }
};

QTEST_GUILESS_MAIN(TestPlantedLinks)
#include "tst_plantedlinks.moc"
