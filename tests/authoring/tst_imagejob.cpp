/*
 * Exercises ImageJob end to end on throwaway projects. Each test builds a TestProject tree of
 * movie paths and places converted MPEG fixtures or stub files in its folder. It then runs the job
 * with run(), which returns a report, or with start() plus the finished signal, and checks the
 * outcome. The checks read the TOC through VcdInfo, the report, the invalid-images marker and the
 * progress signals. The readiness rows check the static verdict without building anything. Within
 * a test, files are placed before the job is made, and the TOC is read only after the job has
 * finished.
 */
#include "authoring/ImageJob.h"
#include "common/Fixtures.h"
#include "common/JobWatch.h"
#include "common/TestProject.h"
#include "common/VcdInfo.h"
#include "media/SimpleTreeNode.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The root group's name. kA, kB and kK are movie paths, and the tests pair each with a converted
// file of the same base name, such as A.mpg for /films/A.mov.
const QString kRoot = QStringLiteral("Movies");
const QString kA = QStringLiteral("/films/A.mov");
const QString kB = QStringLiteral("/films/B.mov");
const QString kK = QStringLiteral("/films/K.mov");

// Makes the parent folders first so names like old/stray.mpg work. Returns true only when the file
// opened and every byte was written, so an empty array still gives a zero-byte file and true.
bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Creates or truncates an empty file, used to plant a stale TOC or an image that the job must
// remove or leave alone.
bool touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Lists only plain files matching *.img directly in the folder, not in subfolders.
QStringList imageFiles(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.img") }, QDir::Files);
}

// The tests read the marker's presence in the project folder as meaning that the image is out of
// date.
bool markerIn(const TestProject &project)
{
    return QFile::exists(project.file(QStringLiteral("Kestrin.invalidimages")));
}

} // namespace

class TestImageJob : public QObject
{
    Q_OBJECT

private slots:
    // Both fixtures must be found, or every later build would fail for a reason that has nothing
    // to do with the job.
    void initTestCase()
    {
        QVERIFY(!Fixtures::ntscVcdMpg().isEmpty());
        QVERIFY(!Fixtures::ntscSvcdMpg().isEmpty());
    }

    // The same build runs once per format. discId is the disc identifier that VcdInfo must read
    // back from the image.
    void buildsAnImageThePlayerReads_data()
    {
        QTest::addColumn<bool>("vcd");
        QTest::addColumn<QString>("mpeg");
        QTest::addColumn<QString>("discId");
        QTest::newRow("VCD") << true << Fixtures::ntscVcdMpg() << "VIDEO_CD";
        QTest::newRow("SVCD") << false << Fixtures::ntscSvcdMpg() << "SUPERVCD";
    }

