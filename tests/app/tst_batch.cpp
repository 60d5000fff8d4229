/*
 * Runs the kestrin-batch command on project folders that TestProject writes to disk, then checks
 * its exit code, its printed messages and the files it leaves behind. Each test builds one
 * project: a media tree of groups and movie paths, settings, and sometimes ready-made .mpg files
 * copied in under a movie's base name. It then runs one command line: --image, --convert, --burn,
 * or none, which converts and then builds the image. Disc images are read back with VcdInfo and
 * converted files with Fixtures::probe. The interrupt test starts the program itself through
 * QProcess, so it can signal the process during an encode. The tests expect exit code 0 for
 * success, 1 for a refused or failed step, and 2 for a folder that is not a readable project.
 */
#include "common/BatchRun.h"
#include "common/DeepTree.h"
#include "common/Fixtures.h"
#include "common/SoundPitch.h"
#include "common/TestProject.h"
#include "common/VcdInfo.h"
#include "platform/plist/PropertyList.h"
#include "platform/plist/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Name of the media tree's root group in every project here; the menu test also builds a group's
// tree path from it.
const QString kRoot = QStringLiteral("Movies");

// Shorthand for BatchRun::run with the arguments alone; the encoder test calls BatchRun::run
// directly to pass its own environment.
BatchRun runBatch(const QStringList &arguments)
{
    return BatchRun::run(arguments);
}

} // namespace

