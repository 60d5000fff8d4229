#include "authoring/ConversionDecision.h"
#include "common/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Outcome = ConversionDecision::Outcome;

// 98 tracks and one more.
constexpr int kOneTooMany = 99;

// Video bit rates, kbit/s: a Video CD's, and one at which the 70 seconds of
// the clip need more than a whole disc.
constexpr int kVcdRate = 1152;
constexpr int kHugeRate = 99999;

} // namespace

// The one decision both front ends make before converting, on real movies in
// a temporary project: each row names the movies of the media list, the
// converted files already in the project, and what must be decided.
class TestConversionDecision : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> mMovies;
    std::unique_ptr<QTemporaryDir> mProject;

    // "name": a real movie of that name in the movies folder; "-name": one
    // that is not on the disk; "project/name": a real movie kept in the
    // project folder itself.
    QString placeMovie(const QString &entry, const QString &clip)
    {
        if (entry.startsWith(QLatin1Char('-')))
            return mMovies->filePath(entry.mid(1));
        const QString path
            = entry.startsWith(QLatin1String("project/")) ? mProject->filePath(entry.mid(8)) : mMovies->filePath(entry);
        QDir().mkpath(QFileInfo(path).path());
        if (!QFile::exists(path) && !QFile::copy(clip, path))
            return {};
        return path;
    }

    // Named by the movies folder's path, as the movies are.
    QStringList paths(const QStringList &names) const
    {
        QStringList list;
        for (const QString &name : names)
            list << (name.startsWith(QLatin1String("project/")) ? mProject->filePath(name.mid(8))
                                                                : mMovies->filePath(name));
        return list;
    }

