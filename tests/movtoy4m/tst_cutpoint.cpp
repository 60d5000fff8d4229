/*
 * Tests where CutPoint::choose places a cut in a 20-second, 25 fps movie, given the span from 2 to
 * 18 s. The fixtures are built with ffmpeg's lavfi sources: one has chapters, one changes colour
 * at 12 s, one goes silent from 14 to 14.6 s, and one has no such mark. The first test exports
 * each movie's sound to a WAV, calls choose with that file, then checks the returned reason and
 * that the frame falls in the expected range. The second test passes an empty sound path and a
 * span that starts after the scene change.
 */
#include "common/ChapteredMovie.h"
#include "common/Fixtures.h"
#include "movtoy4m/CutPoint.h"
#include "platform/movie/Movie.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kRate = 25;
// Length of every fixture, also used as the tone's duration.
constexpr double kSeconds = 20;
// The span a disc would leave for the cut.
constexpr double kEarliest = 2;
constexpr double kLatest = 18;

// Returns one ffmpeg input of a solid colour at kRate; inputs are numbered in the order they are
// added, so in sceneChange the tone is input 2.
QStringList flatPicture(const QString &colour, double seconds)
{
    return { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("color=c=%1:s=160x120:r=%2:d=%3").arg(colour).arg(kRate).arg(seconds) };
}

// The volume is evaluated per audio frame (eval=frame), so an expression in t can mute a stretch
// of the tone.
QStringList tone(const QString &volume = QStringLiteral("1"))
{
    return { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("sine=f=440:r=44100:d=%1,volume=volume='%2':eval=frame").arg(kSeconds).arg(volume) };
}

const QStringList kEncoding { QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
    QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
    QStringLiteral("pcm_s16le"), QStringLiteral("-ac"), QStringLiteral("2") };

// Red for 12 s, then blue.
QString sceneChange()
{
    // Joins the two colour inputs into one video and takes the audio from input 2.
    return Fixtures::make(QStringLiteral("cut_scene.mkv"),
        flatPicture(QStringLiteral("red"), 12) + flatPicture(QStringLiteral("blue"), kSeconds - 12) + tone()
            + QStringList { QStringLiteral("-filter_complex"), QStringLiteral("[0:v][1:v]concat=n=2:v=1:a=0[v]"),
                QStringLiteral("-map"), QStringLiteral("[v]"), QStringLiteral("-map"), QStringLiteral("2:a") }
            + kEncoding);
}

// One picture throughout, a tone silent from 14 to 14.6 s.
QString quietMoment()
{
    return Fixtures::make(QStringLiteral("cut_quiet.mkv"),
        flatPicture(QStringLiteral("gray"), kSeconds) + tone(QStringLiteral("if(between(t,14,14.6),0,1)")) + kEncoding);
}

// Nothing a cut could hide in.
QString steady()
{
    return Fixtures::make(
        QStringLiteral("cut_steady.mkv"), flatPicture(QStringLiteral("gray"), kSeconds) + tone() + kEncoding);
}

} // namespace

// Where a movie is cut between two discs, on real movies: the latest place
// nobody notices within the span.
class TestCutPoint : public QObject
{
    Q_OBJECT

private slots:
    void theCutGoesWhereNobodyNotices_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        // Chapters at 0, 9 and 19 s: 0 lies before kEarliest and 19 after kLatest, so only 9 s
        // (frame 225) is in the span.
        QTest::newRow("the movie's chapter")
            << ChapteredMovie::make(QStringLiteral("cut_chapters"), { 0, 9, 19 }, kSeconds, QStringLiteral("mkv"), true)
            << int(CutPoint::Reason::MovieChapter) << 9 * kRate << 9 * kRate;
        QTest::newRow("a change of scene")
            << sceneChange() << int(CutPoint::Reason::SceneChange) << 12 * kRate << 12 * kRate;
        // The silence covers frames 350 to int(365.0) = 365, so any frame inside it passes.
        QTest::newRow("a quiet moment") << quietMoment() << int(CutPoint::Reason::QuietSound) << 14 * kRate
                                        << int(14.6 * kRate);
        // With nothing to find, the cut lands on the span's last frame, 18 × 25 = 450.
        QTest::newRow("nothing to hide it")
            << steady() << int(CutPoint::Reason::SpanEnd) << int(kLatest * kRate) << int(kLatest * kRate);
    }

    void theCutGoesWhereNobodyNotices()
    {
        QFETCH(QString, movie);
        QFETCH(int, reason);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        QVERIFY(!movie.isEmpty());
        const std::unique_ptr<Movie> opened = Movie::open(movie);
        QVERIFY(opened);
        QTemporaryDir work;
        const QString wav = work.filePath(QStringLiteral("sound.wav"));
        // The sound must be exported to the WAV before choose is given its path.
        QCOMPARE(opened->exportSound(wav, [](int) { return false; }), Movie::ExportResult::Done);

        const CutPoint::Choice cut = CutPoint::choose(*opened, wav, kEarliest, kLatest, kRate, 1);
        QCOMPARE(int(cut.reason), reason);
        QVERIFY2(cut.frame >= lowest && cut.frame <= highest,
            qPrintable(QStringLiteral("frame %1, not in %2 to %3").arg(cut.frame).arg(lowest).arg(highest)));
    }

    // A chapter or a change of scene outside the span does not count.
    void onlyTheSpanCounts()
    {
        const std::unique_ptr<Movie> opened = Movie::open(sceneChange());
        QVERIFY(opened);
        // The span starts at 13 s, after the colour change at 12 s, so the expected frame is again
        // 450.
        const CutPoint::Choice cut = CutPoint::choose(*opened, {}, 13, kLatest, kRate, 1);
        QCOMPARE(int(cut.reason), int(CutPoint::Reason::SpanEnd));
        QCOMPARE(cut.frame, int(kLatest * kRate));
    }
};

QTEST_GUILESS_MAIN(TestCutPoint)
#include "tst_cutpoint.moc"
