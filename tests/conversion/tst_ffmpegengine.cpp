#include "authoring/ImageJob.h"
#include "common/BatchRun.h"
#include "common/FailingDisk.h"
#include "common/Fixtures.h"
#include "common/JobWatch.h"
#include "common/TestProject.h"
#include "common/VcdInfo.h"
#include "conversion/ConversionJob.h"
#include "conversion/ConversionSettings.h"
#include "conversion/MovieFiles.h"
#include "conversion/MovieSelection.h"
#include "conversion/TrackPadding.h"
#include "conversion/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

const QByteArray kOlderConversion = "an older conversion of the movie";

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.*") }, QDir::Files, QDir::Name);
}

int countVideoFrames(const QString &file)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
            QStringLiteral("-count_frames"), QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames"),
            QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1:nokey=1"), file });
    ffprobe.waitForFinished(60000);
    return ffprobe.readAllStandardOutput().trimmed().toInt();
}

// A project whose media tree holds `movie` alone, set to make its MPEG
// files with FFmpeg.
struct FfmpegProject
{
    TestProject project;

    QString movie;

    FfmpegProject(const QString &movie, bool vcd, bool pal, bool interlaced)
        : project(TestProject::group(QStringLiteral("Movies"), { movie }))
        , movie(movie)
    {
        project.setFormatVCD(vcd);
        project.settings().setValue(QStringLiteral("FormatPAL"), qlonglong(pal ? 1 : 0));
        project.settings().setValue(QStringLiteral("FormatNTSC"), qlonglong(pal ? 0 : 1));
        project.settings().setValue(QStringLiteral("BitRate"), qlonglong(vcd ? 1152 : 2500));
        project.settings().setValue(QStringLiteral("Interlaced"), qlonglong(interlaced ? 1 : 0));
        project.settings().setValue(QStringLiteral("Encoder"), QStringLiteral("ffmpeg"));
        project.saveSettings();
    }

    QString movieFile(const QString &suffix) const
    {
        return project.file(QFileInfo(movie).completeBaseName() + suffix);
    }

    // The multiplexed stream while it is written, in the conversion's work folder.
    QString partFile() const
    {
        return QDir(WorkFolder::pathIn(project.folder())).filePath(QFileInfo(movie).completeBaseName() + ".mpg.part");
    }

    // The older base.mpg is still there as it was, and still out of date.
    bool keptOlderConversion() const
    {
        return mpgBytes() == kOlderConversion
            && MovieSelection::needsConverting(movie, movieFile(QStringLiteral(".mpg")), false);
    }

    // A base.mpg from before the movie last changed, which a conversion
    // replaces.
    bool addOlderConversion()
    {
        QFile mpg(movieFile(QStringLiteral(".mpg")));
        if (!mpg.open(QIODevice::WriteOnly) || mpg.write(kOlderConversion) != kOlderConversion.size() || !mpg.flush())
            return false;
        return mpg.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime);
    }

    QByteArray mpgBytes() const
    {
        QFile mpg(movieFile(QStringLiteral(".mpg")));
        return mpg.open(QIODevice::ReadOnly) ? mpg.readAll() : QByteArray();
    }

    ConversionReport convert()
    {
        const ConversionSettings settings = ConversionSettings::fromModel(project.settings());
        ConversionJob job(project.folder(), settings);
        return job.run(ImageJob::mediaList(project.tree()));
    }
};

} // namespace

