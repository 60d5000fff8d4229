#include "common/BatchRun.h"
#include "common/FailingDisk.h"
#include "common/Fixtures.h"
#include "common/TestProject.h"
#include "conversion/AudioPreparation.h"
#include "conversion/ConversionJob.h"
#include "conversion/MovieFiles.h"
#include "conversion/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ConversionSettings::Encoder)

namespace {

QString copyInto(const QString &source, const QString &folder, const QString &name)
{
    const QString target = QDir(folder).filePath(name);
    QFile::copy(source, target);
    return target;
}

// How long one stream of a program stream lasts, from its first packet's
// time to its last one's, as ffprobe reads them.
double streamSpan(const QString &mpg, const QString &stream)
{
    QList<double> times;
    for (const QString &line : Fixtures::probe(mpg, QStringLiteral("packet=pts_time"), stream).split(QLatin1Char('\n'))) {
        bool ok = false;
        const double time = line.toDouble(&ok);
        if (ok)
            times << time;
    }
    if (times.isEmpty())
        return 0;
    return *std::max_element(times.cbegin(), times.cend()) - *std::min_element(times.cbegin(), times.cend());
}

} // namespace

// A movie that cannot be read to its end is a failed movie, not a shorter
// or frozen one. The failing disk is a test double (preloaded into the
// programs), since no disk fails here on demand.
class TestReadErrors : public QObject
{
    Q_OBJECT

private slots:
    void readErrorFailsTheMovie_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::newRow("picture and sound (sound export)") << Fixtures::h264AacMov();
        QTest::newRow("picture only") << Fixtures::noSoundMp4();
        QTest::newRow("MPEG program stream (bbdmux)") << Fixtures::mpeg1Mp2Mpg();
    }

    void readErrorFailsTheMovie()
    {
        QFETCH(QString, movie);
        QTemporaryDir movies;
        const QString copy = copyInto(movie, movies.path(), QStringLiteral("holiday.") + QFileInfo(movie).suffix());
        TestProject project(TestProject::group(QStringLiteral("Disc"), { copy }));
        project.setFormatVCD(true);
        project.saveSettings();

        const BatchRun run = BatchRun::run({ QStringLiteral("--convert"), project.folder() }, QString(),
            FailingDisk::environment(copy, QFileInfo(copy).size() * 6 / 10));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.messages.contains(QStringLiteral("convert failed: holiday.")), qPrintable(run.messages));
        QVERIFY(!QFile::exists(MovieFiles::mpgPath(copy, project.folder())));
    }

    // A picture that ends well before the movie's stated length or its
    // sound fails the movie by name with either engine, and leaves no MPEG;
    // a phone's clip, whose frames come at uneven times and whose sound
    // outlasts its picture a little, converts whole: both streams last as
    // long as the movie, its last picture held while the sound ends.
    void aPictureThatEndsEarlyFailsTheConversion_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::addColumn<ConversionSettings::Encoder>("encoder");
        QTest::addColumn<double>("movieSeconds"); // 0: the movie fails
        const QList<QPair<const char *, ConversionSettings::Encoder>> engines { { "mpeg2enc",
                                                                                    ConversionSettings::Encoder::Mpeg2enc },
            { "FFmpeg", ConversionSettings::Encoder::Ffmpeg } };
        for (const auto &[engine, encoder] : engines) {
            QTest::addRow("2 s of picture, 10 s of sound, %s", engine)
                << Fixtures::soundOutlastingPicture(QStringLiteral("2"), QStringLiteral("10")) << encoder << 0.0;
            QTest::addRow("cut at 40 %% of 20 s, %s", engine) << Fixtures::truncatedMp4(40, 20) << encoder << 0.0;
            QTest::addRow("phone clip, %s", engine) << Fixtures::phoneClipMov() << encoder << 6.4;
        }
    }

    void aPictureThatEndsEarlyFailsTheConversion()
    {
        QFETCH(QString, movie);
        QFETCH(ConversionSettings::Encoder, encoder);
        QFETCH(double, movieSeconds);
        QTemporaryDir movies;
        const QString copy = copyInto(movie, movies.path(), QStringLiteral("holiday.") + QFileInfo(movie).suffix());
        QTemporaryDir project;
        ConversionSettings settings;
        settings.video.formatVCD = true;
        settings.video.bitRate = 1152;
        settings.video.quality = 30;
        settings.encoder = encoder;
        ConversionJob job(project.path(), settings);
        const ConversionReport report = job.run({ copy });
        const QString mpg = MovieFiles::mpgPath(copy, project.path());
        if (movieSeconds == 0) {
            QCOMPARE(report.failures.size(), 1);
            const QString text = report.failureText();
            QVERIFY2(text.startsWith(QStringLiteral("holiday.")) && text.contains(QStringLiteral("ends after")),
                qPrintable(text));
            QVERIFY(!QFile::exists(mpg));
            return;
        }
        QVERIFY2(report.succeeded(), qPrintable(report.failureText()));
        const double picture = streamSpan(mpg, QStringLiteral("v:0"));
        const double sound = streamSpan(mpg, QStringLiteral("a:0"));
        QVERIFY2(qAbs(picture - movieSeconds) < 0.3, qPrintable(QString::number(picture)));
        QVERIFY2(qAbs(sound - movieSeconds) < 0.3, qPrintable(QString::number(sound)));
    }

    // Kestrin's bbdmux says so in its exit status, and leaves no output.
    void bbdmuxFailsOnAnEarlyEnd()
    {
        QTemporaryDir folder;
        const QString movie = copyInto(Fixtures::mpeg1Mp2Mpg(), folder.path(), QStringLiteral("in.mpg"));
        const QString output = folder.filePath(QStringLiteral("out.mp2"));
        QProcess bbdmux;
        bbdmux.setProcessEnvironment(FailingDisk::environment(movie, QFileInfo(movie).size() / 2));
        bbdmux.start(QStringLiteral(KESTRIN_BIN_DIR "/bbdmux"), { movie, QStringLiteral("0xc0"), output });
        QVERIFY(bbdmux.waitForFinished(60000));
        QCOMPARE(bbdmux.exitStatus(), QProcess::NormalExit);
        QCOMPARE(bbdmux.exitCode(), 1);
        QVERIFY(QString::fromUtf8(bbdmux.readAllStandardError()).contains(QStringLiteral("ends early")));
        QVERIFY(!QFile::exists(output));
    }

    // A sound track of which no packet decodes is a failure, not silence.
    void undecodableSoundIsAFailure()
    {
        const QString movie = Fixtures::make(QStringLiteral("undecodable_sound.mkv"),
            { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc=size=160x120:rate=10:duration=2"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=2"),
                QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                QStringLiteral("-bsf:a"), QStringLiteral("noise=amount=1") });
        QVERIFY(!movie.isEmpty());
        QTemporaryDir project;
        const MovieFiles files = MovieFiles::forMovie(movie, project.path(), true);
        const WorkFolder work(project.path());
        const StepResult result = AudioPreparation::extractAudio(movie, files, {});
        QCOMPARE(result.outcome, StepResult::Outcome::Failed);
        QVERIFY2(result.reason.contains(QStringLiteral("decoded")), qPrintable(result.reason));
        QVERIFY(!QFile::exists(files.wav));
    }
};

QTEST_GUILESS_MAIN(TestReadErrors)
#include "tst_readerrors.moc"
