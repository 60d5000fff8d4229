#include "authoring/DiscSetPlan.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>

namespace {

QList<DiscCapacity::Track> tracksOfMinutes(const QList<double> &minutes)
{
    QList<DiscCapacity::Track> tracks;
    for (double length : minutes)
        tracks.append({ length * 60.0, DiscCapacity::kAudioRate });
    return tracks;
}

// The movies on each disc, in order: "0 1 | 1 2" is movies 0 and the first
// stretch of 1 on the first disc, the rest of 1 and movie 2 on the second.
QString layoutOf(const DiscSetPlan &plan)
{
    QStringList discs;
    for (const DiscSetPlan::Disc &disc : plan.discs) {
        QStringList movies;
        for (const DiscSetPlan::Part &part : disc.parts)
            movies.append(QString::number(part.movie));
        discs.append(movies.join(QLatin1Char(' ')));
    }
    return discs.join(QStringLiteral(" | "));
}

qint64 sectorsOf(const QList<DiscSetPlan::Part> &parts, int videoRate)
{
    QList<DiscCapacity::Track> tracks;
    for (const DiscSetPlan::Part &part : parts)
        tracks.append({ part.seconds(), DiscCapacity::kAudioRate });
    return DiscCapacity::imageSectors(tracks, videoRate);
}

} // namespace

// Which movie goes on which disc of a set.
class TestDiscSetPlan : public QObject
{
    Q_OBJECT

private slots:
    void moviesSpreadOverTheFewestDiscs_data()
    {
        QTest::addColumn<QList<double>>("minutes");
        QTest::addColumn<int>("videoRate");
        QTest::addColumn<int>("discMinutes");
        QTest::addColumn<QString>("layout");
        QTest::newRow("movies that fit one disc") << QList<double> { 30, 40 } << 1152 << 80 << "0 1";
        QTest::newRow("one long movie") << QList<double> { 120 } << 1152 << 80 << "0 | 0";
        QTest::newRow("the middle one of three is cut") << QList<double> { 50, 50, 50 } << 1152 << 80 << "0 1 | 1 2";
        QTest::newRow("a movie longer than three discs") << QList<double> { 250 } << 1152 << 80 << "0 | 0 | 0 | 0";
        QTest::newRow("a full disc lets the next movie start whole")
            << QList<double> { 77, 70 } << 1152 << 80 << "0 | 1";
        QTest::newRow("the whole next movie would need a third disc")
            << QList<double> { 77, 70, 9 } << 1152 << 80 << "0 1 | 1 2";
        QTest::newRow("a Super Video CD on 74-minute discs") << QList<double> { 100 } << 2500 << 74 << "0 | 0 | 0";
        QTest::newRow("a short movie after a long one") << QList<double> { 100, 5 } << 1152 << 74 << "0 | 0 1";
        QTest::newRow("a movie seconds longer than a disc") << QList<double> { 78.65 } << 1152 << 80 << "0 | 0";
        QTest::newRow("a movie that starts a few seconds before the disc is full")
            << QList<double> { 78.5, 0.2 } << 1152 << 80 << "0 | 1";
        QTest::newRow("no movies") << QList<double> {} << 1152 << 80 << "";
    }

