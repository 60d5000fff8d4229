#include "common/BatchRun.h"
#include "common/Fixtures.h"
#include "common/TestFiles.h"
#include "common/VcdInfo.h"
#include "platform/plist/PropertyList.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QVariantMap readPlist(const QString &path)
{
    return PropertyList::readFile(path).value.toMap();
}

QVariantMap groupOf(const QString &name, const QVariantList &entries)
{
    return { { QStringLiteral("Group"), name }, { QStringLiteral("Entries"), entries } };
}

// The user's preferences as the preferences window saves them.
void savePreferences(bool vcd, bool pal, const QString &title, const QString &author)
{
    SettingsModel settings;
    Preferences preferences(&settings);
    preferences.prefsDefaults(true);
    preferences.prefsVCDStored = vcd ? 1 : 0;
    preferences.prefsSVCDStored = vcd ? 0 : 1;
    preferences.prefsPALFormatStored = pal ? 1 : 0;
    preferences.prefsNTSCFormatStored = pal ? 0 : 1;
    preferences.prefsVCDTitleStored = title;
    preferences.prefsVCDAuthorStored = author;
    preferences.prefsSave();
}

// kestrin-batch started by a shell, so that arguments can be bytes that are
// not UTF-8: the script names the program "$0" and the folder "$1".
BatchRun runScript(const QString &script, const QString &folder)
{
    return BatchRun::run({ QStringLiteral("-c"), script, QStringLiteral(KESTRIN_BIN_DIR "/kestrin-batch"), folder },
        QStringLiteral("/bin/sh"));
}

} // namespace