private slots:
    // Each row starts with empty folders.
    void init()
    {
        mMovies = std::make_unique<QTemporaryDir>();
        mProject = std::make_unique<QTemporaryDir>();
        QVERIFY(mMovies->isValid() && mProject->isValid());
    }

    void decide_data()
    {
        QTest::addColumn<QStringList>("media");
        QTest::addColumn<QStringList>("converted"); // base.mpg files made after the movies
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("overflows");
        QTest::addColumn<QStringList>("workList");
        QTest::addColumn<QStringList>("lost");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<int>("sharedBases");

        const QStringList none;
        QTest::newRow("no movies") << none << none << kVcdRate << int(Outcome::NoMovies) << false << none << none
                                   << none << 0;
        QTest::newRow("one to convert") << QStringList { "clip.mp4" } << none << kVcdRate << int(Outcome::Convert)
                                        << false << QStringList { "clip.mp4" } << none << none << 0;
        QTest::newRow("converted and up to date")
            << QStringList { "clip.mp4" } << QStringList { "clip.mpg" } << kVcdRate << int(Outcome::UpToDate) << false
            << none << none << none << 0;
        QTest::newRow("missing, converted before")
            << QStringList { "-gone.mov" } << QStringList { "gone.mpg" } << kVcdRate << int(Outcome::OnlyMissing)
            << false << none << none << QStringList { "gone.mov" } << 0;
        QTest::newRow("missing, never converted")
            << QStringList { "-gone.mov" } << none << kVcdRate << int(Outcome::OnlyLost) << false << none
            << QStringList { "gone.mov" } << QStringList { "gone.mov" } << 0;
        QTest::newRow("missing beside one to convert")
            << QStringList { "-gone.mov", "clip.mp4" } << none << kVcdRate << int(Outcome::Convert) << false
            << QStringList { "clip.mp4" } << QStringList { "gone.mov" } << QStringList { "gone.mov" } << 0;
        QTest::newRow("same name in two folders")
            << QStringList { "one/clip.mp4", "two/clip.mp4" } << none << kVcdRate << int(Outcome::Convert) << false
            << QStringList { "one/clip.mp4" } << none << none << 1;
        QTest::newRow("a movie where its converted file goes")
            << QStringList { "project/clip.mpg" } << none << kVcdRate << int(Outcome::Clash) << false << none << none
            << none << 0;
        QTest::newRow("more than a disc holds")
            << QStringList { "clip.mp4" } << none << kHugeRate << int(Outcome::Convert) << true
            << QStringList { "clip.mp4" } << none << none << 0;
        QStringList tooMany;
        for (int i = 0; i < kOneTooMany; ++i)
            tooMany << QStringLiteral("clip%1.mp4").arg(i);
        // 99 times 70 seconds overflow the disc as well.
        QTest::newRow("more movies than tracks")
            << tooMany << none << kVcdRate << int(Outcome::TooManyTracks) << true << none << none << none << 0;
    }

    void decide()
    {
        QFETCH(QStringList, media);
        QFETCH(QStringList, converted);
        QFETCH(int, bitRate);
        QFETCH(int, outcome);
        QFETCH(bool, overflows);
        QFETCH(QStringList, workList);
        QFETCH(QStringList, lost);
        QFETCH(QStringList, missing);
        QFETCH(int, sharedBases);
        const QString clip = Fixtures::tinyClip(QStringLiteral("70"));
        QVERIFY(!clip.isEmpty());
        QStringList mediaList;
        for (const QString &entry : media) {
            mediaList << placeMovie(entry, clip);
            QVERIFY2(!mediaList.last().isEmpty(), qPrintable(entry));
        }
        for (const QString &mpg : converted)
            QVERIFY(QFile::copy(Fixtures::ntscVcdMpg(), mProject->filePath(mpg)));

        const ConversionDecision decision = ConversionDecision::decide(mediaList, mProject->path(), bitRate);
        QCOMPARE(int(decision.outcome), outcome);
        QCOMPARE(decision.overflows(), overflows);
        QCOMPARE(decision.selection.workList, paths(workList));
        QCOMPARE(decision.selection.lost, paths(lost));
        QCOMPARE(decision.selection.missing, paths(missing));
        QCOMPARE(decision.selection.sharedBases.size(), sharedBases);
        if (decision.outcome == Outcome::TooManyTracks) {
            QCOMPARE(decision.estimate.tracks, kOneTooMany);
            QVERIFY(decision.tooManyTracksText().contains(QString::number(kOneTooMany)));
        }
        if (decision.outcome == Outcome::Clash)
            QVERIFY2(decision.clashText().contains(mediaList.first()), qPrintable(decision.clashText()));
        if (overflows)
            QVERIFY(!decision.overflowText().isEmpty());

        // A second look without the limits sees the same movies, and decides
        // the same but for the limits it does not look at.
        const ConversionDecision again = ConversionDecision::selectMovies(mediaList, mProject->path());
        QCOMPARE(again.estimate.tracks, 0);
        if (decision.outcome != Outcome::TooManyTracks) {
            QCOMPARE(again.outcome, decision.outcome);
            QCOMPARE(again.selection.workList, decision.selection.workList);
        }
    }

    // With a disc set the decision plans it: the discs the movies need.
    void aDiscSetIsPlanned_data()
    {
        QTest::addColumn<int>("movies");
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<int>("discs");
        QTest::newRow("one disc holds them") << 2 << kVcdRate << 1;
        QTest::newRow("one movie over two discs") << 1 << kHugeRate << 2;
        QTest::newRow("more movies than one disc holds") << kOneTooMany << kVcdRate << 2;
    }

    void aDiscSetIsPlanned()
    {
        QFETCH(int, movies);
        QFETCH(int, bitRate);
        QFETCH(int, discs);
        const QString clip = Fixtures::tinyClip(QStringLiteral("70"));
        QVERIFY(!clip.isEmpty());
        QStringList mediaList;
        for (int i = 0; i < movies; ++i) {
            mediaList << placeMovie(QStringLiteral("clip%1.mp4").arg(i), clip);
            QVERIFY(!mediaList.last().isEmpty());
        }
        const ConversionDecision decision = ConversionDecision::decide(mediaList, mProject->path(), bitRate, {}, true);
        QVERIFY(decision.plan);
        QVERIFY(decision.plan->possible);
        QCOMPARE(decision.plan->discs.size(), discs);
        // A set overflows no disc; the limits stand.
        const ConversionDecision single = ConversionDecision::decide(mediaList, mProject->path(), bitRate);
        QVERIFY(!single.plan);
        QCOMPARE(decision.outcome, single.outcome);
        QCOMPARE(single.overflows(), discs > 1);
        QVERIFY(!decision.overflows());
    }
};

QTEST_GUILESS_MAIN(TestConversionDecision)
#include "tst_conversiondecision.moc"
