#include "common/BatchRun.h"
#include "common/ChapteredMovie.h"
#include "common/DiscEntries.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A Video CD's NTSC frame, the most an entry may be off its chapter.
constexpr double kOneFrame = 1001.0 / 30000.0;

// A movie of a few minutes that marks no chapters, and a Matroska file that
// marks its own at uneven times.
constexpr double kLongSeconds = 125;
const QList<double> kEveryMinute { 60, 120 };
constexpr double kOwnSeconds = 36;
const QList<double> kOwnChapters { 0, 7.3, 18.85, 31.2 };

} // namespace

// Chapters made by kestrin-batch --new with each engine, read back from the
// built image by vcd-info and timed by ffprobe in the converted files.
class TestBatchChapters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(!ChapteredMovie::make(QStringLiteral("chapters_none"), {}, kLongSeconds, QStringLiteral("mp4"), true)
                     .isEmpty());
        QVERIFY(!ChapteredMovie::make(
            QStringLiteral("chapters_uneven"), kOwnChapters, kOwnSeconds, QStringLiteral("mkv"), true)
                     .isEmpty());
    }

    void entriesLandOnTheChapters_data()
    {
        QTest::addColumn<QString>("encoder");
        QTest::newRow("ffmpeg") << "ffmpeg";
        QTest::newRow("mpeg2enc") << "mpeg2enc";
    }

    // Every minute where the movie marks no chapters, the movie's own where
    // it does: each entry within a frame of its chapter, and vcdxbuild
    // moves none of them.
    void entriesLandOnTheChapters()
    {
        QFETCH(QString, encoder);
        const QString longMovie
            = ChapteredMovie::make(QStringLiteral("chapters_none"), {}, kLongSeconds, QStringLiteral("mp4"), true);
        const QString ownMovie = ChapteredMovie::make(
            QStringLiteral("chapters_uneven"), kOwnChapters, kOwnSeconds, QStringLiteral("mkv"), true);
        QTemporaryDir work;
        const QString project = work.filePath(QStringLiteral("disc"));

        const BatchRun run = BatchRun::run({ QStringLiteral("--new"), project, QStringLiteral("--vcd"),
            QStringLiteral("--encoder"), encoder, QStringLiteral("--chapters"), QStringLiteral("1"),
            QStringLiteral("--movie-chapters"), longMovie, ownMovie });
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        QVERIFY2(run.messages.contains(QStringLiteral("chapters: the movie's own, else every minute\n")),
            qPrintable(run.messages));

        const QVariantMap settings
            = PropertyList::readFile(QDir(project).filePath(QStringLiteral("Kestrin.settings"))).value.toMap();
        QCOMPARE(settings.value(QStringLiteral("ChapterMinutes")), QVariant(qlonglong(1)));
        QCOMPARE(settings.value(QStringLiteral("MovieChapters")), QVariant(qlonglong(1)));

        const QStringList converted { QDir(project).filePath(QStringLiteral("chapters_none.mpg")),
            QDir(project).filePath(QStringLiteral("chapters_uneven.mpg")) };
        QString problem;
        const QList<QList<double>> entries
            = DiscEntries::read(QDir(project).filePath(QStringLiteral("Kestrin.toc")), converted, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QList<QList<double>> chapters { kEveryMinute, kOwnChapters.mid(1) };
        QCOMPARE(entries.size(), chapters.size());
        for (qsizetype track = 0; track < chapters.size(); ++track) {
            QCOMPARE(entries.at(track).size(), chapters.at(track).size());
            for (qsizetype i = 0; i < chapters.at(track).size(); ++i)
                QVERIFY2(std::abs(entries.at(track).at(i) - chapters.at(track).at(i)) <= kOneFrame,
                    qPrintable(QStringLiteral("track %1 entry %2 at %3 s, its chapter at %4 s")
                                   .arg(track)
                                   .arg(i + 1)
                                   .arg(entries.at(track).at(i))
                                   .arg(chapters.at(track).at(i))));
        }

        QTemporaryDir again;
        const QString log
            = DiscEntries::rebuildLog(QDir(project).filePath(QStringLiteral("Kestrin.xml")), converted, again.path());
        QVERIFY2(QFile::exists(again.filePath(QStringLiteral("again.toc"))), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("entry point")), qPrintable(log));
    }
};

QTEST_GUILESS_MAIN(TestBatchChapters)
#include "tst_batchchapters.moc"