// VCDs and SVCDs made with FFmpeg's encoders and multiplexer inside
// Kestrin, read back with ffprobe and, once built into a disc image by
// vcdxbuild, with vcd-info.
class TestFfmpegEngine : public QObject
{
    Q_OBJECT

private slots:
    void makesDiscsThePlayerReads_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::addColumn<bool>("vcd");
        QTest::addColumn<bool>("pal");
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("discId");
        QTest::newRow("VCD NTSC with sound")
            << Fixtures::h264AacMov() << true << false << false << "mpeg1video\n352\n240\n30000/1001"
            << "VIDEO_CD";
        QTest::newRow("VCD PAL without sound")
            << Fixtures::noSoundMp4() << true << true << false << "mpeg1video\n352\n288\n25/1"
            << "VIDEO_CD";
        QTest::newRow("SVCD PAL with sound")
            << Fixtures::mjpegPcmAvi() << false << true << false << "mpeg2video\n480\n576\n25/1"
            << "SUPERVCD";
        QTest::newRow("SVCD NTSC interlaced, without sound")
            << Fixtures::noSoundMp4() << false << false << true << "mpeg2video\n480\n480\n30000/1001"
            << "SUPERVCD";
        QTest::newRow("SVCD NTSC, MPEG sound copied")
            << Fixtures::mpeg1Mp2Mpg() << false << false << false << "mpeg2video\n480\n480\n30000/1001"
            << "SUPERVCD";
    }

    void makesDiscsThePlayerReads()
    {
        QFETCH(QString, movie);
        QFETCH(bool, vcd);
        QFETCH(bool, pal);
        QFETCH(bool, interlaced);
        QFETCH(QString, video);
        QFETCH(QString, discId);
        QVERIFY(!movie.isEmpty());
        FfmpegProject project(movie, vcd, pal, interlaced);
        const ConversionReport report = project.convert();
        QVERIFY2(report.succeeded(), qPrintable(report.failureText()));

        const QString base = QFileInfo(movie).completeBaseName();
        const QString mpg = project.project.file(base + QStringLiteral(".mpg"));
        // Only the result stays of what the conversion made.
        QCOMPARE(filesIn(project.project.folder()),
            QStringList({ QStringLiteral("Kestrin.settings"), QStringLiteral("Kestrin.tree"), base + ".mpg" }));
        QCOMPARE(Fixtures::probe(mpg, QStringLiteral("format=format_name")), QStringLiteral("mpeg"));
        QCOMPARE(Fixtures::probe(mpg, QStringLiteral("stream=codec_name,width,height,r_frame_rate"), "v:0"), video);
        // 2 s of movie, padded to the minimum.
        QCOMPARE(countVideoFrames(mpg), 180);
        if (interlaced)
            QCOMPARE(Fixtures::probe(mpg, QStringLiteral("stream=field_order"), "v:0"), QStringLiteral("tt"));
        const bool withSound = movie != Fixtures::noSoundMp4();
        QCOMPARE(Fixtures::probe(mpg, QStringLiteral("stream=codec_name,sample_rate,channels,bit_rate"), "a:0"),
            withSound ? QStringLiteral("mp2\n44100\n2\n224000") : QString());

        ImageJob image(project.project.tree(), project.project.settings());
        const ImageReport built = image.run(ImageJob::mediaList(project.project.tree()));
        QVERIFY2(built.succeeded(), qPrintable(built.failureText()));
        const VcdInfo info = VcdInfo::readImage(project.project.file(QStringLiteral("Kestrin.toc")));
        QVERIFY2(info.read, qPrintable(info.output));
        QCOMPARE(info.id, discId);
    }

    // Stop while the picture is encoded: nothing of the movie stays.
    void stopLeavesNothing()
    {
        FfmpegProject project(Fixtures::pal25Mp4(10), false, true, false);
        ConversionJob job(project.project.folder(), ConversionSettings::fromModel(project.project.settings()));
        JobWatch::onPercent(job, ConversionJob::PictureEncoding, [&job](int percent) {
            if (percent >= 20)
                job.stop();
        });
        const ConversionReport report = job.run(ImageJob::mediaList(project.project.tree()));
        QVERIFY(report.stopped());
        QVERIFY(report.converted.isEmpty());
        QCOMPARE(filesIn(project.project.folder()),
            QStringList({ QStringLiteral("Kestrin.settings"), QStringLiteral("Kestrin.tree") }));
    }

    // A movie far shorter than a disc track may be: its stream gets padding
    // packs up to the shortest track, in whole sectors, and still holds its
    // pictures. The VCD multiplexer keeps a constant rate, so its stream is
    // long enough already.
    void aShortMovieIsPaddedToTheShortestTrack_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::addColumn<bool>("vcd");
        QTest::addColumn<bool>("pal");
        QTest::newRow("SVCD PAL, one black second")
            << Fixtures::plainColourMp4(QStringLiteral("black")) << false << true;
        QTest::newRow("SVCD NTSC, half a second") << Fixtures::tinyClip(QStringLiteral("0.5")) << false << false;
        QTest::newRow("VCD NTSC, one black second")
            << Fixtures::plainColourMp4(QStringLiteral("black")) << true << false;
    }

    void aShortMovieIsPaddedToTheShortestTrack()
    {
        QFETCH(QString, movie);
        QFETCH(bool, vcd);
        QFETCH(bool, pal);
        QVERIFY(!movie.isEmpty());
        FfmpegProject project(movie, vcd, pal, false);
        const ConversionReport report = project.convert();
        QVERIFY2(report.succeeded(), qPrintable(report.failureText()));

        const QString mpg = project.movieFile(QStringLiteral(".mpg"));
        const qint64 size = QFileInfo(mpg).size();
        QCOMPARE(size % TrackPadding::kPackSize, 0);
        QVERIFY2(size / TrackPadding::kPackSize >= TrackPadding::kMinimumPacks, qPrintable(QString::number(size)));
        QCOMPARE(Fixtures::probe(mpg, QStringLiteral("format=format_name")), QStringLiteral("mpeg"));
        // The shortest movie is 180 pictures long already.
        QCOMPARE(countVideoFrames(mpg), 180);
        QVERIFY(!QFile::exists(mpg + QStringLiteral(".part")));
    }

    // Stop as the multiplexing begins: no part is left, and the out-of-date
    // base.mpg stays as it was, out of date.
    void stopAtTheMultiplexingKeepsTheOlderBaseMpg()
    {
        FfmpegProject project(Fixtures::plainColourMp4(QStringLiteral("black")), false, true, false);
        QVERIFY(project.addOlderConversion());
        ConversionJob job(project.project.folder(), ConversionSettings::fromModel(project.project.settings()));
        JobWatch::onSubStep(
            job, ConversionJob::Multiplexing,
            [&job](const QString &name) {
                if (!name.isEmpty())
                    job.stop();
            },
            Qt::DirectConnection);
        const ConversionReport report = job.run(ImageJob::mediaList(project.project.tree()));
        QVERIFY(report.stopped());
        QCOMPARE(filesIn(project.project.folder()),
            QStringList({ QStringLiteral("Kestrin.settings"), QStringLiteral("Kestrin.tree"),
                QFileInfo(project.movieFile(QStringLiteral(".mpg"))).fileName() }));
        QVERIFY(project.keptOlderConversion());
    }

    // A write error part way through the multiplexer's stream: the movie
    // fails, the part goes, and its out-of-date base.mpg stays as it was.
    void aFailedMultiplexingKeepsTheOlderBaseMpg()
    {
        FfmpegProject project(Fixtures::pal25Mp4(10), false, true, false);
        QVERIFY(project.addOlderConversion());
        const BatchRun run = BatchRun::run({ QStringLiteral("--convert"), project.project.folder() }, QString(),
            FailingDisk::environment(project.partFile(), 100000));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.messages.contains(QStringLiteral("could not be made")), qPrintable(run.messages));
        QCOMPARE(filesIn(project.project.folder()),
            QStringList({ QStringLiteral("Kestrin.lock"), QStringLiteral("Kestrin.settings"),
                QStringLiteral("Kestrin.tree"), QFileInfo(project.movieFile(QStringLiteral(".mpg"))).fileName() }));
        QVERIFY(project.keptOlderConversion());
    }

    // kestrin-batch killed while the multiplexer writes (the disk hangs part
    // way): the older base.mpg is whole as it was, and still out of date, so
    // the next conversion makes it again.
    void aKillDuringMultiplexingKeepsTheOlderBaseMpgWhole()
    {
        FfmpegProject project(Fixtures::pal25Mp4(10), false, true, false);
        QVERIFY(project.addOlderConversion());
        const QString mpg = project.movieFile(QStringLiteral(".mpg"));
        const QString part = project.partFile();
        QProcess batch;
        batch.setProcessEnvironment(FailingDisk::environment(part, 100000, FailingDisk::Fault::Stall));
        batch.start(QStringLiteral(KESTRIN_BIN_DIR "/kestrin-batch"),
            { QStringLiteral("--convert"), project.project.folder() });
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() >= 100000, 90000);

        ::kill(pid_t(batch.processId()), SIGKILL);
        QVERIFY(batch.waitForFinished(30000));
        QCOMPARE(project.mpgBytes(), kOlderConversion);
        QVERIFY(MovieSelection::needsConverting(project.movie, mpg, false));
    }

    // A file that is no movie fails with its reason and leaves nothing.
    void aFileThatIsNoMovieFails()
    {
        QTemporaryDir movies;
        const QString notAMovie = movies.filePath(QStringLiteral("notes.mov"));
        QFile notes(notAMovie);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("just some words\n");
        notes.close();
        FfmpegProject project(notAMovie, true, false, false);
        const ConversionReport report = project.convert();
        QVERIFY(!report.succeeded());
        QCOMPARE(report.failures.size(), 1);
        QVERIFY(!report.failures.first().reason.isEmpty());
        QCOMPARE(filesIn(project.project.folder()),
            QStringList({ QStringLiteral("Kestrin.settings"), QStringLiteral("Kestrin.tree") }));
    }
};

QTEST_GUILESS_MAIN(TestFfmpegEngine)
#include "tst_ffmpegengine.moc"
