/*
 * Tests VcdxbuildProgress, which classifies vcdxbuild's output one line at a time through addLine
 * and turns scan and write progress elements into percentages. It is constructed with the total
 * number of bytes to scan, and scannedBytes grows only when a movie's scan position rises. The
 * write percentage takes its size from the first write line it sees. Error and assertion log lines
 * are kept as text with their markup stripped, while information, warning and malformed lines
 * leave the counts and errors as they were.
 */
#include "authoring/VcdxbuildProgress.h"

#include <QTest>

#include <limits>

namespace {

// Builds a scan progress element in the form vcdxbuild prints; the id is read as Latin-1.
QString scanLine(const char *id, qint64 position, qint64 size)
{
    return QStringLiteral("<progress operation=\"scan\" id=\"%1\" position=\"%2\" size=\"%3\" />")
        .arg(QString::fromLatin1(id))
        .arg(position)
        .arg(size);
}

QString writeLine(qint64 position, qint64 size)
{
    return QStringLiteral("<progress operation=\"write\" position=\"%1\" size=\"%2\" />").arg(position).arg(size);
}

} // namespace

class TestVcdxbuildProgress : public QObject
{
    Q_OBJECT

private slots:
    // Positions start again at 0 for every movie scanned: only growth counts.
    void scanAccumulatesAcrossMovies()
    {
        // Total 2000. media_0 climbing to 1000 gives 50%, then media_1 restarting at 0 and
        // reaching 400 adds 400, for 1400 of 2000, or 70%.
        VcdxbuildProgress progress(2000);
        for (qint64 position : { 0, 500, 1000 })
            QCOMPARE(progress.addLine(scanLine("media_0", position, 1000)), VcdxbuildProgress::LineKind::Scan);
        QCOMPARE(progress.scanPercent(), 50);
        for (qint64 position : { 0, 400 })
            progress.addLine(scanLine("media_1", position, 1000));
        QCOMPARE(progress.scannedBytes(), qint64(1400));
        QCOMPARE(progress.scanPercent(), 70);
    }

    void writeUsesTheFirstLinesSize()
    {
        // A scan total of 0 does not stop write progress, which has its own size.
        VcdxbuildProgress progress(0);
        progress.addLine(writeLine(0, 1000));
        // The first line set the size to 1000, so this line's 4000 is ignored and 500 of 1000
        // gives 50%.
        progress.addLine(writeLine(500, 4000));
        QCOMPARE(progress.writePercent(), 50);
        // vcdxbuild's last write positions run past the size it announced.
        progress.addLine(writeLine(1072, 1000));
        QCOMPARE(progress.writePercent(), 100);
    }

    void percentOf_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("percent");
        // The rows fit a total first cut to whole hundredths and then divided into done. 150 over
        // 199 becomes 150 over 1, which is 150 and is capped at 100. A total of 99 cuts to 0 and
        // gives 0 instead of dividing by zero.
        QTest::newRow("half") << qint64(500) << qint64(1000) << 50;
        QTest::newRow("hundredths rounded down, capped") << qint64(150) << qint64(199) << 100;
        QTest::newRow("total below 100") << qint64(50) << qint64(99) << 0;
        QTest::newRow("total 0") << qint64(10) << qint64(0) << 0;
        // A negative total, meaning the size has not been read yet, gives 0.
        QTest::newRow("size not yet read") << qint64(10) << qint64(-1) << 0;
        // 64-bit sizes keep totals above 2 GB from overflowing: 3e9 over 6e7 hundredths gives 50.
        QTest::newRow("beyond 2 GB") << qint64(3000000000) << qint64(6000000000) << 50;
    }

    void percentOf()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(int, percent);
        QCOMPARE(VcdxbuildProgress::percentOf(done, total), percent);
    }

    // Recorded from vcdxbuild on a description naming a missing file.
    void errorLinesAreKept()
    {
        // The scan reaches 195216 of 195216, or 100%. The information log line counts as Other,
        // and only the error line's text, without its log element, is kept.
        VcdxbuildProgress progress(195216);
        const QStringList output {
            scanLine("media_0", 0, 195216),
            scanLine("media_0", 195216, 195216),
            QStringLiteral("<log level=\"information\">scanning mpeg sequence item #0 for scanpoints...</log>"),
            QStringLiteral("<log level=\"error\">could not stat() file `/tmp/p/missing.mpg': No such file or "
                           "directory</log>"),
        };
        QList<VcdxbuildProgress::LineKind> kinds;
        for (const QString &line : output)
            kinds.append(progress.addLine(line));
        QCOMPARE(kinds,
            QList({ VcdxbuildProgress::LineKind::Scan, VcdxbuildProgress::LineKind::Scan,
                VcdxbuildProgress::LineKind::Other, VcdxbuildProgress::LineKind::Error }));
        QCOMPARE(progress.errorLines(),
            QStringList { QStringLiteral("could not stat() file `/tmp/p/missing.mpg': No such file or directory") });
        QCOMPARE(progress.scanPercent(), 100);
    }

    // Recorded from vcdxbuild on a description of 99 sequence items.
    void assertionLinesAreKept()
    {
        // A log line at assertion level counts as an Error and is kept as well.
        VcdxbuildProgress progress(1000);
        QCOMPARE(
            progress.addLine(QStringLiteral("<log level=\"assertion\">file vcd.c: line 1435 "
                                            "(_finalize_vcd_iso_track_filesystem): assertion failed: (n < 98)</log>")),
            VcdxbuildProgress::LineKind::Error);
        QCOMPARE(progress.errorLines(),
            QStringList { QStringLiteral(
                "file vcd.c: line 1435 (_finalize_vcd_iso_track_filesystem): assertion failed: (n < 98)") });
    }

    void warningsAndBrokenLinesChangeNothing()
    {
        // The only well-formed progress line leaves 300 scanned bytes. A progress element without
        // position or size, a warning log line and a plain "++ WARN" text line add nothing and
        // record no error.
        VcdxbuildProgress progress(1000);
        progress.addLine(scanLine("media_0", 300, 1000));
        QCOMPARE(progress.addLine(QStringLiteral("<log level=\"warning\">mpeg stream shorter than 75 sectors</log>")),
            VcdxbuildProgress::LineKind::Other);
        progress.addLine(QStringLiteral("<progress operation=\"scan\" id=\"media_0\" />"));
        progress.addLine(QStringLiteral("++ WARN: string 'MY MOVIES' fails d-character constraint (pos = 2)"));
        QCOMPARE(progress.scannedBytes(), qint64(300));
        QVERIFY(progress.errorLines().isEmpty());
    }

    // Numbers no vcdxbuild prints neither wrap the count round to a negative
    // nor take the bar outside 0 to 100.
    void absurdPositionsKeepTheCountInRange()
    {
        // After positions running down to the minimum, back up to the maximum, down again and up
        // again, the count must end exactly at the qint64 maximum, and the percentage at 100.
        const qint64 largest = std::numeric_limits<qint64>::max();
        VcdxbuildProgress progress(1000);
        for (qint64 position :
            { qint64(500), std::numeric_limits<qint64>::min(), qint64(0), largest, qint64(0), largest })
            progress.addLine(scanLine("media_0", position, 1000));
        QCOMPARE(progress.scannedBytes(), largest);
        QCOMPARE(progress.scanPercent(), 100);
    }
};

QTEST_GUILESS_MAIN(TestVcdxbuildProgress)
#include "tst_vcdxbuildprogress.moc"
