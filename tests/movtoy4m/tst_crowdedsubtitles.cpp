#include "common/CrowdedSubtitles.h"
#include "common/Fixtures.h"
#include "common/JobWatch.h"
#include "common/TestFiles.h"
#include "conversion/ConversionJob.h"
#include "platform/subtitles/SubtitleLimits.h"
#include "platform/subtitles/SubtitleRenderer.h"
#include "platform/subtitles/SubtitleSource.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

using Event = SubtitleReader::Event;

// `count` events of `bytes` bytes each, the first at 0 ms, one every
// `spacingMs`, each shown `durationMs`.
QList<Event> events(int count, qint64 spacingMs, qint64 durationMs, int bytes)
{
    QList<Event> list;
    for (int i = 0; i < count; ++i)
        list.append({ QByteArray::number(i).leftJustified(bytes, 'x'), i * spacingMs, durationMs });
    return list;
}

// The most events, and the most bytes of them, shown at any one time.
QPair<int, qsizetype> mostShownAtOnce(const QList<Event> &kept)
{
    QPair<int, qsizetype> most { 0, 0 };
    for (const Event &moment : kept) {
        int count = 0;
        qsizetype bytes = 0;
        for (const Event &event : kept) {
            if (event.startMs <= moment.startMs && moment.startMs < event.startMs + event.durationMs) {
                ++count;
                bytes += event.line.size();
            }
        }
        most = { std::max(most.first, count), std::max(most.second, bytes) };
    }
    return most;
}

// Waiting longer than this means the conversion does not end by itself: the
// cases here take seconds.
constexpr int kNeverEnds = 240000;

} // namespace

// Subtitle files whose cues all show at once cannot make a conversion
// endless or fill the memory: only so many events are drawn at a time, and
// Stop ends the loading and the drawing.
class TestCrowdedSubtitles : public QObject
{
    Q_OBJECT

    QTemporaryDir mFolder;

    // A 2 s (or `seconds`) movie with `subtitles` beside it as film.`format`.
    QString movieWith(const QString &format, const QByteArray &subtitles, const QString &seconds = QStringLiteral("2"))
    {
        const QString folder = mFolder.filePath(format + seconds);
        QDir().mkpath(folder);
        const QString movie = QDir(folder).filePath(QStringLiteral("film.mp4"));
        if (!QFile::exists(movie) && !QFile::copy(Fixtures::tinyClip(seconds), movie))
            return {};
        if (!TestFiles::write(QDir(folder).filePath(QStringLiteral("film.") + format), subtitles))
            return {};
        return movie;
    }