// kestrin-batch --new: a project made from movies and folders on the command
// line, then converted and imaged, read back with vcd-info and ffprobe.
class TestBatchNew : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!Fixtures::h264AacMov().isEmpty()); }

    void init() { savePreferences(false, false, QStringLiteral("VIDEO_CD"), QString()); }

    // Into an existing empty folder; names that a shell would take apart.
    void newProjectFromMovies()
    {
        QTemporaryDir work;
        const QString first = work.filePath(QStringLiteral("Tom's \"best\" $(touch gotcha).mov"));
        const QString second = work.filePath(QStringLiteral("broadcast.MPG"));
        QVERIFY(QFile::copy(Fixtures::h264AacMov(), first));
        QVERIFY(QFile::copy(Fixtures::mpeg1Mp2Mpg(), second));
        const QString project = work.filePath(QStringLiteral("disc"));
        QVERIFY(QDir().mkdir(project));

        const BatchRun run = BatchRun::run({ QStringLiteral("--new"), project, QStringLiteral("--vcd"),
            QStringLiteral("--pal"), QStringLiteral("--title"), QStringLiteral("From Movies"),
            QStringLiteral("--author"), QStringLiteral("Someone"), first, second });
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        QVERIFY2(
            run.messages.contains(QStringLiteral("convert: done, 2 movies converted in ")), qPrintable(run.messages));

        const QVariantMap tree = readPlist(QDir(project).filePath(QStringLiteral("Kestrin.tree")));
        QCOMPARE(tree.value(QStringLiteral("Entries")).toList(), QVariantList({ first, second }));
        const QVariantMap settings = readPlist(QDir(project).filePath(QStringLiteral("Kestrin.settings")));
        QCOMPARE(settings.value(QStringLiteral("Author")).toString(), QStringLiteral("Someone"));
        const VcdInfo info = VcdInfo::readImage(QDir(project).filePath(QStringLiteral("Kestrin.toc")));
        QVERIFY2(info.read, qPrintable(info.output));
        QCOMPARE(info.id, QStringLiteral("VIDEO_CD"));
        QCOMPARE(info.albumId, QStringLiteral("FROM MOVIES"));
        QCOMPARE(info.chainStarts, 1);
        const QString converted = QDir(project).filePath(QStringLiteral("Tom's \"best\" $(touch gotcha).mpg"));
        QCOMPARE(Fixtures::probe(converted, QStringLiteral("stream=width,height"), QStringLiteral("v:0")),
            QStringLiteral("352\n288"));
        QVERIFY(!QFile::exists(work.filePath(QStringLiteral("gotcha"))));
    }

    // The folder becomes a group as a drop makes it: subfolders with movies
    // become groups, an empty subfolder and a file that is no movie do not
    // appear.
    void newProjectFromAFolderOfMovies()
    {
        QTemporaryDir work;
        const QString holiday = work.filePath(QStringLiteral("Holiday"));
        QVERIFY(QDir().mkpath(holiday + QStringLiteral("/b day two")));
        QVERIFY(QDir().mkpath(holiday + QStringLiteral("/c empty")));
        const QString a = holiday + QStringLiteral("/a.mov");
        const QString c = holiday + QStringLiteral("/b day two/c.avi");
        QVERIFY(QFile::copy(Fixtures::h264AacMov(), a));
        QVERIFY(QFile::copy(Fixtures::mjpegPcmAvi(), c));
        QFile notes(holiday + QStringLiteral("/notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        // Subtitles for a.mov, in Latin-1; no movie of their own.
        QFile subtitles(holiday + QStringLiteral("/a.srt"));
        QVERIFY(subtitles.open(QIODevice::WriteOnly));
        subtitles.write("1\r\n00:00:00,100 --> 00:00:00,900\r\nd\xe9j\xe0 vu\r\n\r\n");
        subtitles.close();
        const QString project = work.filePath(QStringLiteral("new/disc"));

        // FFmpeg's encoders here; the test above has mjpegtools'.
        const BatchRun run = BatchRun::run({ QStringLiteral("--new"), project, QStringLiteral("--vcd"),
            QStringLiteral("--encoder"), QStringLiteral("ffmpeg"), QStringLiteral("--subtitles"), holiday });
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        const QVariantMap settings = readPlist(QDir(project).filePath(QStringLiteral("Kestrin.settings")));
        QCOMPARE(settings.value(QStringLiteral("Encoder")).toString(), QStringLiteral("ffmpeg"));
        QCOMPARE(settings.value(QStringLiteral("Subtitles")).toLongLong(), 1);
        QVERIFY2(run.messages.contains(QStringLiteral("convert: subtitles of a.mov: a.srt")), qPrintable(run.messages));
        QVERIFY2(!run.messages.contains(QStringLiteral("subtitles of c.avi")), qPrintable(run.messages));

        const QVariantMap tree = readPlist(QDir(project).filePath(QStringLiteral("Kestrin.tree")));
        const QVariantList expected { groupOf(holiday, { a, groupOf(holiday + QStringLiteral("/b day two"), { c }) }) };
        QCOMPARE(tree.value(QStringLiteral("Entries")).toList(), expected);
        const VcdInfo info = VcdInfo::readImage(QDir(project).filePath(QStringLiteral("Kestrin.toc")));
        QVERIFY2(info.read, qPrintable(info.output));
        QCOMPARE(info.id, QStringLiteral("VIDEO_CD"));
        // One chain for the top level and one for each of the two groups.
        QCOMPARE(info.chainStarts, 3);
        QCOMPARE(QDir(project).entryList({ QStringLiteral("*.mpg") }), QStringList({ "a.mpg", "c.mpg" }));
    }

    void optionsLeftOutComeFromThePreferences_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("vcd");
        QTest::addColumn<bool>("pal");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("author");
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<bool>("discSet");
        QTest::newRow("none given") << QStringList() << true << true << "PREFERRED"
                                    << "Pref Author" << 1152 << false;
        QTest::newRow("all given") << QStringList { "--svcd", "--ntsc", "--title", "Given", "--author", "Me",
            "--disc-set" } << false << false
                                   << "Given"
                                   << "Me" << 2500 << true;
        QTest::newRow("some given") << QStringList { "--ntsc", "--title", "Given" } << true << false << "Given"
                                    << "Pref Author" << 1152 << false;
    }

    void optionsLeftOutComeFromThePreferences()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, vcd);
        QFETCH(bool, pal);
        QFETCH(QString, title);
        QFETCH(QString, author);
        QFETCH(int, bitRate);
        QFETCH(bool, discSet);
        savePreferences(true, true, QStringLiteral("PREFERRED"), QStringLiteral("Pref Author"));
        QTemporaryDir work;
        const QString project = work.filePath(QStringLiteral("disc"));

        const BatchRun run
            = BatchRun::run(QStringList { QStringLiteral("--new"), project, QStringLiteral("--new-only") } + options
                + QStringList { Fixtures::h264AacMov() });
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        QVERIFY(!run.messages.contains(QStringLiteral("convert:")));
        QVERIFY(!QFile::exists(QDir(project).filePath(QStringLiteral("h264_aac.mpg"))));
        const QVariantMap settings = readPlist(QDir(project).filePath(QStringLiteral("Kestrin.settings")));
        QCOMPARE(settings.value(QStringLiteral("FormatVCD")).toInt(), vcd ? 1 : 0);
        QCOMPARE(settings.value(QStringLiteral("FormatSVCD")).toInt(), vcd ? 0 : 1);
        QCOMPARE(settings.value(QStringLiteral("FormatPAL")).toInt(), pal ? 1 : 0);
        QCOMPARE(settings.value(QStringLiteral("FormatNTSC")).toInt(), pal ? 0 : 1);
        QCOMPARE(settings.value(QStringLiteral("Title")).toString(), title);
        QCOMPARE(settings.value(QStringLiteral("Author")).toString(), author);
        QCOMPARE(settings.value(QStringLiteral("BitRate")).toInt(), bitRate);
        QCOMPARE(settings.value(QStringLiteral("DiscSet")).toInt(), discSet ? 1 : 0);
        QCOMPARE(run.messages.contains(QStringLiteral("disc set: ")), discSet);

        // The choices were for this project only.
        SettingsModel model;
        Preferences stored(&model);
        stored.prefsLoad();
        QCOMPARE(stored.prefsVCDStored, 1);
        QCOMPARE(stored.prefsVCDTitleStored, QStringLiteral("PREFERRED"));
    }

    // Wrong command lines and what a new project may not be made from: exit
    // status 2, nothing made and nothing deleted.
    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString movie = QStringLiteral("{movie}");
        QTest::newRow("folder holds files") << QStringList { "--new", "{full}", movie } << "already exists";
        QTest::newRow("a file is there") << QStringList { "--new", "{text}", movie } << "already exists";
        QTest::newRow("no movie") << QStringList { "--new", "{project}", movie, "{text}" }
                                  << "is neither a folder nor a movie";
        QTest::newRow("missing movie") << QStringList { "--new", "{project}", "{missing}" } << "does not exist";
        QTest::newRow("VCD and SVCD") << QStringList { "--new", "{project}", "--vcd", "--svcd", movie }
                                      << "Choose one of --vcd and --svcd";
        QTest::newRow("title without --new") << QStringList { "--title", "T", "{full}" } << "--title goes with --new";
        QTest::newRow("disc set without --new")
            << QStringList { "--disc-set", "{full}" } << "--disc-set goes with --new";
        QTest::newRow("nothing to add") << QStringList { "--new", "{project}" } << "Name the movies";
        QTest::newRow("chapters every 0 minutes") << QStringList { "--new", "{project}", "--chapters", "0", movie }
                                                  << "--chapters takes a number of minutes from 1 to 30";
        QTest::newRow("chapters every 31 minutes") << QStringList { "--new", "{project}", "--chapters", "31", movie }
                                                   << "from 1 to 30";
        QTest::newRow("chapters every few minutes")
            << QStringList { "--new", "{project}", "--chapters", "few", movie } << "from 1 to 30";
        QTest::newRow("movie chapters without --new")
            << QStringList { "--movie-chapters", "{full}" } << "--movie-chapters goes with --new";
        QTest::newRow("--new-only and --burn")
            << QStringList { "--new", "{project}", "--new-only", "--burn", "image:x.bin", movie } << "--new-only";
    }

    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir work;
        const QString full = work.filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkdir(full));
        QFile keep(full + QStringLiteral("/keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly) && keep.write("kept") == 4);
        keep.close();
        const QString text = work.filePath(QStringLiteral("notes.txt"));
        QVERIFY(QFile::copy(keep.fileName(), text));
        const QString project = work.filePath(QStringLiteral("project"));
        const QHash<QString, QString> places { { QStringLiteral("{movie}"), Fixtures::h264AacMov() },
            { QStringLiteral("{full}"), full }, { QStringLiteral("{text}"), text },
            { QStringLiteral("{project}"), project },
            { QStringLiteral("{missing}"), work.filePath(QStringLiteral("missing.mov")) } };
        for (QString &argument : arguments)
            argument = places.value(argument, argument);

        const BatchRun run = BatchRun::run(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.messages.contains(message), qPrintable(run.messages));
        QVERIFY(!QFileInfo::exists(project));
        QCOMPARE(QDir(full).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({ "keep.txt" }));
        QVERIFY(QFileInfo(text).isFile());
    }

    // A name that is not UTF-8 is refused as such, before anything is made:
    // held as text it would turn into another name.
    void namesThatAreNotUtf8AreRefused_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("shown");
        QTest::newRow("new project folder")
            << R"sh(exec "$0" --new "$1/disc$(printf '\377')" --new-only "$1/clip.mov")sh"
            << "disc\\xFF";
        QTest::newRow("movie") << R"sh(exec "$0" --new "$1/disc" --new-only "$1/caf$(printf '\351').mov")sh"
                               << "caf\\xE9.mov";
        QTest::newRow("project folder") << R"sh(exec "$0" "$1/old$(printf '\351')")sh"
                                        << "old\\xE9";
    }

    void namesThatAreNotUtf8AreRefused()
    {
        QFETCH(QString, script);
        QFETCH(QString, shown);
        QTemporaryDir work;
        const QByteArray movie = QFile::encodeName(work.path()) + "/caf\xE9.mov";
        const QByteArray folder = QFile::encodeName(work.path()) + "/old\xE9";
        const auto removeRawNames = qScopeGuard([&] {
            TestFiles::removeRawName(movie);
            TestFiles::removeRawName(folder);
        });
        QVERIFY(QFile::copy(Fixtures::h264AacMov(), work.filePath(QStringLiteral("clip.mov"))));
        QVERIFY(TestFiles::writeRawName(movie, TestFiles::read(Fixtures::h264AacMov())));
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        const auto entries = [&work] { return QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); };
        const QStringList before = entries();

        const BatchRun run = runScript(script, work.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.messages.contains(shown + QStringLiteral(" is not valid UTF-8")), qPrintable(run.messages));
        QCOMPARE(entries(), before);
    }

    // A folder searched for movies passes over those whose names are not
    // UTF-8, says which, and takes the others.
    void aFolderSearchLeavesOutNamesThatAreNotUtf8()
    {
        QTemporaryDir work;
        const QString movies = work.filePath(QStringLiteral("movies"));
        QVERIFY(QDir().mkpath(movies));
        QVERIFY(QFile::copy(Fixtures::h264AacMov(), movies + QStringLiteral("/good.mov")));
        const QByteArray cafe = QFile::encodeName(movies) + "/caf\xE9.mov";
        const auto removeRawName = qScopeGuard([&cafe] { TestFiles::removeRawName(cafe); });
        QVERIFY(TestFiles::writeRawName(cafe, TestFiles::read(Fixtures::h264AacMov())));
        const QString project = work.filePath(QStringLiteral("disc"));

        const BatchRun run = BatchRun::run({ QStringLiteral("--new"), project, QStringLiteral("--new-only"), movies });
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.messages.contains(movies + QStringLiteral("/caf\\xE9.mov is not valid UTF-8")),
            qPrintable(run.messages));
        const QVariantList groups = readPlist(QDir(project).filePath(QStringLiteral("Kestrin.tree")))
                                        .value(QStringLiteral("Entries"))
                                        .toList();
        QCOMPARE(groups.size(), 1);
        const QVariantList found = groups.first().toMap().value(QStringLiteral("Entries")).toList();
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.first().toString().endsWith(QStringLiteral("/good.mov")), qPrintable(found.first().toString()));
    }
};

QTEST_GUILESS_MAIN(TestBatchNew)
#include "tst_batchnew.moc"
