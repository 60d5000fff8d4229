/*
 * Checks that built images do not depend on the folder they live in. A project in a folder of
 * awkward name is built, and its TOC's DATAFILE lines must name track files with no folder part.
 * cdrdao and CDRDAOTOCReader must both read the image before and after the folder is renamed. The
 * reader must also resolve relative names against the TOC's folder rather than the working one. A
 * last test checks that the invalid-images marker exists from start() until a successful finish.
 */
#include "VCDBurner/CDRDAOTOCReader.h"
#include "authoring/ImageJob.h"
#include "common/Fixtures.h"
#include "common/VcdInfo.h"
#include "media/MediaTree.h"
#include "platform/plist/PropertyList.h"
#include "platform/ToolProcess.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A project folder with one converted movie, under any name.
struct NamedProject
{
    // Declared first because preferences and tree are built from its address, and members are
    // initialised in declaration order.
    SettingsModel settings;
    Preferences preferences { &settings };
    MediaTree tree { &settings };

    // Copies the fixture in as A.mpg and writes a one-movie tree of group "Disc". It then points
    // the settings at the folder, loads the tree and the project settings, and finally forces VCD
    // over SVCD.
    explicit NamedProject(const QString &folder)
    {
        QDir().mkpath(folder);
        QFile::copy(Fixtures::ntscVcdMpg(), QDir(folder).filePath(QStringLiteral("A.mpg")));
        const QString treeFile = QDir(folder).filePath(QString::fromLatin1(MediaTree::kTreeFileName));
        PropertyList::writeXmlFile(treeFile,
            QVariantMap { { QStringLiteral("Group"), QStringLiteral("Disc") },
                { QStringLiteral("Entries"), QVariantList { QStringLiteral("/films/A.mov") } } });
        settings.setProjectFolder(folder);
        tree.loadFromFile(treeFile);
        preferences.projectSettingsLoad(folder);
        settings.setValue(QStringLiteral("FormatVCD"), qlonglong(1));
        settings.setValue(QStringLiteral("FormatSVCD"), qlonglong(0));
    }
};

QString readText(const QString &path)
{
    QFile file(path);
    // Gives an empty string when the file cannot be opened, and the DATAFILE check below then
    // fails on an empty list.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// cdrdao's own reading of the TOC, run in its folder as a burn runs it.
ToolProcess::Result cdrdaoTocInfo(const QString &folder)
{
    // Runs cdrdao with the folder as its working folder, so the bare DATAFILE names resolve only
    // when the images sit beside the TOC.
    return ToolProcess::run(
        QStringLiteral("cdrdao"), { QStringLiteral("toc-info"), QStringLiteral("Kestrin.toc") }, {}, nullptr, folder);
}

} // namespace

