/*
 * Tests ConversionJob and MovieSelection without any window: each test runs a job over a list of
 * movies into a temporary project folder. It then checks the ConversionReport, the stream
 * properties Fixtures::probe reads from the .mpg results, the files left in the folder and the
 * stale marker. JobWatch hooks observe the job's steps and percentages while run is in progress,
 * and some of those hooks call stop from inside the run. The helpers build awkward folder names,
 * VCD or SVCD settings in NTSC or PAL, renamed copies, extracted audio bytes and file times.
 */
#include "authoring/ImageJob.h"
#include "common/Fixtures.h"
#include "common/JobWatch.h"
#include "common/TestFiles.h"
#include "common/TestProject.h"
#include "conversion/ConversionJob.h"
#include "conversion/MovieSelection.h"
#include "conversion/Multiplexer.h"
#include "platform/PrivateTempDir.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A project folder whose name a shell would mangle.
QString awkwardProject(const QTemporaryDir &root)
{
    // Quotes, double quotes, $HOME, backticks and spaces: a path passed through a shell unquoted
    // would be split, expanded or run instead of used as it is.
    const QString folder = root.filePath(QStringLiteral("it's \"my\" $HOME `date` project"));
    QDir().mkpath(folder);
    return folder;
}

// Only format and bit rate are set, 1152 kbit/s for VCD and 2500 for SVCD; the other fields keep
// ConversionSettings' defaults.
ConversionSettings discSettings(bool vcd, bool pal)
{
    ConversionSettings settings;
    settings.video.formatVCD = vcd;
    settings.video.formatPAL = pal;
    settings.video.bitRate = vcd ? 1152 : 2500;
    return settings;
}

ConversionSettings vcdNTSC()
{
    return discSettings(true, false);
}

// Lists file names only, hidden ones included, sorted by name, so comparisons with fixed lists do
// not depend on order; folders such as Kestrin.work are not listed.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A copy of `source` under another name, in `folder`.
QString copyAs(const QString &source, const QString &folder, const QString &name)
{
    // Parent folders of a name like "one/clip.mov" are created first; an empty string comes back
    // if the copy fails, which QFile::copy also does when the target already exists.
    const QString target = QDir(folder).filePath(name);
    QDir().mkpath(QFileInfo(target).path());
    return QFile::copy(source, target) ? target : QString();
}

// The bytes of a file's first audio stream, copied out by ffmpeg.
QByteArray audioBytes(const QString &file, const QTemporaryDir &scratch)
{
    // The output is named after the input, so clip.MPEG and clip.mpg extract to different files,
    // clip.MPEG.audio.mp2 and clip.mpg.audio.mp2.
    const QString copy = scratch.filePath(QFileInfo(file).fileName() + QStringLiteral(".audio.mp2"));
    QProcess ffmpeg;
    // The first audio stream is stream-copied, not decoded, so the bytes are the ones stored in
    // the file.
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), file,
            QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-c"), QStringLiteral("copy"),
            QStringLiteral("-f"), QStringLiteral("mp2"), copy });
    // The exit status is not checked: a run that failed or timed out shows up as a missing file
    // and an empty result.
    ffmpeg.waitForFinished(60000);
    QFile bytes(copy);
    return bytes.open(QIODevice::ReadOnly) ? bytes.readAll() : QByteArray();
}

// Sets both access and modification time to the given seconds since the epoch, with zero
// nanoseconds; a relative path resolves against the working folder, and symlinks are followed.
void setTime(const QString &path, qint64 seconds)
{
    const timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// True if any of the Multiplexer's three link names in the private temporary folder is still a
// symlink, including a link whose target is gone.
bool linksLeft()
{
    for (const char *name : { Multiplexer::kVideoLink, Multiplexer::kAudioLink, Multiplexer::kOutputLink })
        if (QFileInfo(PrivateTempDir::filePath(QString::fromLatin1(name))).isSymLink())
            return true;
    return false;
}

} // namespace

