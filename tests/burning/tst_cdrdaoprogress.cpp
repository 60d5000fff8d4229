/*
 * Tests how a burn reads the output of `cdrdao write`. CdrdaoProgress takes one line at a time. It
 * tracks the percent of the "Wrote" lines, the total size, the step and the last line.
 * CdrdaoBurn::follow runs a process, feeds its output to that reader and reports each change of
 * progress before returning the verdict. The replay helper plays back recorded output by running
 * `cat` on it through ToolProcess, so the whole path from process output to result is exercised
 * without a recorder.
 */
#include "burning/CdrdaoBurn.h"
#include "burning/CdrdaoProgress.h"
#include "platform/ToolProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Registering Step lets it be used as a QTest data column.
Q_DECLARE_METATYPE(CdrdaoProgress::Step)

char *toString(const JobProgress &progress)
{
    const QString text = QStringLiteral("%1 percent, %2, \"%3\"")
                             .arg(progress.percent)
                             .arg(progress.indeterminate ? "indeterminate" : "determinate", progress.text);
    return qstrdup(qPrintable(text));
}

// What `cdrdao write` prints, and how a burn reads it: the progress of the
// "Wrote" lines and the verdict of the last complete line.
class TestCdrdaoProgress : public QObject
{
    Q_OBJECT

private slots:
    void wroteLines_data();
    void wroteLines();
    void cancelledStepStays();
    void recordedBurn_data();
    void recordedBurn();

private:
    // Replay holds every progress update in the order follow reported it, together with the final
    // result.
    struct Replay
    {
        QList<JobProgress> updates;
        JobResult result;
    };
    Replay replay(const QByteArray &recorded);

    QTemporaryDir mFolder;
};

namespace {

// The head of a run of cdrdao 1.2.4 writing a Video CD image.
const QByteArray kHead = "Cdrdao version 1.2.4 - (C) Andreas Mueller <andreas@daneb.de>\n"
                         "/dev/sr0: HL-DT-ST DVDRAM GH24NSD1\tRev: LG00\n"
                         "Using driver: Generic SCSI-3/MMC - Version 2.0 (options 0x0000)\n"
                         "\n"
                         "Starting write at speed 24...\n"
                         "Process can be aborted with QUIT signal (usually CTRL-\\).\n"
                         "Turning BURN-Proof on\n"
                         "Executing power calibration...\n"
                         "Power calibration successful.\n"
                         "Writing track 01 (mode MODE2_RAW/MODE2_RAW)...\n";
// Its progress lines overwrite each other with carriage returns.
const QByteArray kWriting = "Wrote 10 of 400 MB (Buffers 100%  96%).\r"
                            "Writing track 02 (mode MODE2_RAW/MODE2_RAW)...\n"
                            "Wrote 399 of 400 MB (Buffers 100%  98%).\r"
                            "Wrote 400 of 400 MB (Buffers 100%  98%).\r"
                            "Wrote 204800 blocks. Buffer fill min 95%/max 100%.\n"
                            "Flushing cache...\n";
// kSuccess is the final verdict line, including the line feed it needs to count as complete.
const QByteArray kSuccess = "Writing finished successfully.\n";

JobProgress writing(int percent)
{
    return JobProgress::of(percent, QStringLiteral("Writing disc."));
}

// kPreparing and kFinishing are the indeterminate steps reported before the first "Wrote" line and
// after everything has been written.
const JobProgress kPreparing = JobProgress::of(0, QStringLiteral("Preparing to burn."), true);
const JobProgress kFinishing = JobProgress::of(100, QStringLiteral("Finishing up."), true);
}