// The disc image reads and burns wherever the project lives: its TOC names
// its track files without a folder.
class TestImagePaths : public QObject
{
    Q_OBJECT

private slots:
    void imageInAFolderOfAwkwardName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("double quote") << "my \"best\" disc";
        // A leading dash, quotes and shell substitution syntax in one name. A file named pwned
        // would appear if any of it ran as a command.
        QTest::newRow("everything at once") << "-it's \"my\" $(touch pwned) `date` disc";
    }

    void imageInAFolderOfAwkwardName()
    {
        QFETCH(QString, name);
        QTemporaryDir root;
        const QString folder = root.filePath(name);
        {
            NamedProject project(folder);
            ImageJob job(project.tree, project.settings);
            const ImageReport report = job.run(ImageJob::mediaList(project.tree));
            QVERIFY2(report.succeeded(), qPrintable(report.failureText()));
        }
        const QString toc = QDir(folder).filePath(QStringLiteral("Kestrin.toc"));
        const QStringList dataFiles = readText(toc).split(QLatin1Char('\n')).filter(QStringLiteral("DATAFILE"));
        QVERIFY(!dataFiles.isEmpty());
        for (const QString &rawLine : dataFiles) {
            const QString line = rawLine.trimmed();
            // Each DATAFILE must be a bare quoted name such as "Kestrin_01.img" or
            // "Kestrin_01_pregap.img".
            QVERIFY2(QRegularExpression(QStringLiteral("^DATAFILE \"Kestrin_[0-9]+(_pregap)?\\.img\""))
                         .match(line)
                         .hasMatch(),
                qPrintable(line));
        }

        const ToolProcess::Result checked = cdrdaoTocInfo(folder);
        QVERIFY2(checked.succeeded(), qPrintable(checked.output));
        const VcdInfo info = VcdInfo::readImage(toc);
        QVERIFY2(info.read, qPrintable(info.output));
        QCOMPARE(info.id, QStringLiteral("VIDEO_CD"));
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("pwned"))));

        // Moved and renamed, the image still reads, by cdrdao and by Kestrin.
        const QString moved = root.filePath(QStringLiteral("moved ") + name);
        // The folder gets a new name that still contains the awkward one.
        QVERIFY(QDir().rename(folder, moved));
        QVERIFY2(cdrdaoTocInfo(moved).succeeded(), qPrintable(cdrdaoTocInfo(moved).output));
        const CDRDAOTOCReader::Result read = CDRDAOTOCReader::read(QDir(moved).filePath(QStringLiteral("Kestrin.toc")));
        QVERIFY2(read.succeeded(), qPrintable(read.reason));
        QVERIFY(!read.trackList.isEmpty());
        // The reader gives each track file as a path in the new folder.
        for (const QStringList &track : read.trackList)
            for (const QString &file : track)
                QCOMPARE(QFileInfo(file).absolutePath(), moved);
    }

    // Relative names are taken in the TOC's folder, not the working one.
    void tocReaderTakesRelativeNamesInItsFolder()
    {
        QTemporaryDir image;
        QTemporaryDir elsewhere;
        QFile track(image.filePath(QStringLiteral("Kestrin_01.img")));
        // Four zeroed sectors of 2352 bytes, the size of a raw CD sector.
        QVERIFY(track.open(QIODevice::WriteOnly) && track.write(QByteArray(2352 * 4, '\0')) == 2352 * 4);
        track.close();
        QFile toc(image.filePath(QStringLiteral("Kestrin.toc")));
        QVERIFY(toc.open(QIODevice::WriteOnly));
        // A minimal one-track TOC that names its image relatively.
        toc.write("CD_ROM_XA\n\nTRACK MODE2_RAW\nCOPY\nDATAFILE \"Kestrin_01.img\"\n");
        toc.close();
        const QString before = QDir::currentPath();
        // A different working folder, so a reader that resolved names against it would miss the
        // track.
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const CDRDAOTOCReader::Result read = CDRDAOTOCReader::read(toc.fileName());
        QDir::setCurrent(before);
        QVERIFY2(read.succeeded(), qPrintable(read.reason));
        // The relative name comes back as the track's full path in the TOC's folder.
        QCOMPARE(read.trackList, QList<QStringList> { { track.fileName() } });
    }

    // The image is out of date from the moment its build starts until the
    // build has succeeded, so a build that is killed leaves it marked.
    void buildMarksTheImageInvalidUntilItSucceeds()
    {
        QTemporaryDir root;
        NamedProject project(root.filePath(QStringLiteral("Disc")));
        const QString marker = QDir(root.filePath(QStringLiteral("Disc")))
                                   .filePath(QString::fromLatin1(MediaTree::kInvalidImagesFileName));
        QVERIFY(!QFile::exists(marker));
        ImageJob job(project.tree, project.settings);
        QSignalSpy finished(&job, &ImageJob::finished);
        job.start(ImageJob::mediaList(project.tree));
        // The marker is already there when start() returns, before the worker has finished.
        QVERIFY(QFile::exists(marker));
        // Waits up to 120000 ms, two minutes, for the build.
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 120000);
        QVERIFY(job.report().succeeded());
        QVERIFY(!QFile::exists(marker));
    }
};

QTEST_GUILESS_MAIN(TestImagePaths)
#include "tst_imagepaths.moc"