class TestConversionJob : public QObject
{
    Q_OBJECT

private slots:
    // The expected probe output is codec, width, height and frame rate, one per line: NTSC VCD at
    // 352x240 and 30000/1001, PAL SVCD at 480x576 and 25.
    void convertsDiscStreams_data()
    {
        QTest::addColumn<bool>("vcd");
        QTest::addColumn<bool>("pal");
        QTest::addColumn<QString>("video");
        QTest::newRow("VCD NTSC") << true << false << "mpeg1video\n352\n240\n30000/1001";
        QTest::newRow("SVCD PAL") << false << true << "mpeg2video\n480\n576\n25/1";
    }

    void convertsDiscStreams()
    {
        QFETCH(bool, vcd);
        QFETCH(bool, pal);
        QFETCH(QString, video);
        QTemporaryDir root;
        const QString project = awkwardProject(root);
        // Marked stale so the check below can see that a successful run removes the marker.
        TestFiles::markMPEGsStale(project);
        ConversionJob job(project, discSettings(vcd, pal));
        QSignalSpy finished(&job, &ConversionJob::finished);
        QStringList audioMovies;
        // Sub-step names for sound export and multiplexing are collected, and percent reports of
        // picture encoding are counted.
        JobWatch::onSubStep(job, ConversionJob::SoundExport, [&](const QString &name) { audioMovies << name; });
        QStringList combined;
        JobWatch::onSubStep(job, ConversionJob::Multiplexing, [&](const QString &name) { combined << name; });
        int videoProgress = 0;
        JobWatch::onPercent(job, ConversionJob::PictureEncoding, [&](int) { ++videoProgress; });

        // run returns the report when the job is done; finished may only arrive once events are
        // processed, hence the short poll on it further down.
        const ConversionReport report = job.run({ Fixtures::h264AacMov() });
        QVERIFY2(report.succeeded(), qPrintable(report.failureText()));
        QCOMPARE(report.converted, QStringList { Fixtures::h264AacMov() });
        const QString mpg = QDir(project).filePath(QStringLiteral("h264_aac.mpg"));
        QCOMPARE(
            Fixtures::probe(mpg, QStringLiteral("stream=codec_name,width,height,r_frame_rate"), QStringLiteral("v:0")),
            video);
        QCOMPARE(Fixtures::probe(
                     mpg, QStringLiteral("stream=codec_name,sample_rate,channels,bit_rate"), QStringLiteral("a:0")),
            QStringLiteral("mp2\n44100\n2\n224000"));
        // Nothing but the result stays, and the marker is gone.
        QCOMPARE(filesIn(project), QStringList { QStringLiteral("h264_aac.mpg") });
        QVERIFY(!linksLeft());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 200);
        QVERIFY(audioMovies.contains(QStringLiteral("h264_aac.mov")));
        QVERIFY(combined.contains(QStringLiteral("h264_aac.mov")));
        // More than three picture-encoding reports show that progress came in steps, not just at
        // the end.
        QVERIFY(videoProgress > 3);
        QVERIFY(!job.isRunning());
    }

    void aMovieWithoutSoundGivesVideoOnly()
    {
        QTemporaryDir project;
        ConversionJob job(project.path(), vcdNTSC());
        const ConversionReport report = job.run({ Fixtures::noSoundMp4() });
        QVERIFY2(report.succeeded(), qPrintable(report.failureText()));
        const QString mpg = project.filePath(QStringLiteral("nosound.mpg"));
        // With no sound in the source, the probe lists one stream, the picture.
        QCOMPARE(Fixtures::probe(mpg, QStringLiteral("stream=codec_type")), QStringLiteral("video"));
    }

    // A name ending in .mpg or .mpeg, in any case, has its MPEG audio copied
    // as it is; any other name has its sound encoded afresh.
    void mpegFilesKeepTheirAudio_data()
    {
        // The result name keeps everything before the last dot, so clip.mpeg.mov becomes
        // clip.mpeg.mpg, and only that last suffix decides whether the audio is copied.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mpg");
        QTest::addColumn<bool>("copied");
        QTest::newRow("clip.MPEG") << "clip.MPEG"
                                   << "clip.mpg" << true;
        QTest::newRow("clip.mpeg.mov") << "clip.mpeg.mov"
                                       << "clip.mpeg.mpg" << false;
    }

    void mpegFilesKeepTheirAudio()
    {
        QFETCH(QString, name);
        QFETCH(QString, mpg);
        QFETCH(bool, copied);
        QTemporaryDir project;
        QTemporaryDir movies;
        // The same MPEG fixture under the row's name, so only the name differs between rows.
        const QString movie = copyAs(Fixtures::mpeg1Mp2Mpg(), movies.path(), name);
        ConversionJob job(project.path(), vcdNTSC());
        const ConversionReport report = job.run({ movie });
        QVERIFY2(report.succeeded(), qPrintable(report.failureText()));
        QCOMPARE(filesIn(project.path()), QStringList { mpg });
        const QByteArray source = audioBytes(movie, movies);
        const QByteArray converted = audioBytes(project.filePath(mpg), movies);
        // A real amount of source audio is required, so two empty extractions cannot pass as
        // equal.
        QVERIFY(source.size() > 10000);
        QCOMPARE(converted == source, copied);
    }

    // Broadcast and DVD recordings: sound a disc player cannot take is
    // decoded and encoded again, never copied and never lost.
    void mpegSoundThatDoesNotFitIsEncodedAgain_data()
    {
        // audioOptions is split on spaces into ffmpeg arguments; each row gives sound that is not
        // 44100 Hz stereo MP2.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("audioOptions");
        QTest::newRow("DVB .mpg with 48 kHz MP2") << "dvb48k.mpg"
                                                  << "-c:a mp2 -ar 48000 -b:a 192k";
        QTest::newRow(".mpg with AC-3") << "ac3.mpg"
                                        << "-c:a ac3 -ar 48000 -ac 2";
        QTest::newRow(".vob with AC-3 5.1") << "dvd51.vob"
                                            << "-c:a ac3 -ar 48000 -ac 6";
        QTest::newRow(".mpg with LPCM") << "lpcm.mpg"
                                        << "-c:a pcm_s16be -ar 48000 -ac 2";
        QTest::newRow(".mpg with mono MP2") << "mono.mpg"
                                            << "-c:a mp2 -ar 44100 -ac 1 -b:a 96k";
    }

    void mpegSoundThatDoesNotFitIsEncodedAgain()
    {
        QFETCH(QString, name);
        QFETCH(QString, audioOptions);
        // A two-second 352x288 test picture at 25 fps with a 440 Hz tone at 48 kHz, encoded as
        // MPEG-2 and muxed as VOB whatever the name's suffix; an empty path means it could not be
        // made.
        const QString movie = Fixtures::make(QStringLiteral("sound_") + name,
            QStringList { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc2=size=352x288:rate=25:duration=2"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=frequency=440:sample_rate=48000:duration=2"), QStringLiteral("-c:v"),
                QStringLiteral("mpeg2video") }
                + audioOptions.split(QLatin1Char(' ')) + QStringList { QStringLiteral("-f"), QStringLiteral("vob") });
        QVERIFY(!movie.isEmpty());
        QTemporaryDir project;
        ConversionJob job(project.path(), vcdNTSC());
        const ConversionReport report = job.run({ movie });
        QVERIFY2(report.succeeded(), qPrintable(report.failureText()));
        // completeBaseName drops the last suffix only: sound_dvb48k.mpg gives sound_dvb48k.mpg
        // back as the result name.
        const QString mpg = project.filePath(QFileInfo(movie).completeBaseName() + QStringLiteral(".mpg"));
        QCOMPARE(Fixtures::probe(
                     mpg, QStringLiteral("stream=codec_name,sample_rate,channels,bit_rate"), QStringLiteral("a:0")),
            QStringLiteral("mp2\n44100\n2\n224000"));
        // Only the result is left in the project folder, with no leftover sound files.
        QCOMPARE(filesIn(project.path()), QStringList { QFileInfo(mpg).fileName() });
    }

    // A one-second or still movie multiplexes into a few dozen sectors;
    // on the disc every track must still last 4 seconds (300 sectors), or
    // cdrdao warns and some drives refuse it.
    void shortMoviesFillAWholeTrack_data()
    {
        QTest::addColumn<bool>("vcd");
        QTest::newRow("VCD") << true;
        QTest::newRow("SVCD") << false;
    }

    void shortMoviesFillAWholeTrack()
    {
        QFETCH(bool, vcd);
        // A plain-colour clip stands for the still movie.
        const QString still = Fixtures::plainColourMp4(QStringLiteral("navy"));
        const QString oneSecond = Fixtures::make(QStringLiteral("one_second.mp4"),
            { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc2=size=320x240:rate=25:duration=1"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=1"),
                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac") });
        TestProject project(TestProject::group(QStringLiteral("Movies"), { still, oneSecond }));
        project.setFormatVCD(vcd);
        // Settings come from the project's own model here, so the format set just above is the one
        // used.
        ConversionJob job(project.folder(), ConversionSettings::fromModel(project.settings()));
        const ConversionReport report = job.run({ still, oneSecond });
        QVERIFY2(report.succeeded(), qPrintable(report.failureText()));
        for (const QString &movie : { still, oneSecond }) {
            const QString mpg = project.file(QFileInfo(movie).completeBaseName() + QStringLiteral(".mpg"));
            // The size must be a whole number of 2324-byte sectors, and 300 sectors make 697200
            // bytes at least.
            QCOMPARE(QFileInfo(mpg).size() % 2324, 0);
            QVERIFY(QFileInfo(mpg).size() >= 300 * 2324);
            // Still a stream every reader takes, with its picture and sound.
            QVERIFY(Fixtures::probe(mpg, QStringLiteral("stream=codec_type")).startsWith(QStringLiteral("video")));
        }

        // The image is built from the same project's tree, so cdrdao checks the tracks of the .mpg
        // files just converted.
        ImageJob image(project.tree(), project.settings());
        const ImageReport built = image.run(ImageJob::mediaList(project.tree()));
        QVERIFY2(built.succeeded(), qPrintable(built.failureText()));
        QProcess cdrdao;
        cdrdao.setProcessChannelMode(QProcess::MergedChannels);
        // cdrdao runs in the project folder so relative file names in Kestrin.toc resolve.
        cdrdao.setWorkingDirectory(project.folder());
        cdrdao.start(
            QStringLiteral("cdrdao"), { QStringLiteral("toc-info"), project.file(QStringLiteral("Kestrin.toc")) });
        QVERIFY(cdrdao.waitForFinished(60000));
        const QString output = QString::fromUtf8(cdrdao.readAll());
        QCOMPARE(cdrdao.exitCode(), 0);
        QVERIFY2(!output.contains(QStringLiteral("shorter than 4 seconds")), qPrintable(output));
        // The expected track count is 3.
        QVERIFY2(output.contains(QStringLiteral("3 tracks")), qPrintable(output));
    }

    void stopDuringTheFirstMovie_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("firstMovie");
        // The first movie sets how far the job gets before the hook stops it; the third row uses a
        // longer PAL clip.
        QTest::newRow("while its sound is exported") << "sound" << Fixtures::h264AacMov();
        QTest::newRow("while its picture is encoded") << "picture" << Fixtures::h264AacMov();
        // The second movie's sound is ready and waits for its picture.
        QTest::newRow("once every sound is ready") << "sounds done" << Fixtures::pal25Mp4(10);
    }

    // Nothing of this attempt at the stopped movies stays: no new base.mpg
    // and no intermediate file; an older base.mpg stays whole, and the marker
    // still says stale.
    void stopDuringTheFirstMovie()
    {
        QFETCH(QString, when);
        QFETCH(QString, firstMovie);
        QTemporaryDir project;
        QTemporaryDir movies;
        const QString first = copyAs(firstMovie, movies.path(), QStringLiteral("first.mp4"));
        const QString second = copyAs(Fixtures::mjpegPcmAvi(), movies.path(), QStringLiteral("second.avi"));
        // An older result written before the run, to check that a stopped run leaves it byte for
        // byte.
        QFile older(project.filePath(QStringLiteral("first.mpg")));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("an older conversion");
        older.close();
        TestFiles::markMPEGsStale(project.path());

        ConversionJob job(project.path(), vcdNTSC());
        bool secondSoundReady = false;
        // The row decides where stop is called from inside the run: at the first sound-export
        // percent, once picture encoding reaches 5 percent, or at a sound-export sub-step with an
        // empty name.
        if (when == QLatin1String("sound"))
            JobWatch::onPercent(job, ConversionJob::SoundExport, [&job](int) { job.stop(); });
        else if (when == QLatin1String("picture"))
            JobWatch::onPercent(job, ConversionJob::PictureEncoding, [&job](int percent) {
                if (percent >= 5)
                    job.stop();
            });
        else
            JobWatch::onSubStep(job, ConversionJob::SoundExport, [&](const QString &name) {
                // The test takes a sub-step with an empty name as the point where every sound is
                // ready, and records whether second.mp2 in the work folder holds data before
                // stopping.
                if (name.isEmpty()) {
                    secondSoundReady
                        = QFileInfo(project.filePath(QStringLiteral("Kestrin.work/second.mp2"))).size() > 0;
                    job.stop();
                }
            });
        const ConversionReport report = job.run({ first, second });
        QVERIFY(report.stopped());
        QVERIFY(report.converted.isEmpty());
        // Kestrin.work is a folder and so is not listed; only the marker and the older first.mpg
        // may remain.
        QCOMPARE(filesIn(project.path()),
            QStringList({ QStringLiteral("Kestrin.invalidmpegs"), QStringLiteral("first.mpg") }));
        QCOMPARE(TestFiles::read(project.filePath(QStringLiteral("first.mpg"))), QByteArray("an older conversion"));
        QVERIFY(!linksLeft());
        // secondSoundReady is only set in the third row, so only there is it checked.
        if (when == QLatin1String("sounds done"))
            QVERIFY(secondSoundReady);
    }

    // The same movie twice in the tree is converted once; afterwards it is
    // up to date until it changes or the settings make it stale.
    void convertsOnlyWhatIsStale()
    {
        QTemporaryDir project;
        QTemporaryDir movies;
        const QString movie = copyAs(Fixtures::mpeg1Mp2Mpg(), movies.path(), QStringLiteral("clip.mpg"));
        const QStringList media { movie, movie };
        // The tree lists the movie twice, and the work list holds it once.
        const QStringList workList = MovieSelection::select(media, project.path()).workList;
        QCOMPARE(workList, QStringList { movie });
        ConversionJob job(project.path(), vcdNTSC());
        const ConversionReport report = job.run(workList);
        QCOMPARE(report.converted, QStringList { movie });
        const QString mpg = project.filePath(QStringLiteral("clip.mpg"));
        QVERIFY(QFileInfo(mpg).size() > 0);

        // With a fresh result and no marker, nothing is left to convert.
        QVERIFY(MovieSelection::select(media, project.path()).workList.isEmpty());
        TestFiles::markMPEGsStale(project.path());
        QCOMPARE(MovieSelection::select(media, project.path()).workList, QStringList { movie });
        // Marked valid first, so that only the file times can make the movie stale again.
        Preferences::setValidMPEGs(project.path());
        setTime(mpg, 1700000000);
        // The movie is one second newer than its result, which makes it stale.
        setTime(movie, 1700000001);
        QCOMPARE(MovieSelection::select(media, project.path()).workList, QStringList { movie });
    }

    // Movies that cannot be converted are named with the reason and leave no
    // base.mpg; the others are converted all the same, and then the marker
    // goes: the failed movies are tried again anyway, the others not.
    void failedMoviesAreReported()
    {
        QTemporaryDir project;
        QTemporaryDir movies;
        const QString notAMovie = movies.filePath(QStringLiteral("notes.mov"));
        QFile notes(notAMovie);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("just some words\n");
        notes.close();
        const QString soundOnly = Fixtures::soundOnlyM4a();
        const QString good = Fixtures::noSoundMp4();
        TestFiles::markMPEGsStale(project.path());

        ConversionJob job(project.path(), vcdNTSC());
        // The failures keep the order of the input list: the text file first, then the sound-only
        // file.
        const ConversionReport report = job.run({ notAMovie, soundOnly, good });
        QVERIFY(!report.succeeded());
        QVERIFY(!report.stopped());
        QCOMPARE(report.converted, QStringList { good });
        QCOMPARE(report.failures.size(), 2);
        QCOMPARE(report.failures[0].movie, notAMovie);
        QCOMPARE(report.failures[1].movie, soundOnly);
        QVERIFY(report.failures[1].reason.contains(QStringLiteral("no picture")));
        QVERIFY(report.failureText().contains(QStringLiteral("notes.mov")));
        // The marker is gone although two movies failed, and neither failure left a file.
        QCOMPARE(filesIn(project.path()), QStringList { QStringLiteral("nosound.mpg") });
    }

    // A playlist or script saved as a movie would make FFmpeg read the files
    // it names: it is named as no movie and nothing is converted.
    void disguisedPlaylistsAreNotConverted_data()
    {
        QTest::addColumn<QString>("playlist");
        QTest::newRow("HLS naming a movie by its full path") << Fixtures::hlsPlaylistMov();
        QTest::newRow("ffconcat naming a picture beside it") << Fixtures::ffconcatMov();
    }

    // The playlist is refused before conversion, and the folder ends up empty, marker included.
    void disguisedPlaylistsAreNotConverted()
    {
        QFETCH(QString, playlist);
        QVERIFY(!playlist.isEmpty());
        QTemporaryDir project;
        TestFiles::markMPEGsStale(project.path());
        ConversionJob job(project.path(), vcdNTSC());
        const ConversionReport report = job.run({ playlist });
        QVERIFY(report.converted.isEmpty());
        QCOMPARE(report.failures.size(), 1);
        QCOMPARE(report.failures[0].movie, playlist);
        QVERIFY2(report.failures[0].reason.contains(QStringLiteral("is not a movie file")),
            qPrintable(report.failures[0].reason));
        QCOMPARE(filesIn(project.path()), QStringList());
    }

    // A movie of one second whose headers claim ten hours is refused with a
    // message as soon as its pictures and sound end, instead of repeating
    // its last picture for ten hours: it cannot be told from a file cut
    // short, whose headers claim its whole length too.
    void aMovieEndsWhereItsContentEnds()
    {
        const QString movie = Fixtures::tenHourClaimMp4();
        QVERIFY(!movie.isEmpty());
        // More than 35000 seconds, close to ten hours, confirms the fixture's header claim before
        // the run.
        QVERIFY(Fixtures::probe(movie, QStringLiteral("format=duration")).toDouble() > 35000);
        QTemporaryDir project;
        TestFiles::markMPEGsStale(project.path());
        ConversionJob job(project.path(), vcdNTSC());
        const ConversionReport report = job.run({ movie });
        QCOMPARE(report.failures.size(), 1);
        // The message gives the length of the picture actually found, one second.
        QVERIFY2(report.failureText().contains(QStringLiteral("The picture ends after 1.0 s")),
            qPrintable(report.failureText()));
        QVERIFY(!QFile::exists(QDir(project.path()).filePath(QStringLiteral("ten_hour_claim.mpg"))));
    }

    // Unlike runs that convert, an empty run leaves the marker in place.
    void anEmptyWorkListEndsAtOnce()
    {
        QTemporaryDir project;
        TestFiles::markMPEGsStale(project.path());
        ConversionJob job(project.path(), vcdNTSC());
        QSignalSpy finished(&job, &ConversionJob::finished);
        QVERIFY(job.run({}).succeeded());
        // finished has been emitted once by the time run returns, with no event loop in between.
        QCOMPARE(finished.size(), 1);
        QVERIFY(!Preferences::getValidMPEGs(project.path()));
    }
};

// Without widgets, QTEST_GUILESS_MAIN gives the test a QCoreApplication only.
QTEST_GUILESS_MAIN(TestConversionJob)
#include "tst_conversionjob.moc"