    static ConversionSettings withSubtitles()
    {
        ConversionSettings settings;
        settings.video.formatVCD = true;
        settings.video.bitRate = 1152;
        settings.video.quality = 30;
        settings.video.subtitles = true;
        settings.encoder = ConversionSettings::Encoder::Ffmpeg;
        return settings;
    }

private slots:
    // Of the events shown at the same time the first ones are kept, within
    // both limits at every moment; a film's cues one after another all are.
    void eventsShownAtOnceAreLimited_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("spacingMs");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("kept");
        QTest::newRow("a film's cues one after another") << 3000 << qint64(2500) << qint64(2000) << 60 << 3000;
        QTest::newRow("two lines at a time") << 3000 << qint64(1000) << qint64(2000) << 60 << 3000;
        QTest::newRow("all at once") << 5000 << qint64(0) << qint64(2000) << 60 << SubtitleLimits::kMostShownAtOnce;
        QTest::newRow("long lines at once") << 100 << qint64(0) << qint64(2000) << 2048 << 8;
        // 100 starting 10 ms apart, each shown 0.5 s: the first 32, then one
        // more as each of those ends.
        QTest::newRow("a crowd that thins out") << 100 << qint64(10) << qint64(500) << 60 << 64;
    }

    void eventsShownAtOnceAreLimited()
    {
        QFETCH(int, count);
        QFETCH(qint64, spacingMs);
        QFETCH(qint64, durationMs);
        QFETCH(int, bytes);
        QFETCH(int, kept);
        const QList<Event> all = events(count, spacingMs, durationMs, bytes);
        const QList<Event> chosen = SubtitleLimits::keep(all);
        QCOMPARE(chosen.size(), kept);
        QCOMPARE(chosen.first().line, all.first().line);
        const QPair<int, qsizetype> most = mostShownAtOnce(chosen);
        QVERIFY(most.first <= SubtitleLimits::kMostShownAtOnce);
        QVERIFY(most.second <= SubtitleLimits::kMostTextAtOnce);
    }

    // The files of the reports: every cue over the whole of a 2 s movie. The
    // conversion ends, says how many cues it left out, and keeps only as
    // many events as are drawn at once.
    void aCrowdedFileConverts_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("subtitles");
        QTest::addColumn<int>("events");
        QTest::newRow("347,000 SubRip cues") << "srt" << CrowdedSubtitles::srt(347000) << 347000;
        QTest::newRow("5,000 ASS events") << "ass" << CrowdedSubtitles::ass(5000) << 5000;
    }

    void aCrowdedFileConverts()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, subtitles);
        QFETCH(int, events);
        const QString movie = movieWith(format, subtitles);
        QVERIFY(!movie.isEmpty());

        SubtitleRenderer renderer;
        QString error;
        const QString file = QFileInfo(movie).dir().filePath(QStringLiteral("film.") + format);
        QVERIFY2(renderer.load({ SubtitleSource::Kind::File, file, -1, {} }, &error), qPrintable(error));
        QCOMPARE(renderer.eventCount(), SubtitleLimits::kMostShownAtOnce);
        QCOMPARE(renderer.eventsLeftOut(), events - SubtitleLimits::kMostShownAtOnce);

        QTemporaryDir project;
        ConversionJob job(project.path(), withSubtitles());
        QString chosen;
        connect(&job, &ConversionJob::subtitlesChosen, this,
            [&chosen](const QString &, const QString &description) { chosen = description; });
        QSignalSpy finished(&job, &ConversionJob::finished);
        job.start({ movie });
        QVERIFY(finished.wait(kNeverEnds));
        QVERIFY2(job.report().succeeded(), qPrintable(job.report().failureText()));
        QVERIFY2(chosen.contains(QStringLiteral("%1 cue(s) left out").arg(events - SubtitleLimits::kMostShownAtOnce)),
            qPrintable(chosen));
        QVERIFY(QFileInfo(QDir(project.path()).filePath(QStringLiteral("film.mpg"))).size() > 0);
    }

    // Stop, pressed while the crowded file is read or while frames are
    // drawn, ends the conversion, which leaves no MPEG.
    void stopEndsACrowdedConversion_data()
    {
        QTest::addColumn<bool>("whileDrawing");
        QTest::newRow("while reading the subtitles") << false;
        QTest::newRow("while drawing") << true;
    }

    void stopEndsACrowdedConversion()
    {
        QFETCH(bool, whileDrawing);
        const QString movie = movieWith(QStringLiteral("srt"), CrowdedSubtitles::srt(347000), QStringLiteral("20"));
        QVERIFY(!movie.isEmpty());
        QTemporaryDir project;
        ConversionJob job(project.path(), withSubtitles());
        if (whileDrawing)
            JobWatch::onPercent(job, ConversionJob::PictureEncoding, [&job](int percent) {
                if (percent > 0)
                    job.stop();
            });
        else
            JobWatch::onSubStep(job, ConversionJob::PictureEncoding, [&job](const QString &name) {
                if (!name.isEmpty())
                    job.stop();
            });
        QSignalSpy finished(&job, &ConversionJob::finished);
        job.start({ movie });
        QVERIFY(finished.wait(kNeverEnds));
        QVERIFY(job.report().stopped());
        QVERIFY(job.report().failures.isEmpty());
        QVERIFY(!QFile::exists(QDir(project.path()).filePath(QStringLiteral("film.mpg"))));
    }
};

QTEST_GUILESS_MAIN(TestCrowdedSubtitles)
#include "tst_crowdedsubtitles.moc"
