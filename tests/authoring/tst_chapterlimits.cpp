#include "authoring/ConversionDecision.h"
#include "common/BatchRun.h"
#include "common/ChapteredMovie.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Outcome = ConversionDecision::Outcome;

constexpr double kGap = 1.2;
constexpr int kVcdRate = 1152;

// A quick movie marking `count` chapters after its start.
QString movieWithChapters(int count)
{
    return ChapteredMovie::make(QStringLiteral("chapters_%1").arg(count), ChapteredMovie::evenly(count, kGap),
        count * kGap + 3, QStringLiteral("mkv"), false);
}

} // namespace

// What the image builder takes: 99 chapters after a track's start, and 500
// entry points on a disc, each track's start among them. More is refused
// before anything is converted, never found out by the image builder after
// the conversion.
class TestChapterLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const int count : { 0, 98, 99, 100 })
            QVERIFY(!movieWithChapters(count).isEmpty());
    }

    // Each row: the chapters of each movie of the media list.
    void limits_data()
    {
        QTest::addColumn<QList<int>>("chapters");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("entries");
        QTest::newRow("98 in a track") << QList<int> { 98 } << int(Outcome::Convert) << 99;
        QTest::newRow("99 in a track") << QList<int> { 99 } << int(Outcome::Convert) << 100;
        QTest::newRow("100 in a track") << QList<int> { 100 } << int(Outcome::TooManyEntries) << 101;
        QTest::newRow("500 on the disc") << QList<int> { 99, 99, 99, 99, 98, 0 } << int(Outcome::Convert) << 500;
        QTest::newRow("501 on the disc") << QList<int> { 99, 99, 99, 99, 99, 0 } << int(Outcome::TooManyEntries) << 501;
    }

    void limits()
    {
        QFETCH(QList<int>, chapters);
        QFETCH(int, outcome);
        QFETCH(int, entries);
        QTemporaryDir movies;
        QTemporaryDir project;
        QStringList mediaList;
        for (qsizetype i = 0; i < chapters.size(); ++i) {
            mediaList << movies.filePath(QStringLiteral("movie%1.mkv").arg(i));
            QVERIFY(QFile::copy(movieWithChapters(chapters.at(i)), mediaList.last()));
        }

        const ConversionDecision decision
            = ConversionDecision::decide(mediaList, project.path(), kVcdRate, ChapterPlan(0, true));
        QCOMPARE(int(decision.outcome), outcome);
        QCOMPARE(decision.estimate.entries, entries);
        QCOMPARE(decision.exceedsLimits(), outcome == int(Outcome::TooManyEntries));
        if (decision.exceedsLimits())
            QVERIFY2(decision.limitText().contains(
                         chapters.size() == 1 ? QStringLiteral("at most 99") : QStringLiteral("at most 500")),
                qPrintable(decision.limitText()));
        // Without the movies' own chapters nothing is in the way.
        const ConversionDecision plain = ConversionDecision::decide(mediaList, project.path(), kVcdRate);
        QCOMPARE(int(plain.outcome), int(Outcome::Convert));
        QCOMPARE(plain.estimate.entries, int(chapters.size()));
    }

    // Told first, and nothing is made: no converted file, no image.
    void aRefusedProjectConvertsNothing()
    {
        QTemporaryDir work;
        const QString project = work.filePath(QStringLiteral("disc"));
        const BatchRun run
            = BatchRun::run({ QStringLiteral("--new"), project, QStringLiteral("--vcd"), QStringLiteral("--encoder"),
                QStringLiteral("ffmpeg"), QStringLiteral("--movie-chapters"), movieWithChapters(100) });
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.messages.contains(QStringLiteral("convert failed: ")), qPrintable(run.messages));
        QVERIFY2(run.messages.contains(QStringLiteral("100 chapters")), qPrintable(run.messages));
        const QStringList made = QDir(project).entryList(
            { QStringLiteral("*.mpg"), QStringLiteral("*.m1v"), QStringLiteral("*.toc"), QStringLiteral("*.img") },
            QDir::Files);
        QVERIFY2(made.isEmpty(), qPrintable(made.join(QLatin1Char(' '))));
    }
};

QTEST_GUILESS_MAIN(TestChapterLimits)
#include "tst_chapterlimits.moc"
