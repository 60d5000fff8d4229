#include "platform/TimeLeft.h"

#include <QTest>

#include <cmath>
#include <functional>

// The time left that the sheets and kestrin-batch show, on progress curves
// shaped like those of real steps: told only once a tenth is done, and from
// then on within 15 % of the real end.
class TestTimeLeft : public QObject
{
    Q_OBJECT

    using Curve = std::function<double(double)>; // fraction done at a time in seconds

    // The fraction as a step reports it: in whole percents, never falling.
    static double reported(const Curve &curve, double seconds)
    {
        return std::floor(std::clamp(curve(seconds), 0.0, 1.0) * 100) / 100;
    }

private slots:
    void withinFifteenPercentOfTheRealEnd_data()
    {
        QTest::addColumn<double>("total"); // seconds
        QTest::addColumn<Curve>("curve");
        QTest::addColumn<double>("reportEvery"); // seconds between reports

        QTest::newRow("steady hour") << 3600.0 << Curve([](double t) { return t / 3600; }) << 1.0;
        QTest::newRow("steady half minute, reported often")
            << 30.0 << Curve([](double t) { return t / 30; }) << 0.1;
        // Opening the movie and the encoder's first frames: 1 % in the first 8 % of the time.
        QTest::newRow("slow start") << 600.0 << Curve([](double t) {
            return t < 48 ? 0.01 * t / 48 : 0.01 + 0.99 * (t - 48) / 552;
        }) << 1.0;
        // Pictures that cost more and less in turn: the pace swings by 60 %.
        QTest::newRow("uneven pace") << 900.0 << Curve([](double t) {
            return t / 900 + 0.002 * std::sin(t / 3);
        }) << 1.0;
        // A burn's buffer: long runs, then a pause to refill.
        QTest::newRow("bursts and stalls") << 1200.0 << Curve([](double t) {
            const double period = 60;
            const double cycle = std::fmod(t, period);
            return (std::floor(t / period) * period + std::min(cycle * 1.25, period)) / 1200;
        }) << 2.0;
        // A harder second half, 20 % slower than the first.
        QTest::newRow("harder second half") << 1100.0 << Curve([](double t) {
            return t < 500 ? 0.5 * t / 500 : 0.5 + 0.5 * (t - 500) / 600;
        }) << 1.0;
        // One report per movie of ten: long silences.
        QTest::newRow("one report a movie") << 1000.0 << Curve([](double t) {
            return std::floor(t / 100) / 10;
        }) << 5.0;
    }

    void withinFifteenPercentOfTheRealEnd()
    {
        QFETCH(double, total);
        QFETCH(Curve, curve);
        QFETCH(double, reportEvery);
        TimeLeft timeLeft;
        int told = 0;
        for (double t = 0; t < total; t += reportEvery) {
            const double fraction = reported(curve, t);
            if (fraction >= 1)
                break;
            timeLeft.record(qint64(t * 1000), fraction);
            const std::optional<qint64> left = timeLeft.leftMs();
            if (fraction < 0.10 || t < 3) {
                QVERIFY2(!left, qPrintable(QStringLiteral("told at %1 s, %2 done").arg(t).arg(fraction)));
                continue;
            }
            QVERIFY2(left, qPrintable(QStringLiteral("nothing told at %1 s, %2 done").arg(t).arg(fraction)));
            ++told;
            const double end = t + *left / 1000.0;
            QVERIFY2(std::abs(end - total) <= 0.15 * total,
                qPrintable(QStringLiteral("at %1 s (%2 done) the end is told at %3 s, really %4 s")
                        .arg(t)
                        .arg(fraction)
                        .arg(end)
                        .arg(total)));
        }
        QVERIFY(told > 0);
    }

    // Done, or reported backwards, is not a new estimate; a new step
    // starts from nothing.
    void endsAndRestarts()
    {
        TimeLeft timeLeft;
        timeLeft.record(0, 0);
        timeLeft.record(60'000, 0.5);
        QCOMPARE(timeLeft.leftMs(), std::optional<qint64>(60'000));
        timeLeft.record(61'000, 0.2);
        QCOMPARE(timeLeft.text(), QStringLiteral("about 0:59 left"));
        timeLeft.record(120'000, 1.0);
        QVERIFY(!timeLeft.leftMs());
        timeLeft.clear();
        timeLeft.record(10'000, 0.05);
        QVERIFY(timeLeft.text().isEmpty());
    }

    // Hours of reports, thinned as they come, give the same answer.
    void longStepsStayAccurate()
    {
        TimeLeft timeLeft;
        const double total = 5 * 3600;
        for (double t = 0; t <= total / 2; t += 0.5)
            timeLeft.record(qint64(t * 1000), t / total);
        QVERIFY(timeLeft.leftMs());
        QVERIFY(std::abs(*timeLeft.leftMs() - qint64(total / 2 * 1000)) < 1000);
        QVERIFY(timeLeft.text().startsWith(QStringLiteral("about 2:3")));
    }
};

QTEST_GUILESS_MAIN(TestTimeLeft)
#include "tst_timeleft.moc"
