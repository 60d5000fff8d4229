/*
 * Tests where chapters begin in a converted movie and which frame each begins on. Marks inside the
 * movie are used only when movie chapters are turned on and some exist; otherwise chapters fall at
 * every N minutes. The start, anything within a second of the start or end, anything past the end,
 * and a mark within a second of an earlier one are all dropped, and marks are sorted first. Frame
 * numbers round each time to the nearest frame at the rate rate1/rate2 frames per second.
 */
#include "movtoy4m/ChapterPlan.h"

#include <QTest>

// Where chapters begin: the edges of a movie and of what movies mark.
class TestChapterPlan : public QObject
{
    Q_OBJECT

private slots:
    void times_data()
    {
        QTest::addColumn<int>("everyMinutes");
        QTest::addColumn<bool>("movieChapters");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QList<double>>("marked");
        QTest::addColumn<QList<double>>("times");
        using L = QList<double>;
        // Marks are ignored while movie chapters are off, and a spacing of 0 gives no chapters.
        QTest::newRow("none") << 0 << false << 600.0 << L { 0, 100 } << L {};
        QTest::newRow("every 5 minutes of 12") << 5 << false << 720.0 << L {} << L { 300, 600 };
        QTest::newRow("a minute's spacing ending on the end") << 1 << false << 120.0 << L {} << L { 60 };
        // 120 s lies within a second of the 120.5 s end, so only 60 s remains.
        QTest::newRow("within a second of the end") << 1 << false << 120.5 << L {} << L { 60 };
        QTest::newRow("a movie shorter than the spacing") << 10 << false << 300.0 << L {} << L {};
        QTest::newRow("the movie's own without its start")
            << 0 << true << 36.0 << L { 0, 7.3, 18.85, 31.2 } << L { 7.3, 18.85, 31.2 };
        QTest::newRow("the movie's own out of order") << 0 << true << 36.0 << L { 31.2, 0, 7.3 } << L { 7.3, 31.2 };
        // 10.5 follows 10 by less than a second and is dropped.
        QTest::newRow("two within a second") << 0 << true << 40.0 << L { 0, 10, 10.5, 20 } << L { 10, 20 };
        QTest::newRow("one near the start") << 0 << true << 40.0 << L { 0.4, 10 } << L { 10 };
        QTest::newRow("one past the end") << 0 << true << 40.0 << L { 0, 10, 39.5, 45 } << L { 10 };
        // Movie chapters are on but nothing is marked, so the spacing is used.
        QTest::newRow("none marked: every 2 minutes") << 2 << true << 300.0 << L {} << L { 120, 240 };
        QTest::newRow("none marked, no spacing") << 0 << true << 300.0 << L {} << L {};
        QTest::newRow("marked ones rule over the spacing") << 1 << true << 300.0 << L { 0, 100 } << L { 100 };
    }

    void times()
    {
        QFETCH(int, everyMinutes);
        QFETCH(bool, movieChapters);
        QFETCH(double, seconds);
        QFETCH(QList<double>, marked);
        QFETCH(QList<double>, times);
        QCOMPARE(ChapterPlan(everyMinutes, movieChapters).times(seconds, marked), times);
    }

    // The frame shown nearest each time, the first frame being 0.
    void frames_data()
    {
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<int>("rate1");
        QTest::addColumn<int>("rate2");
        QTest::addColumn<QList<int>>("frames");
        // At 30000/1001 frames per second, 60 s is about frame 1798.2, giving 1798, and 18.85 s is
        // about 564.9, giving 565. At PAL's 25 frames per second, 18.85 s is 471.25, giving 471.
        QTest::newRow("NTSC") << QList<double> { 60, 18.85 } << 30000 << 1001 << QList<int> { 1798, 565 };
        QTest::newRow("PAL") << QList<double> { 60, 18.85 } << 25 << 1 << QList<int> { 1500, 471 };
    }

    void frames()
    {
        QFETCH(QList<double>, times);
        QFETCH(int, rate1);
        QFETCH(int, rate2);
        QFETCH(QList<int>, frames);
        const QList<int> found = ChapterPlan::frames(times, rate1, rate2);
        QCOMPARE(found, frames);
        // The time of each chosen frame is at most half a frame, rate2/rate1 / 2 seconds, from the
        // requested time, with a tiny margin for rounding in floating point.
        for (qsizetype i = 0; i < times.size(); ++i)
            QVERIFY(std::abs(ChapterPlan::frameTime(found.at(i), rate1, rate2) - times.at(i))
                <= 0.5 * rate2 / rate1 + 1e-9);
    }
};

QTEST_GUILESS_MAIN(TestChapterPlan)
#include "tst_chapterplan.moc"