// Runs the real kestrin-batch program on real project folders.
class TestBatch : public QObject
{
    Q_OBJECT

private slots:
    void imageOfAConvertedProject()
    {
        const QString a = QStringLiteral("/films/A.mov");
        const QString k = QStringLiteral("/films/K.mov");
        // The tree is the root holding A plus group G holding K. Copying a VCD .mpg under each
        // base name below lets --image build without encoding anything.
        TestProject project(TestProject::group(kRoot, { a, TestProject::group(QStringLiteral("G"), { k }) }));
        project.setFormatVCD(true);
        project.settings().setValue(QStringLiteral("Title"), QStringLiteral("Batch Disc"));
        project.saveSettings();
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("A.mpg")));
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("K.mpg")));

        const BatchRun run = runBatch({ QStringLiteral("--image"), project.folder() });
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        QVERIFY(run.messages.contains(QStringLiteral("image: Scanning the movies\n")));
        QVERIFY(run.messages.contains(QStringLiteral("image: writing 100%\n")));
        const VcdInfo info = VcdInfo::readImage(project.file(QStringLiteral("Kestrin.toc")));
        QVERIFY2(info.read, qPrintable(info.output));
        QCOMPARE(info.id, QStringLiteral("VIDEO_CD"));
        // The Title setting "Batch Disc" comes back upper-cased as the album id.
        QCOMPARE(info.albumId, QStringLiteral("BATCH DISC"));
        QCOMPARE(info.playLists, 3);
        // Two chains: the root's and G's.
        QCOMPARE(info.chainStarts, 2);
        QVERIFY(!QFile::exists(project.file(QStringLiteral("Kestrin.invalidimages"))));
    }

    void imageWithTheProjectsMenu()
    {
        const QString a = QStringLiteral("/films/A.mov");
        // The same movie A appears both in the root and in group G.
        TestProject project(TestProject::group(kRoot, { a, TestProject::group(QStringLiteral("G"), { a }) }));
        project.setFormatVCD(true);
        // MenuTab 1 in the project's preferences, together with the Kestrin.menu written below, is
        // what puts a menu on the disc.
        project.preferences().setRecordValue(QStringLiteral("MenuTab"), qlonglong(1));
        project.saveSettings();
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("A.mpg")));
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("copy.mpg")));
        // The one menu maps Title to a movie path and item 1 to the group's tree path, kRoot/G.
        const QVariantMap menu { { QStringLiteral("Title"), a },
            { QStringLiteral("1"), kRoot + QStringLiteral("/G") } };
        QVERIFY(PropertyList::writeXmlFile(project.file(QStringLiteral("Kestrin.menu")), QVariantList { menu }));

        const BatchRun run = runBatch({ QStringLiteral("--image"), project.folder() });
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        QVERIFY(run.messages.contains(QStringLiteral("menus on the disc: 1\n")));
        const VcdInfo info = VcdInfo::readImage(project.file(QStringLiteral("Kestrin.toc")));
        QVERIFY2(info.read, qPrintable(info.output));
        QCOMPARE(info.selectionLists, 1);
        QCOMPARE(info.endLists, 0);
    }

    // Each row is a tree that --image must refuse with exit 1 and the given message: a movie with
    // no .mpg, an empty tree, and 99 movies against a limit of 98.
    void imageRefused_data()
    {
        QTest::addColumn<QVariantList>("movies");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("not converted") << QVariantList { QStringLiteral("/films/A.mov") } << 1
                                       << "image failed: the movies must be converted first";
        QTest::newRow("no movies") << QVariantList {} << 1 << "image failed: there are no movies";
        QVariantList tooMany;
        for (int i = 0; i < 99; ++i)
            tooMany << QStringLiteral("/films/clip%1.mov").arg(i);
        QTest::newRow("more movies than tracks")
            << tooMany << 1 << "image failed: A disc holds at most 98 movies, and the media tree puts 99 on it.";
    }

    void imageRefused()
    {
        QFETCH(QVariantList, movies);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        TestProject project(TestProject::group(kRoot, movies));
        const BatchRun run = runBatch({ QStringLiteral("--image"), project.folder() });
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.messages.contains(message), qPrintable(run.messages));
        // Whatever the reason for the refusal, no Kestrin.xml is written into the project.
        QVERIFY(!QFile::exists(project.file(QStringLiteral("Kestrin.xml"))));
    }

    // The track limit is told before anything is converted.
    void convertRefusesMoreMoviesThanTracks()
    {
        // Only the first of the 99 entries is a real clip, and the other 98 paths do not exist.
        // The clip would be converted if the limit were not checked first, so the missing
        // tiny_1s.mpg and the absent "convert: sound" line show that the refusal came before any
        // work.
        QVariantList movies;
        for (int i = 0; i < 99; ++i)
            movies << Fixtures::tinyClip(QStringLiteral("1"));
        for (int i = 1; i < 99; ++i)
            movies[i] = QStringLiteral("/films/clip%1.mov").arg(i);
        TestProject project(TestProject::group(kRoot, movies));
        const BatchRun run = runBatch({ QStringLiteral("--convert"), project.folder() });
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.messages.contains(QStringLiteral("convert failed: A disc holds at most 98 movies, and the media "
                                                      "tree puts 99 on it.")),
            qPrintable(run.messages));
        QVERIFY(!run.messages.contains(QStringLiteral("convert: sound")));
        QVERIFY(!QFile::exists(project.file(QStringLiteral("tiny_1s.mpg"))));
    }

    // What the window tells on a sheet or asks about, the command prints,
    // and only a movie it could not convert fails it.
    void convertTellsWhatItDecided_data()
    {
        QTest::addColumn<QStringList>("movies"); // in a folder of their own; "-name": not on the disk
        QTest::addColumn<QStringList>("converted"); // base.mpg files in the project
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message"); // @: the movies' folder
        QTest::newRow("no movies") << QStringList() << QStringList() << 0
                                   << "convert: there are no movies in the media tree\n";
        QTest::newRow("converted and up to date") << QStringList { "clip.mp4" } << QStringList { "clip.mpg" } << 0
                                                  << "convert: every movie is converted already\n";
        // "-gone.mov" is listed in the tree but never written, while gone.mpg exists: the movie is
        // missing yet converted before, which still exits 0.
        QTest::newRow("missing, converted before") << QStringList { "-gone.mov" } << QStringList { "gone.mpg" } << 0
                                                   << "convert: 1 movie(s) missing, the others are converted already\n";
        // Both notes.mov files would produce one notes.mpg. Because they hold property-list words
        // rather than a movie, the first one's conversion fails, hence exit 1 beside the warning.
        QTest::newRow("same name in two folders")
            << QStringList { "one/notes.mov", "two/notes.mov" } << QStringList() << 1
            << "warning: @/one/notes.mov and @/two/notes.mov share one converted file; only the first is "
               "converted.\n";
    }

    void convertTellsWhatItDecided()
    {
        QFETCH(QStringList, movies);
        QFETCH(QStringList, converted);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QVariantList entries;
        for (const QString &name : movies) {
            // A leading '-' is dropped from the path but keeps the file from being created.
            const QString path = folder.filePath(name.startsWith(QLatin1Char('-')) ? name.mid(1) : name);
            entries << path;
            if (name.startsWith(QLatin1Char('-')))
                continue;
            // Subfolders such as one/ and two/ must exist before a file can be written into them.
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            // Words, not a movie, where the row's conversion is to fail.
            if (name.endsWith(QLatin1String(".mov")))
                QVERIFY(PropertyList::writeXmlFile(path, QVariantMap { { QStringLiteral("words"), name } }));
            else
                QVERIFY(QFile::copy(Fixtures::tinyClip(QStringLiteral("1")), path));
        }
        TestProject project(TestProject::group(kRoot, entries));
        project.setFormatVCD(true);
        project.saveSettings();
        // Ready-made files named by the row make those movies count as converted.
        for (const QString &mpg : converted)
            QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), mpg));

        const BatchRun run = runBatch({ QStringLiteral("--convert"), project.folder() });
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.messages));
        QVERIFY2(
            run.messages.contains(QString(message).replace(QLatin1Char('@'), folder.path())), qPrintable(run.messages));
    }

    // The whole road: convert, build the image, burn it to a disc image file.
    void convertImageBurnToDiscImageFile()
    {
        TestProject project(TestProject::group(kRoot, { Fixtures::h264AacMov() }));
        project.setFormatVCD(true);
        project.saveSettings();
        QTemporaryDir output;

        // An "image:" target burns to a file: disc.bin, with disc.cue beside it, which VcdInfo
        // reads below.
        const BatchRun run = runBatch({ QStringLiteral("--burn"),
            QStringLiteral("image:") + output.filePath(QStringLiteral("disc.bin")), project.folder() });
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        QVERIFY2(
            run.messages.contains(QStringLiteral("convert: done, 1 movie converted in ")), qPrintable(run.messages));
        QVERIFY(run.messages.contains(QStringLiteral("burn: Disc Image File with disc recording\n")));
        QVERIFY(run.messages.contains(QStringLiteral("burn: done")));
        const VcdInfo burned = VcdInfo::readCueImage(output.filePath(QStringLiteral("disc.cue")));
        QVERIFY2(burned.read, qPrintable(burned.output));
        // VcdInfo's entire output for the burned file must match its output for the project's own
        // Kestrin.toc image.
        QCOMPARE(burned.output, VcdInfo::readImage(project.file(QStringLiteral("Kestrin.toc"))).output);
    }

    void failedBurnPrintsTheEnginesReason()
    {
        // A recorder path that cannot exist makes cdrdao fail. The movie has a ready .mpg, so only
        // the burn step can fail.
        const QString noRecorder = QStringLiteral("/dev/kestrin-no-such-recorder");
        TestProject project(TestProject::group(kRoot, { QStringLiteral("/films/A.mov") }));
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("A.mpg")));

        const BatchRun run
            = runBatch({ QStringLiteral("--image"), QStringLiteral("--burn"), noRecorder, project.folder() });
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(
            run.messages.contains(QStringLiteral("burn: %1 with cdrdao\n").arg(noRecorder)), qPrintable(run.messages));
        // After "burn failed:" the command must print cdrdao's own error text, naming the device.
        QVERIFY2(run.messages.contains(QStringLiteral("burn failed: ERROR: Cannot setup device %1.\n").arg(noRecorder)),
            qPrintable(run.messages));
    }

    // The project's encoder makes its files. Without the mjpegtools programs
    // on the search path, only FFmpeg's can.
    void followsTheProjectsEncoder_data()
    {
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<bool>("converted");
        QTest::newRow("ffmpeg") << "ffmpeg" << true;
        QTest::newRow("mpeg2enc") << "mpeg2enc" << false;
    }

    void followsTheProjectsEncoder()
    {
        QFETCH(QString, encoder);
        QFETCH(bool, converted);
        TestProject project(TestProject::group(kRoot, { Fixtures::noSoundMp4() }));
        project.settings().setValue(QStringLiteral("Encoder"), encoder);
        project.saveSettings();
        QTemporaryDir emptyFolder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Setting PATH to an empty folder hides every external program from the command.
        environment.insert(QStringLiteral("PATH"), emptyFolder.path());

        const BatchRun run = BatchRun::run({ QStringLiteral("--convert"), project.folder() }, {}, environment);
        QVERIFY2(run.messages.contains(QStringLiteral("encoder: %1\n").arg(encoder)), qPrintable(run.messages));
        // Success and the existence of the .mpg both follow the row. FFmpeg's file must hold an
        // mpeg2video stream, and the mpeg2enc failure must mention mpeg2enc in the messages.
        QCOMPARE(run.exitCode == 0, converted);
        const QString mpg = project.file(QStringLiteral("nosound.mpg"));
        QCOMPARE(QFileInfo::exists(mpg), converted);
        if (converted)
            QCOMPARE(Fixtures::probe(mpg, QStringLiteral("stream=codec_name")), QStringLiteral("mpeg2video"));
        else
            QVERIFY2(run.messages.contains(QStringLiteral("mpeg2enc")), qPrintable(run.messages));
    }

    // Neither option: the movies are converted, then the image is built.
    void twoMoviesInTwoGroupsBecomeADisc()
    {
        const QString first = Fixtures::h264AacMov();
        const QString second = Fixtures::mjpegPcmAvi();
        TestProject project(TestProject::group(kRoot,
            { TestProject::group(QStringLiteral("First"), { first }),
                TestProject::group(QStringLiteral("Second"), { second }) }));
        project.setFormatVCD(true);
        project.settings().setValue(QStringLiteral("Title"), QStringLiteral("Two Groups"));
        project.saveSettings();

        const BatchRun run = runBatch({ project.folder() });
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        QVERIFY(run.messages.contains(QStringLiteral("convert: done, 2 movies converted in ")));
        // Conversion must be reported done before the first image line is printed.
        QVERIFY(
            run.messages.indexOf(QStringLiteral("convert: done")) < run.messages.indexOf(QStringLiteral("image: ")));
        // Each converted file takes its movie's base name with .mpg, and no other .mpg is left in
        // the project.
        QCOMPARE(QDir(project.folder()).entryList({ QStringLiteral("*.mpg") }),
            QStringList({ "h264_aac.mpg", "mjpeg_pcm.mpg" }));
        const VcdInfo info = VcdInfo::readImage(project.file(QStringLiteral("Kestrin.toc")));
        QVERIFY2(info.read, qPrintable(info.output));
        QCOMPARE(info.id, QStringLiteral("VIDEO_CD"));
        QCOMPARE(info.albumId, QStringLiteral("TWO GROUPS"));
        // The root's chain plays both movies, each group's chain its own.
        QCOMPARE(info.playLists, 4);
        QCOMPARE(info.chainStarts, 3);
        QVERIFY(!QFile::exists(project.file(QStringLiteral("Kestrin.invalidimages"))));
    }

    void interruptStopsCleanly_data()
    {
        QTest::addColumn<int>("signalNumber");
        // SIGINT and SIGTERM must both end the run the same way, with exit code 130.
        QTest::newRow("Ctrl-C") << int(SIGINT);
        QTest::newRow("end of the session") << int(SIGTERM);
    }

    // Stopped while a movie is encoded: the conversion stops cleanly, no
    // image is built from what it left, and no temporary folder is left.
    void interruptStopsCleanly()
    {
        QFETCH(int, signalNumber);
        TestProject project(TestProject::group(kRoot, { Fixtures::pal25Mp4(20) }));
        project.saveSettings();
        QTemporaryDir temp;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // TMPDIR points at a folder owned by the test, so the command's temporary files can be
        // watched appearing and checked gone afterwards.
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        QProcess batch;
        batch.setProcessEnvironment(environment);
        batch.setReadChannel(QProcess::StandardError);
        batch.start(QStringLiteral(KESTRIN_BIN_DIR "/kestrin-batch"), { project.folder() });
        QString messages;
        // Reads standard error until picture encoding has started, and gives up if no output
        // arrives for 60 seconds.
        while (!messages.contains(QStringLiteral("convert: picture encoding")) && batch.waitForReadyRead(60000))
            messages += QString::fromUtf8(batch.readAllStandardError());
        QVERIFY2(batch.state() == QProcess::Running, qPrintable(messages));
        // Waits until the temporary folder holds something, so the signal arrives mid-encode,
        // while there are files to clean up.
        QTRY_VERIFY(!QDir(temp.path()).isEmpty());
        ::kill(pid_t(batch.processId()), signalNumber);
        QVERIFY(batch.waitForFinished(60000));
        messages += QString::fromUtf8(batch.readAllStandardError());
        // A normal exit with code 130, rather than death by the signal, shows that the command
        // caught the signal and stopped on its own.
        QCOMPARE(batch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(batch.exitCode(), 130);
        QVERIFY2(messages.contains(QStringLiteral("convert: Stopped: ")), qPrintable(messages));
        QVERIFY(!messages.contains(QStringLiteral("image: ")));
        QVERIFY(!QFile::exists(project.file(QStringLiteral("Kestrin.toc"))));
        // Neither a finished .mpg nor a partial .m2v may stay in the project.
        QCOMPARE(QDir(project.folder()).entryList({ QStringLiteral("*.mpg"), QStringLiteral("*.m2v") }), QStringList());
        QVERIFY(QDir(temp.path()).isEmpty());
    }

    // A tree file nested deeply enough to overflow the stack of a reader that
    // recursed is an unreadable tree: the usual warning and failure, no signal.
    void aTreeNestedTooDeeplyIsUnreadable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // 200000 levels of nesting, in the XML form and in the binary form.
        QTest::newRow("xml") << DeepTree::xml(200000);
        QTest::newRow("binary") << DeepTree::binary(200000);
    }

    void aTreeNestedTooDeeplyIsUnreadable()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        // The folder holds only a Kestrin.tree, which --image must fail to read.
        QFile tree(folder.filePath(QStringLiteral("Kestrin.tree")));
        QVERIFY(tree.open(QIODevice::WriteOnly));
        QCOMPARE(tree.write(bytes), bytes.size());
        tree.close();
        const BatchRun run = runBatch({ QStringLiteral("--image"), folder.path() });
        // Refused as any unreadable project is, never a signal.
        QCOMPARE(run.exitCode, 2);
        // The message must name the tree file, followed by " cannot be read: ".
        QVERIFY2(run.messages.contains(tree.fileName() + QStringLiteral(" cannot be read: ")), qPrintable(run.messages));
    }

    // A movie with an English 440 Hz and a German 880 Hz sound track, German
    // preferred: the disc's sound is the German tone.
    void preferredSoundLanguage()
    {
        // A user default shared by the process. It is cleared right after the run and before any
        // check can fail and return early, so it does not carry into later tests.
        UserDefaults::setValue(QStringLiteral("PreferredAudioLanguages"), QStringLiteral("deu, eng"));
        const QString movie = Fixtures::twoLanguagesMovie(QStringLiteral("mkv"));
        TestProject project(TestProject::group(kRoot, { movie }));
        project.setFormatVCD(true);
        project.saveSettings();

        const BatchRun run = runBatch({ QStringLiteral("--convert"), project.folder() });
        UserDefaults::setValue(QStringLiteral("PreferredAudioLanguages"), QString());
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        QVERIFY2(run.messages.contains(QStringLiteral(
                     "convert: sound of two_languages.mkv: track 2 of 2 (deu), the preferred language\n")),
            qPrintable(run.messages));
        const QString mpg = project.file(QStringLiteral("two_languages.mpg"));
        QCOMPARE(Fixtures::probe(mpg, QStringLiteral("stream=codec_name"), QStringLiteral("a")), QStringLiteral("mp2"));
        const double hertz = SoundPitch::frequency(mpg);
        // The German track's tone is 880 Hz; a tolerance of 20 Hz still tells it apart from the
        // English 440 Hz.
        QVERIFY2(qAbs(hertz - 880) < 20, qPrintable(QString::number(hertz)));
    }

    // A movie deleted since it was put in the tree, never converted, is a
    // failure of the conversion that names it, whether or not other movies
    // were converted; one converted before still goes on the disc.
    void aMissingMovieIsNamedByTheConversion_data()
    {
        QTest::addColumn<bool>("otherMovie");
        QTest::addColumn<bool>("convertedBefore");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("beside a movie to convert") << true << false << 1;
        QTest::newRow("alone") << false << false << 1;
        QTest::newRow("converted before") << false << true << 0;
    }

    void aMissingMovieIsNamedByTheConversion()
    {
        QFETCH(bool, otherMovie);
        QFETCH(bool, convertedBefore);
        QFETCH(int, exitCode);
        QTemporaryDir movies;
        // gone.mov is a path in a real folder but is never written; other.mp4 is a real clip
        // copied beside it.
        const QString gone = movies.filePath(QStringLiteral("gone.mov"));
        const QString other = movies.filePath(QStringLiteral("other.mp4"));
        QVERIFY(QFile::copy(Fixtures::tinyClip(QStringLiteral("1")), other));
        QVariantList entries { gone };
        if (otherMovie)
            entries << other;
        TestProject project(TestProject::group(kRoot, entries));
        project.setFormatVCD(true);
        project.saveSettings();
        // A gone.mpg makes the missing movie count as converted before, which turns the row into a
        // success.
        if (convertedBefore)
            QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("gone.mpg")));

        const BatchRun run = runBatch({ QStringLiteral("--convert"), project.folder() });
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.messages));
        const bool failed = exitCode != 0;
        // The failure must name the movie and its full path exactly when the row expects a
        // failure.
        QVERIFY2(run.messages.contains(QStringLiteral("convert failed: gone.mov: %1 is missing").arg(gone)) == failed,
            qPrintable(run.messages));
        // A failed run must never report "convert: done".
        QVERIFY2(!run.messages.contains(QStringLiteral("convert: done")) || !failed, qPrintable(run.messages));
        // The movies that are there are converted all the same.
        QCOMPARE(QFile::exists(project.file(QStringLiteral("other.mpg"))), otherMovie);
    }

    void folderWithoutTreeIsNoProject()
    {
        QTemporaryDir folder;
        // An empty folder holds no tree. The command must exit 2 and must not create
        // Kestrin.settings there.
        const BatchRun run = runBatch({ folder.path() });
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.messages.contains(QStringLiteral("no Kestrin project folder")), qPrintable(run.messages));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("Kestrin.settings"))));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"