    void buildsAnImageThePlayerReads()
    {
        QFETCH(bool, vcd);
        QFETCH(QString, mpeg);
        QFETCH(QString, discId);
        // Root holds A and group G, and G holds K, which gives two groups and so two chains.
        TestProject project(TestProject::group(kRoot, { kA, TestProject::group(QStringLiteral("G"), { kK }) }));
        project.setFormatVCD(vcd);
        // The album id comes back upper-cased, so "My Movies" reads back as "MY MOVIES".
        project.settings().setValue(QStringLiteral("Title"), QStringLiteral("My Movies"));
        QVERIFY(project.addFile(mpeg, QStringLiteral("A.mpg")));
        QVERIFY(project.addFile(mpeg, QStringLiteral("K.mpg")));

        ImageJob job(project.tree(), project.settings());
        QStringList steps;
        // The lambdas capture locals by reference, and all of them outlive run(), so the lists are
        // complete when they are checked.
        JobWatch::onText(job, [&](const QString &text) { steps << text; });
        QList<int> scan;
        JobWatch::onPercent(job, ImageJob::Scan, [&](int percent) { scan << percent; });
        QList<int> write;
        JobWatch::onPercent(job, ImageJob::Write, [&](int percent) { write << percent; });
        // run() returns the final report, so the checks below see the finished build.
        const ImageReport report = job.run(ImageJob::mediaList(project.tree()));
        QVERIFY2(report.succeeded(), qPrintable(report.failureText()));

        // A successful build leaves no marker behind.
        QVERIFY(!markerIn(project));
        const VcdInfo info = VcdInfo::readImage(project.file(QStringLiteral("Kestrin.toc")));
        QVERIFY2(info.read, qPrintable(info.output));
        QCOMPARE(info.id, discId);
        QCOMPARE(info.albumId, QStringLiteral("MY MOVIES"));
        // The root's chain plays A and K; group G's chain plays K.
        QCOMPARE(info.playLists, 3);
        // One chain starts per group, root and G, which gives 2.
        QCOMPARE(info.chainStarts, 2);
        QCOMPARE(info.endLists, 1);

        // This two-movie build must report three step texts, and each phase's percentages must end
        // at exactly 100.
        QCOMPARE(steps.size(), 3);
        QVERIFY(!scan.isEmpty());
        QCOMPARE(scan.last(), 100);
        QVERIFY(!write.isEmpty());
        QCOMPARE(write.last(), 100);
    }