TestCdrdaoProgress::Replay TestCdrdaoProgress::replay(const QByteArray &recorded)
{
    const QString path = mFolder.filePath(QStringLiteral("cdrdao-output.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(recorded) != recorded.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    ToolProcess cat(QStringLiteral("cat"), { path });
    // The stop flag is never set, so follow reads cat's output to the end.
    const std::atomic_bool stop = false;
    Replay replay;
    replay.result
        = CdrdaoBurn::follow(cat, stop, [&](const JobProgress &progress) { replay.updates.append(progress); });
    return replay;
}

void TestCdrdaoProgress::wroteLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("determinate");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<CdrdaoProgress::Step>("step");

    using Step = CdrdaoProgress::Step;
    // Before any "Wrote" line the total is -1 and the step is Preparing.
    QTest::newRow("nothing written yet") << QStringList { "Starting write at speed 24..." } << 0 << false << qint64(-1)
                                         << Step::Preparing;
    // 10 of 400 is 2.5 percent, truncated to 2.
    QTest::newRow("percentage truncated")
        << QStringList { "Wrote 10 of 400 MB (Buffers 100%  96%)." } << 2 << true << qint64(400) << Step::Writing;
    // Once the written amount reaches the total, the step becomes Finishing at 100 percent and is
    // no longer determinate.
    QTest::newRow("all written") << QStringList { "Wrote 10 of 400 MB", "Wrote 400 of 400 MB" } << 100 << false
                                 << qint64(400) << Step::Finishing;
    // The total is kept from the first line that has one, so 20 of a later 800 is still measured
    // against 400, which gives 5.
    QTest::newRow("total read once") << QStringList { "Wrote 10 of 400 MB", "Wrote 20 of 800 MB" } << 5 << true
                                     << qint64(400) << Step::Writing;
    // A line without a total leaves the total unset, and the next line supplies 300, so 30 of 300
    // gives 10.
    QTest::newRow("no total yet: looked for again")
        << QStringList { "Wrote 100 blocks.", "Wrote 30 of 300 MB" } << 10 << true << qint64(300) << Step::Writing;
    // A total of 0 is kept, with percent 0 and still determinate.
    QTest::newRow("a total of 0") << QStringList { "Wrote 5 of 0 MB" } << 0 << true << qint64(0) << Step::Writing;
    // A negative total is ignored, so the next line sets 400, and 10 of 400 gives 2.
    QTest::newRow("a negative total is none")
        << QStringList { "Wrote 5 of -400 MB", "Wrote 10 of 400 MB" } << 2 << true << qint64(400) << Step::Writing;
    QTest::newRow("blanks and tabs before numbers")
        << QStringList { "Wrote \t 50 of \t 200 MB" } << 25 << true << qint64(200) << Step::Writing;
    QTest::newRow("other lines change nothing")
        << QStringList { "Wrote 10 of 400 MB", "Writing track 02 (mode MODE2_RAW/MODE2_RAW)..." } << 2 << true
        << qint64(400) << Step::Writing;
    // Here 204800 is above the total of 400, so it counts as everything written.
    QTest::newRow("more than the total") << QStringList { "Wrote 10 of 400 MB", "Wrote 204800 blocks." } << 100 << false
                                         << qint64(400) << Step::Finishing;
}

void TestCdrdaoProgress::wroteLines()
{
    QFETCH(QStringList, lines);
    QFETCH(int, percent);
    QFETCH(bool, determinate);
    QFETCH(qint64, total);
    QFETCH(CdrdaoProgress::Step, step);

    CdrdaoProgress progress;
    for (const QString &line : lines)
        progress.addLine(line);
    QCOMPARE(progress.percent(), percent);
    QCOMPARE(progress.isDeterminate(), determinate);
    QCOMPARE(progress.totalAmount(), total);
    QCOMPARE(progress.step(), step);
    // lastLine is the last line added, even when it was not a progress line.
    QCOMPARE(progress.lastLine(), lines.last());
}

void TestCdrdaoProgress::cancelledStepStays()
{
    CdrdaoProgress progress;
    progress.addLine(QStringLiteral("Wrote 10 of 400 MB"));
    // After cancel, even a line that would finish the write leaves the step at Cancelling. The
    // progress is indeterminate and the burn does not count as a success.
    progress.cancel();
    progress.addLine(QStringLiteral("Wrote 400 of 400 MB"));
    QCOMPARE(progress.step(), CdrdaoProgress::Step::Cancelling);
    QCOMPARE(progress.progress().text, QStringLiteral("Cancelling burn."));
    QVERIFY(!progress.isDeterminate());
    QVERIFY(!progress.finishedSuccessfully());
}

void TestCdrdaoProgress::recordedBurn_data()
{
    QTest::addColumn<QByteArray>("recorded");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QString>("message");

    QTest::newRow("success") << kHead + kWriting + kSuccess << true << "Writing finished successfully.";
    QTest::newRow("failure after all was written") << kHead + kWriting + "ERROR: Write error while flushing cache.\n"
                                                   << false << "ERROR: Write error while flushing cache.";
    // Without its line feed the success line is not complete, so the last complete line is
    // "Flushing cache..." and the burn fails.
    QTest::newRow("success line without its line break")
        << kHead + kWriting + kSuccess.chopped(1) << false << "Flushing cache...";
    // The head is cut before the device line, and two cdrdao errors follow it; the last of them
    // becomes the reason.
    QTest::newRow("failure before writing") << kHead.left(kHead.indexOf("/dev/sr0"))
            + "ERROR: Unable to open SCSI device /dev/sr0: No such file or directory.\n"
            + "ERROR: Cannot setup device /dev/sr0.\n"
                                            << false << "ERROR: Cannot setup device /dev/sr0.";
    // With no output at all, the reason is a fixed message instead of an empty line.
    QTest::newRow("nothing printed") << QByteArray() << false << "cdrdao printed nothing.";
}

void TestCdrdaoProgress::recordedBurn()
{
    QFETCH(QByteArray, recorded);
    QFETCH(bool, succeeded);
    QFETCH(QString, message);

    const Replay burn = replay(recorded);
    QCOMPARE(burn.result.succeeded(), succeeded);
    QCOMPARE(burn.result.reason, message);
    QVERIFY(!burn.updates.isEmpty());
    // Every replay starts with the preparing step, even one where nothing was printed.
    QCOMPARE(burn.updates.first(), kPreparing);
    if (recorded.contains("Wrote ")) {
        // Every stage, in order, each shown once.
        const QList<JobProgress> expected { kPreparing, writing(2), writing(99), kFinishing };
        QCOMPARE(burn.updates, expected);
    }
}

QTEST_GUILESS_MAIN(TestCdrdaoProgress)
#include "tst_cdrdaoprogress.moc"