    // The layout, and what every plan keeps to: no disc over its room, all
    // but the last at least 97 % full, every movie placed from its start to
    // its end without a gap or a second time, each cut span inside the
    // stretch it ends.
    void moviesSpreadOverTheFewestDiscs()
    {
        QFETCH(QList<double>, minutes);
        QFETCH(int, videoRate);
        QFETCH(int, discMinutes);
        QFETCH(QString, layout);
        const DiscSetPlan plan = DiscSetPlan::make(tracksOfMinutes(minutes), videoRate, discMinutes);
        QVERIFY(plan.possible);
        QCOMPARE(layoutOf(plan), layout);
        const qint64 room = qint64(discMinutes) * 60 * 75 - 150;
        QList<double> placed(minutes.size(), 0.0);
        for (qsizetype disc = 0; disc < plan.discs.size(); ++disc) {
            const DiscSetPlan::Disc &planned = plan.discs.at(disc);
            const qint64 sectors = sectorsOf(planned.parts, videoRate);
            QCOMPARE(planned.sectors, sectors);
            QVERIFY2(sectors <= room, qPrintable(QStringLiteral("disc %1 overflows").arg(disc + 1)));
            if (disc + 1 < plan.discs.size())
                QVERIFY2(double(sectors) >= 0.97 * double(room),
                    qPrintable(
                        QStringLiteral("disc %1 is only %2 of %3 sectors").arg(disc + 1).arg(sectors).arg(room)));
            for (const DiscSetPlan::Part &part : planned.parts) {
                QCOMPARE(part.from, placed[part.movie]);
                QVERIFY(part.to > part.from);
                // A stretch of a cut movie is never lengthened as a short movie is.
                if (part.seconds() < minutes.at(part.movie) * 60)
                    QVERIFY(part.seconds() > DiscCapacity::kShortestSeconds - 1e-6);
                placed[part.movie] = part.to;
            }
            if (planned.cut) {
                const DiscSetPlan::Part &last = planned.parts.last();
                QCOMPARE(planned.cut->movie, last.movie);
                QCOMPARE(planned.cut->latest, last.to);
                QVERIFY(planned.cut->earliest <= planned.cut->latest);
                QVERIFY(planned.cut->earliest > last.from);
            } else {
                QVERIFY(disc + 1 == plan.discs.size()
                    || planned.parts.last().to == minutes.at(planned.parts.last().movie) * 60);
            }
        }
        for (qsizetype movie = 0; movie < minutes.size(); ++movie)
            QCOMPARE(placed.at(movie), minutes.at(movie) * 60.0);
    }

    // A cut anywhere in its span leaves a disc at least 97 % full, and the
    // rest of the movies on no more discs than planned.
    void aCutAtTheEarliestKeepsThePlan_data()
    {
        QTest::addColumn<QList<double>>("minutes");
        QTest::newRow("one long movie") << QList<double> { 120 };
        QTest::newRow("three movies") << QList<double> { 50, 50, 50 };
        QTest::newRow("a movie over four discs") << QList<double> { 250 };
        QTest::newRow("just over one disc") << QList<double> { 79 };
    }

    void aCutAtTheEarliestKeepsThePlan()
    {
        QFETCH(QList<double>, minutes);
        const DiscSetPlan plan = DiscSetPlan::make(tracksOfMinutes(minutes), 1152, 80);
        QVERIFY(plan.isSet());
        const DiscSetPlan::Disc &first = plan.discs.first();
        QVERIFY(first.cut);
        QList<DiscSetPlan::Part> parts = first.parts;
        parts.last().to = first.cut->earliest;
        QVERIFY(double(sectorsOf(parts, 1152)) >= 0.97 * double(plan.discSectors));
        // What is left, planned again from the earliest cut.
        QList<double> rest = minutes.mid(first.cut->movie);
        rest.first() -= first.cut->earliest / 60.0;
        const DiscSetPlan again = DiscSetPlan::make(tracksOfMinutes(rest), 1152, 80);
        QVERIFY(again.possible);
        QCOMPARE(again.discs.size(), plan.discs.size() - 1);
    }

    // Discs too small for even the shortest stretch of movie plan nothing.
    void aDiscTooSmallPlansNothing()
    {
        const DiscSetPlan plan = DiscSetPlan::make(tracksOfMinutes({ 10 }), 1152, 0);
        QVERIFY(!plan.possible);
        QVERIFY(plan.discs.isEmpty());
    }

    // The bar's words: each disc's share of its CD, in CD minutes.
    void theShareOfEachDisc()
    {
        const DiscSetPlan plan = DiscSetPlan::make(tracksOfMinutes({ 100 }), 1152, 80);
        QCOMPARE(plan.discs.size(), 2);
        const QString text = plan.shareText();
        const QRegularExpression shares(
            QStringLiteral("^Disc 1: (\\d+\\.\\d) of 80 min, Disc 2: (\\d+\\.\\d) of 80 min$"));
        const QRegularExpressionMatch match = shares.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        QVERIFY(match.captured(1).toDouble() >= 0.97 * 80);
        QVERIFY(match.captured(1).toDouble() <= 80);
        // 100 minutes of movie take a little over 100 of CD at a Video CD's rates.
        const double total = match.captured(1).toDouble() + match.captured(2).toDouble();
        QVERIFY2(total > 100 && total < 106, qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestDiscSetPlan)
#include "tst_discsetplan.moc"