    // The window may replace the tree while the worker builds (a folder
    // search's last batch arriving after its sheet was cancelled): the disc
    // is still the one of the tree at the start.
    void theDiscIsOfTheTreeAsItWasAtStart()
    {
        TestProject project(TestProject::group(kRoot, { kA, TestProject::group(QStringLiteral("G"), { kK }) }));
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("A.mpg")));
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("K.mpg")));
        ImageJob job(project.tree(), project.settings());
        QSignalSpy finished(&job, &ImageJob::finished);
        // start() returns before the build ends, and the tree is replaced straight after it, while
        // the worker is still building.
        job.start(ImageJob::mediaList(project.tree()));
        // The new tree holds only B, which has no converted file, so a build that read this tree
        // could not produce the counts checked below.
        project.tree().setTreeData(
            SimpleTreeNode::treeFromDictionary(TestProject::group(QStringLiteral("Other"), { kB })));
        // Waits up to 300000 ms, five minutes, for the one finished signal.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 300000);
        QVERIFY2(job.report().succeeded(), qPrintable(job.report().failureText()));
        const VcdInfo info = VcdInfo::readImage(project.file(QStringLiteral("Kestrin.toc")));
        QVERIFY2(info.read, qPrintable(info.output));
        // The counts match those of the first test, so the disc follows the original tree of A and
        // G{K}.
        QCOMPARE(info.playLists, 3);
        QCOMPARE(info.chainStarts, 2);
    }

    void readiness_data()
    {
        QTest::addColumn<QVariantList>("movies");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("emptyFiles");
        QTest::addColumn<int>("readiness");
        // Three distinct movies, so three converted files are needed.
        const QVariantList three { kA, kB, kK };
        QTest::newRow("two MPEG files for three movies")
            << three << QStringList { "A.mpg", "B.mpg" } << QStringList() << int(ImageJob::Readiness::NotConverted);
        // A file that no movie's base name matches fills no gap, so K is still missing.
        QTest::newRow("a stray MPEG file stands in for no movie")
            << three << QStringList { "A.mpg", "B.mpg", "old/stray.mpg" } << QStringList()
            << int(ImageJob::Readiness::NotConverted);
        // The .mpg match is case-sensitive here, so K.MPG leaves K unconverted.
        QTest::newRow("upper-case extension does not count") << three << QStringList { "A.mpg", "B.mpg", "K.MPG" }
                                                             << QStringList() << int(ImageJob::Readiness::NotConverted);
        // A zero-byte K.mpg counts as not converted.
        QTest::newRow("an empty MPEG file does not count")
            << three << QStringList { "A.mpg", "B.mpg" } << QStringList { "K.mpg" }
            << int(ImageJob::Readiness::NotConverted);
        QTest::newRow("all three") << three << QStringList { "A.mpg", "B.mpg", "K.mpg" } << QStringList()
                                   << int(ImageJob::Readiness::Ready);
        // Repeated listings count once: two listings of A need only A.mpg.
        QTest::newRow("the same movie twice needs one")
            << QVariantList { kA, kA } << QStringList { "A.mpg" } << QStringList() << int(ImageJob::Readiness::Ready);
        // Only the base name matters, so /films/A.mov and /other/A.avi both play A.mpg.
        QTest::newRow("two movies of one base need one")
            << QVariantList { kA, TestProject::group(QStringLiteral("G"), { QStringLiteral("/other/A.avi") }) }
            << QStringList { "A.mpg" } << QStringList() << int(ImageJob::Readiness::Ready);
        // An empty tree gives NoMovies, not Ready.
        QTest::newRow("no movies") << QVariantList {} << QStringList {} << QStringList()
                                   << int(ImageJob::Readiness::NoMovies);
        // 98 distinct movies is still Ready and 99 is TooManyMovies. The repeat appended below
        // makes 99 listings out of 98 movies, which must still be Ready, so the limit counts
        // distinct movies rather than listings.
        for (const int count : { 98, 99 }) {
            QVariantList movies;
            QStringList files;
            for (int i = 0; i < count; ++i) {
                movies << QStringLiteral("/films/clip%1.mov").arg(i);
                files << QStringLiteral("clip%1.mpg").arg(i);
            }
            // One more listing of a movie already there adds no track.
            movies << movies.first();
            QTest::addRow("%d movies", count)
                << movies << files << QStringList()
                << int(count > 98 ? ImageJob::Readiness::TooManyMovies : ImageJob::Readiness::Ready);
        }
    }

    void readiness()
    {
        QFETCH(QVariantList, movies);
        QFETCH(QStringList, files);
        QFETCH(QStringList, emptyFiles);
        QFETCH(int, readiness);
        // The row's movies sit directly under the root, and each file name is taken inside the
        // project folder.
        TestProject project(TestProject::group(kRoot, movies));
        for (const QString &file : files)
            QVERIFY(write(project.file(file), "converted"));
        for (const QString &file : emptyFiles)
            QVERIFY(write(project.file(file), ""));
        // readiness() needs only the folder and the media list, so it runs without a job. The enum
        // is compared as int because the column holds int.
        QCOMPARE(int(ImageJob::readiness(project.folder(), ImageJob::mediaList(project.tree()))), readiness);
    }

    // A movie in two groups, and a movie of another folder with the same
    // base, play one converted file: the disc holds it once, and every
    // group's chain plays it.
    void sameMovieInTwoGroupsIsOnTheDiscOnce()
    {
        // Shares the base name B with kB, though it lives in another folder with another
        // extension.
        const QString otherB = QStringLiteral("/other/B.avi");
        // Four listings in two groups, but only two base names, A and B.
        TestProject project(TestProject::group(kRoot,
            { TestProject::group(QStringLiteral("G1"), { kA, otherB }),
                TestProject::group(QStringLiteral("G2"), { kA, kB }) }));
        project.setFormatVCD(true);
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("A.mpg")));
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("B.mpg")));
        const QStringList mediaList = ImageJob::mediaList(project.tree());
        // Two files are enough for the four listings, because readiness counts distinct base
        // names.
        QCOMPARE(ImageJob::readiness(project.folder(), mediaList), ImageJob::Readiness::Ready);

        ImageJob job(project.tree(), project.settings());
        const ImageReport report = job.run(mediaList);
        QVERIFY2(report.succeeded(), qPrintable(report.failureText()));
        const VcdInfo info = VcdInfo::readImage(project.file(QStringLiteral("Kestrin.toc")));
        QVERIFY2(info.read, qPrintable(info.output));
        // The root's chain of four, and the two groups' chains of two.
        QCOMPARE(info.playLists, 8);
        // One chain per group: root, G1 and G2.
        QCOMPARE(info.chainStarts, 3);
        // Gathers the sequence named by each play list's first item. Two distinct values show that
        // the disc holds A and B once each, however many lists play them.
        QSet<QString> sequences;
        for (const QString &line : info.descriptors)
            if (line.startsWith(QLatin1String("play-item[0]: SEQUENCE[")))
                sequences.insert(line.section(QLatin1Char(' '), 1, 1));
        QCOMPARE(sequences.size(), 2);
        QFile toc(project.file(QStringLiteral("Kestrin.toc")));
        QVERIFY(toc.open(QIODevice::ReadOnly));
        // The ISO 9660 track and one track per converted file.
        QCOMPARE(QString::fromUtf8(toc.readAll())
                     .count(QRegularExpression(QStringLiteral("^TRACK "), QRegularExpression::MultilineOption)),
            3);
    }

    // Past the readiness check, vcdxbuild's own assertion is what the
    // person reads.
    void vcdxbuildAssertionIsInTheFailure()
    {
        // 99 distinct movies, a count the readiness rows mark TooManyMovies. run() is called here
        // all the same.
        QVariantList movies;
        for (int i = 0; i < 99; ++i)
            movies << QStringLiteral("/films/clip%1.mov").arg(i);
        TestProject many(TestProject::group(kRoot, movies));
        many.setFormatVCD(true);
        for (int i = 0; i < 99; ++i)
            QVERIFY(many.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("clip%1.mpg").arg(i)));
        ImageJob job(many.tree(), many.settings());
        const ImageReport report = job.run(ImageJob::mediaList(many.tree()));
        QCOMPARE(report.outcome, ImageReport::Outcome::Failed);
        // The report must carry the tool's own assertion text, not a message of the job's own.
        QVERIFY2(report.failureText().contains(QStringLiteral("assertion failed: (n < 98)")),
            qPrintable(report.failureText()));
    }

    // vcdxbuild cannot find B.mpg: its error reaches the report, and nothing
    // passes for an image.
    void failedBuildIsNoSuccess()
    {
        // B is listed, but only A.mpg is added, so the build cannot find B.mpg.
        TestProject project(TestProject::group(kRoot, { kA, kB }));
        project.setFormatVCD(true);
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("A.mpg")));
        // A stale TOC from an earlier build must be gone after the failure.
        QVERIFY(touch(project.file(QStringLiteral("Kestrin.toc"))));

        ImageJob job(project.tree(), project.settings());
        const ImageReport report = job.run(ImageJob::mediaList(project.tree()));
        QCOMPARE(report.outcome, ImageReport::Outcome::Failed);
        // Exactly one error line is expected: the one naming B.mpg, which failureText() must also
        // include.
        QCOMPARE(report.errorLines.size(), 1);
        QVERIFY2(report.errorLines.first().contains(QStringLiteral("B.mpg")), qPrintable(report.errorLines.first()));
        QVERIFY(report.failureText().contains(report.errorLines.first()));
        // A failed build leaves the marker in place and removes the TOC and every .img file.
        QVERIFY(markerIn(project));
        QVERIFY(!QFile::exists(project.file(QStringLiteral("Kestrin.toc"))));
        QCOMPARE(imageFiles(project.folder()), QStringList());
    }

    // Stop ends this build's vcdxbuild and nobody else's.
    void stopLeavesTheMarker()
    {
        // Starts a decoy named vcdxbuild, which links to /bin/sleep and runs for 60 seconds
        // outside the job. Stop must leave it running, so it cannot end processes by name.
        QTemporaryDir decoyFolder;
        const QString decoy = decoyFolder.filePath(QStringLiteral("vcdxbuild"));
        QVERIFY(QFile::link(QStringLiteral("/bin/sleep"), decoy));
        QProcess other;
        other.start(decoy, { QStringLiteral("60") });
        QVERIFY(other.waitForStarted());

        QVariantList movies;
        // Six movies, so the build is still scanning when the stop comes.
        for (int i = 0; i < 6; ++i)
            movies.append(QStringLiteral("/films/clip%1.mov").arg(i));
        TestProject project(TestProject::group(kRoot, movies));
        project.setFormatVCD(true);
        for (int i = 0; i < 6; ++i)
            QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("clip%1.mpg").arg(i)));

        ImageJob job(project.tree(), project.settings());
        // On the worker, so Stop comes while the first movie is scanned.
        JobWatch::onPercent(
            job, ImageJob::Scan, [&job](int) { job.stop(); }, Qt::DirectConnection);
        const ImageReport report = job.run(ImageJob::mediaList(project.tree()));
        QCOMPARE(report.outcome, ImageReport::Outcome::Stopped);
        QVERIFY(markerIn(project));
        QVERIFY(!QFile::exists(project.file(QStringLiteral("Kestrin.toc"))));
        // The decoy has survived the stop.
        QCOMPARE(other.state(), QProcess::Running);
        // Kills the decoy and waits for it so that it does not outlive the test.
        other.kill();
        other.waitForFinished();
    }

    // Without a project folder nothing may be deleted where the program runs.
    void noProjectBuildsNothing()
    {
        QTemporaryDir workingFolder;
        // keep.img stands for whatever already lies in the program's working folder.
        QVERIFY(touch(workingFolder.filePath(QStringLiteral("keep.img"))));
        const QString before = QDir::currentPath();
        // The working folder is switched, so any relative path the job used would land here.
        QDir::setCurrent(workingFolder.path());
        // Default settings have no project folder, and the tree is empty, yet run() is given a
        // movie path.
        SettingsModel settings;
        MediaTree tree;
        ImageJob job(tree, settings);
        const ImageReport report = job.run({ kA });
        // The working folder is restored before any check, so a failing check cannot leave the
        // process inside a temporary folder that is about to be deleted.
        QDir::setCurrent(before);
        QCOMPARE(report.outcome, ImageReport::Outcome::Failed);
        // The failure must give a reason, leave keep.img in place and write no marker.
        QVERIFY(!report.reason.isEmpty());
        QVERIFY(QFile::exists(workingFolder.filePath(QStringLiteral("keep.img"))));
        QVERIFY(!QFile::exists(workingFolder.filePath(QStringLiteral("Kestrin.invalidimages"))));
    }

    void emptyAuthorAndTitleGetDefaults()
    {
        TestProject project(TestProject::group(kRoot, { kA }));
        project.setFormatVCD(true);
        // Title and author are both set to empty strings before the build.
        project.settings().setValue(QStringLiteral("Title"), QString());
        project.settings().setValue(QStringLiteral("Author"), QString());
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("A.mpg")));
        ImageJob job(project.tree(), project.settings());
        QVERIFY(job.run(ImageJob::mediaList(project.tree())).succeeded());
        // A successful build writes the defaults back into the settings.
        QCOMPARE(project.settings().title(), QStringLiteral("Video_CD"));
        QCOMPARE(project.settings().author(), QStringLiteral("Unspecified Author"));
        QFile xml(project.file(QStringLiteral("Kestrin.xml")));
        QVERIFY(xml.open(QIODevice::ReadOnly));
        const QByteArray text = xml.readAll();
        // The XML carries the defaults upper-cased: Video_CD becomes VIDEO_CD.
        QVERIFY(text.contains("<album-id>VIDEO_CD</album-id>"));
        QVERIFY(text.contains("<publisher-id>UNSPECIFIED AUTHOR</publisher-id>"));
    }
};

// No widgets are used, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestImageJob)
#include "tst_imagejob.moc"
