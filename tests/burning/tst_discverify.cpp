/*
 * Checks that a disc read back matches the project's image, using image files written by the
 * image-file recorder as the discs. initTestCase builds a two-sequence project and writes one
 * image into mOutput. Tests that damage an image write their own copy into a fresh temporary
 * folder, so mCue and mBin stay intact for the others. The helpers work out each expected message
 * on their own: track starts come from the cue sheet, and times and grouped numbers from sector
 * counts. The wording tests feed DiscComparison directly, without any disc.
 */
#include "burning/BurnJob.h"
#include "burning/DiscVerification.h"
#include "common/BatchRun.h"
#include "common/Fixtures.h"
#include "common/TestDoubleRecorder.h"
#include "common/VcdInfo.h"
#include "common/VcdxbuildImage.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DiscComparison.h"
#include "platform/discrecording/VerifySession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Reading a written disc back and comparing it with the project's image:
// the discs here are the image files the "Disc Image File" recorder writes,
// read through libcdio's image driver as a recorder's disc is read.
class TestDiscVerify : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void theWrittenImageVerifies();
    void changedSectorsAreNamed_data();
    void changedSectorsAreNamed();
    void aTruncatedImageNamesTheMissingSectors();
    void anotherProjectsImageIsAnotherDisc();
    void aCdrdaoTocIsRefused();
    void aRecorderWithoutADiscFailsWithTheReason_testDouble();
    void theCommandLineBurnsAndVerifies();
    void theCommandLineVerifiesLater_data();
    void theCommandLineVerifiesLater();
    void theAnswerTellsUnreadableFromDifferent_data();
    void theAnswerTellsUnreadableFromDifferent();

private:
    // Writes `folder`'s image with the image-file recorder to `bin`.
    static QString writeImage(const QString &folder, const QString &bin);
    // Builds the reference layout for `projectFolder` and runs a VerifySession on `source` against
    // it. When the project yields no layout, it fails with "no reference: " followed by the
    // refusal, so a test that expects a disc message fails on that text instead of using an empty
    // layout.
    static JobResult verify(const QString &source, const QString &projectFolder);
    // Where track `track` begins in a BIN file, read from its cue sheet.
    static qint64 trackStart(const QString &cue, int track);
    // Counts whole raw sectors of 2,352 bytes. Integer division drops a trailing partial sector:
    // 2,352 × 10 + 100 bytes gives 10.
    static qint64 sectorsOf(const QString &file) { return QFileInfo(file).size() / 2352; }
    // Formats a sector as hours:minutes:seconds at 75 sectors a second, dropping the leftover
    // frames: sector 185,400 is 2,472 s, so 00:41:12.
    static QString timeAt(qint64 sector);
    // Inserts a comma every three digits from the right. 185400 gets one before index 3, giving
    // 185,400, and 1204 gets one before index 1, giving 1,204. Numbers of three digits or fewer
    // stay as they are.
    static QString grouped(qint64 number);
    static bool changeByte(const QString &file, qint64 offset);

    QTemporaryDir mProject; // holds the project's image: two sequences
    // Holds the image that initTestCase writes; mBin and mCue point into it.
    QTemporaryDir mOutput;
    QString mCue; // the image written from it
    QString mBin;
};

// Returns the cue path beside `bin` with the same base name (/tmp/x/disc.bin gives
// /tmp/x/disc.cue) without checking that it exists; callers check that. A failed burn logs its
// reason and returns an empty string, which callers test with isEmpty.
QString TestDiscVerify::writeImage(const QString &folder, const QString &bin)
{
    auto burn = std::make_shared<DRBurn>(DRDevice::discImageFileDevice());
    burn->setImageFile(bin);
    BurnJob job(folder, burn, false);
    const JobResult result = job.run();
    if (!result.succeeded()) {
        qWarning("the image was not written: %s", qPrintable(result.reason));
        return {};
    }
    return QFileInfo(bin).path() + QLatin1Char('/') + QFileInfo(bin).completeBaseName() + QStringLiteral(".cue");
}

JobResult TestDiscVerify::verify(const QString &source, const QString &projectFolder)
{
    const DiscVerification::Reference reference = DiscVerification::forProject(projectFolder);
    if (!reference.layout)
        return JobResult::failure(QStringLiteral("no reference: ") + reference.refusal);
    VerifySession session(source, *reference.layout);
    return session.run();
}

// Finds "TRACK nn" with the number padded to two digits, then lazily the first "INDEX 01 mm:ss:ff"
// after it; dot-matches-everything lets the match span lines. The time becomes a sector at 75
// frames a second: 02:30:10 is (2·60+30)·75+10 = 11,260. Returns -1 when the cue cannot be opened
// or has no such track.
qint64 TestDiscVerify::trackStart(const QString &cue, int track)
{
    QFile file(cue);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpression index(
        QStringLiteral("TRACK %1 .*?INDEX 01 (\\d\\d):(\\d\\d):(\\d\\d)").arg(track, 2, 10, QLatin1Char('0')),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = index.match(text);
    if (!found.hasMatch())
        return -1;
    return (found.captured(1).toLongLong() * 60 + found.captured(2).toLongLong()) * 75 + found.captured(3).toLongLong();
}

QString TestDiscVerify::timeAt(qint64 sector)
{
    const qint64 seconds = sector / 75;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString TestDiscVerify::grouped(qint64 number)
{
    QString digits = QString::number(number);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

// Reads the byte at `offset`, seeks back because reading moved past it, and writes it XORed with a
// nonzero mask, so the new byte always differs from the old. A failed open, seek, read or write
// returns false.
bool TestDiscVerify::changeByte(const QString &file, qint64 offset)
{
    QFile bin(file);
    if (!bin.open(QIODevice::ReadWrite) || !bin.seek(offset))
        return false;
    char byte = 0;
    if (!bin.getChar(&byte) || !bin.seek(offset))
        return false;
    return bin.putChar(char(byte ^ 0x5a));
}

void TestDiscVerify::initTestCase()
{
    // Two sequences give the three-track disc that the other tests expect.
    QVERIFY(!VcdxbuildImage::build(mProject.path(), 2).isEmpty());
    mBin = mOutput.filePath(QStringLiteral("disc.bin"));
    mCue = writeImage(mProject.path(), mBin);
    QVERIFY(QFileInfo::exists(mCue));
    // An independent reader takes it for a Video CD.
    const VcdInfo written = VcdInfo::readCueImage(mCue);
    QVERIFY2(written.read, qPrintable(written.output));
}

// Every data sector of the three tracks is compared: the image's track
// files, without the pregaps.
void TestDiscVerify::theWrittenImageVerifies()
{
    // The expected count is every track image file in sectors, with the pregap files left out;
    // grouped() renders it as the message does.
    qint64 sectors = 0;
    for (const QString &file : VcdxbuildImage::imageFiles(mProject.filePath(QStringLiteral("Kestrin.toc"))))
        if (!file.endsWith(QLatin1String("_pregap.img")))
            sectors += sectorsOf(file);
    QVERIFY(sectors > 0);

    auto session = std::make_unique<VerifySession>(mCue, *DiscVerification::forProject(mProject.path()).layout);
    // The spy is attached before run() so that every progress signal is caught. There must be more
    // than two, and the last must report 100 %.
    QSignalSpy progress(session.get(), &Job::progressChanged);
    const JobResult result = session->run();
    QVERIFY2(result.succeeded(), qPrintable(result.reason));
    QCOMPARE(result.reason, QStringLiteral("Disc verified: %1 sectors match.").arg(grouped(sectors)));
    QVERIFY(progress.size() > 2);
    QCOMPARE(progress.last().at(0).value<JobProgress>().wholePercent(), 100);
}

void TestDiscVerify::changedSectorsAreNamed_data()
{
    QTest::addColumn<int>("track");
    QTest::addColumn<int>("sectors"); // changed one after the other
    QTest::addColumn<int>("byte"); // where in each raw sector
    QTest::addColumn<QString>("count");

    // Each row's byte is an offset within the 2,352-byte raw sector. The count wording switches
    // between singular and plural.
    QTest::newRow("one byte of a movie's picture") << 2 << 1 << 1000 << "1 sector does not match.";
    QTest::newRow("a subheader, in the disc's own track") << 1 << 1 << 17 << "1 sector does not match.";
    QTest::newRow("three sectors of the last track") << 3 << 3 << 2340 << "3 sectors do not match.";
}

void TestDiscVerify::changedSectorsAreNamed()
{
    QFETCH(int, track);
    QFETCH(int, sectors);
    QFETCH(int, byte);
    QFETCH(QString, count);

    // A fresh image in its own folder leaves mBin unchanged for the other tests.
    QTemporaryDir damaged;
    const QString bin = damaged.filePath(QStringLiteral("disc.bin"));
    const QString cue = writeImage(mProject.path(), bin);
    QVERIFY(!cue.isEmpty());
    const qint64 start = trackStart(cue, track);
    // Well inside the track's data, away from the next track's pregap.
    const qint64 end = track == 3 ? sectorsOf(bin) : trackStart(cue, track + 1);
    QVERIFY(start >= 0 && end > start);
    // Starts a third of the way into the track: with start 1,000 and end 4,000, the changes start
    // at sector 2,000 and go one byte per sector, at the same offset in each.
    const qint64 middle = start + (end - start) / 3;
    for (int i = 0; i < sectors; ++i)
        QVERIFY(changeByte(bin, (middle + i) * 2352 + byte));

    const JobResult result = verify(cue, mProject.path());
    QVERIFY(result.failed());
    // The position names only the first changed sector, by its time, grouped address and track;
    // the count covers all of them.
    QCOMPARE(result.reason,
        QStringLiteral("The disc differs from the image at %1 (sector %2, track %3): %4")
            .arg(timeAt(middle), grouped(middle))
            .arg(track)
            .arg(count));
}

void TestDiscVerify::aTruncatedImageNamesTheMissingSectors()
{
    QTemporaryDir truncated;
    const QString bin = truncated.filePath(QStringLiteral("disc.bin"));
    const QString cue = writeImage(mProject.path(), bin);
    QVERIFY(!cue.isEmpty());
    const qint64 whole = sectorsOf(bin);
    // Cuts off the last 25 whole sectors, so the first missing sector is whole − 25, and the
    // message names it by its time.
    QVERIFY(QFile::resize(bin, (whole - 25) * 2352));

    const JobResult result = verify(cue, mProject.path());
    QVERIFY(result.failed());
    QCOMPARE(result.reason,
        QStringLiteral("The disc ends before the image does: 25 sectors are missing from %1 on.")
            .arg(timeAt(whole - 25)));
}

void TestDiscVerify::anotherProjectsImageIsAnotherDisc()
{
    QTemporaryDir other;
    // One sequence gives a disc of two tracks against the reference's three, and the track counts
    // alone decide the answer.
    QVERIFY(!VcdxbuildImage::build(other.path(), 1).isEmpty());
    const QString cue = writeImage(other.path(), other.filePath(QStringLiteral("other.bin")));
    QVERIFY(!cue.isEmpty());

    const JobResult result = verify(cue, mProject.path());
    QVERIFY(result.failed());
    QCOMPARE(result.reason,
        QStringLiteral("The disc holds 2 tracks, the image 3: it is another disc, or its writing did not finish."));
}

// What libcdio reads from a cdrdao TOC for the tracks after the first is not
// what their image files hold: read so, every sector there would be called
// different.
void TestDiscVerify::aCdrdaoTocIsRefused()
{
    // Passes the TOC itself as the disc; the refusal names it by its path.
    const QString toc = mProject.filePath(QStringLiteral("Kestrin.toc"));
    const JobResult result = verify(toc, mProject.path());
    QVERIFY(result.failed());
    QVERIFY2(result.reason.startsWith(toc + QStringLiteral(" is a cdrdao TOC")), qPrintable(result.reason));
}

void TestDiscVerify::aRecorderWithoutADiscFailsWithTheReason_testDouble()
{
    auto recorder = std::make_shared<TestDoubleRecorder>(QStringLiteral("verify"));
    // The source resolved for a physical recorder is its registry path, not the cue path given.
    // sourceAfter gets the same path from the burn's device.
    const QString source = VerifySession::sourceOf(*recorder, QStringLiteral("/unused.cue"));
    QCOMPARE(source, recorder->info().value(DRDeviceIORegistryEntryPathKey).toString());
    DRBurn burn(recorder);
    QCOMPARE(VerifySession::sourceAfter(burn, *DiscVerification::forProject(mProject.path()).layout), source);

    // Nothing exists at that path, so the read fails before any comparison.
    const JobResult result = verify(source, mProject.path());
    QVERIFY(result.failed());
    QCOMPARE(result.reason, source + QStringLiteral(" does not exist."));

    // A burn that ejects and verifies leaves the disc in for the reading and
    // has the verification eject it, whatever it found.
    burn.setEjectWhenDone(true);
    burn.setVerifiesAfterWriting(true);
    QVERIFY(!burn.ejectsRightAfterWriting());
    const DRLayout layout = *DiscVerification::forProject(mProject.path()).layout;
    // after() builds the session for this burn. It fails on the missing source and still ejects
    // the disc once.
    QVERIFY(VerifySession::after(burn, layout)->runWithEvents().failed());
    QCOMPARE(recorder->ejected.load(), 1);
    // With the eject failing, its reason is added on a new line under the verification's failure,
    // which stays first.
    recorder->ejectFailure = QStringLiteral("The tray is held shut.");
    const JobResult jammed = VerifySession::after(burn, layout)->runWithEvents();
    QCOMPARE(jammed.reason,
        source + QStringLiteral(" does not exist.\nThe disc could not be ejected: The tray is held shut."));
}

// The whole chain from a movie: the disc written and read back, as the
// window does after a burn with "Verify the disc after writing".
void TestDiscVerify::theCommandLineBurnsAndVerifies()
{
    const QString movie = Fixtures::shortClipMp4();
    QVERIFY(!movie.isEmpty());
    QTemporaryDir work;
    const QString project = work.filePath(QStringLiteral("project"));
    const QString bin = work.filePath(QStringLiteral("disc.bin"));
    // "image:" plus a BIN path makes the command line burn with the image-file recorder; --verify
    // then reads that image back.
    const BatchRun run = BatchRun::run({ QStringLiteral("--new"), project, QStringLiteral("--vcd"),
        QStringLiteral("--encoder"), QStringLiteral("ffmpeg"), QStringLiteral("--burn"), QStringLiteral("image:") + bin,
        QStringLiteral("--verify"), movie });
    QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
    QVERIFY2(run.messages.contains(QRegularExpression(QStringLiteral("verify: Disc verified: [0-9,]+ sectors match."))),
        qPrintable(run.messages));
    // The messages name the cue beside the BIN, named as writeImage also expects.
    QVERIFY(run.messages.contains(work.filePath(QStringLiteral("disc.cue"))));
}

void TestDiscVerify::theCommandLineVerifiesLater_data()
{
    QTest::addColumn<QString>("disc"); // "image" for the written image, "changed" for it with a byte changed
    QTest::addColumn<QStringList>("extra"); // more arguments before the disc
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    // Exit code 0 means verified, 1 means a failed verification or a disc argument that is neither
    // a device node nor an image, and 2 means --verify was combined with a step that builds.
    QTest::newRow("verified") << "image" << QStringList() << 0 << "verify: Disc verified:";
    QTest::newRow("a changed byte") << "changed" << QStringList() << 1
                                    << "verify failed: The disc differs from the image at";
    QTest::newRow("not a disc") << "sr0" << QStringList() << 1 << "is neither a recorder's device node";
    QTest::newRow("with a step that builds") << "image" << QStringList { "--image" } << 2 << "verifies a disc only";
}

void TestDiscVerify::theCommandLineVerifiesLater()
{
    QFETCH(QString, disc);
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    QTemporaryDir work;
    const QString project = work.filePath(QStringLiteral("project"));
    // --new-only makes the project and nothing more; the image is then built into it and written
    // as in the other tests.
    QVERIFY2(BatchRun::run({ QStringLiteral("--new"), project, QStringLiteral("--new-only") }).exitCode == 0,
        "the project was not made");
    QVERIFY(!VcdxbuildImage::build(project, 2).isEmpty());
    const QString bin = work.filePath(QStringLiteral("disc.bin"));
    const QString cue = writeImage(project, bin);
    QVERIFY(!cue.isEmpty());
    if (disc == QLatin1String("changed"))
        QVERIFY(changeByte(bin, (sectorsOf(bin) - 10) * 2352 + 500));
    // "sr0" is passed bare; the other rows pass "image:" plus the cue path.
    const QString argument = disc == QLatin1String("sr0") ? disc : QStringLiteral("image:") + cue;

    // Extra arguments come first, so the --image row asks for a build step alongside --verify.
    const BatchRun run = BatchRun::run(extra + QStringList { QStringLiteral("--verify"), argument, project });
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.messages));
    QVERIFY2(run.messages.contains(said), qPrintable(run.messages));
}

// A sector the drive cannot read may be fine on the disc: it is told as
// unreadable, not as different, whichever fault comes first. (Image files
// read without errors, so the faults are tallied here as a drive's reads
// would give them.)
void TestDiscVerify::theAnswerTellsUnreadableFromDifferent_data()
{
    QTest::addColumn<QList<int>>("different"); // sector addresses, in track 2
    QTest::addColumn<QList<int>>("unreadable");
    QTest::addColumn<int>("missing"); // sectors at the end, from 400,000 on
    QTest::addColumn<QString>("answer");

    QTest::newRow("unreadable only") << QList<int>() << QList<int> { 185400, 185401 } << 0
                                     << "The disc cannot be read at 00:41:12 (sector 185,400, track 2): 2 sectors "
                                        "cannot be read.";
    QTest::newRow("unreadable before different")
        << QList<int> { 190000 } << QList<int> { 185400 } << 0
        << "The disc cannot be read at 00:41:12 (sector 185,400, track 2): 1 sector cannot be read. 1 sector does "
           "not match.";
    QTest::newRow("different before unreadable")
        << QList<int> { 185400, 185401, 185402 } << QList<int> { 190000 } << 0
        << "The disc differs from the image at 00:41:12 (sector 185,400, track 2): 3 sectors do not match. 1 sector "
           "cannot be read.";
    QTest::newRow("different and missing")
        << QList<int> { 100 } << QList<int>() << 1204
        << "The disc differs from the image at 00:00:01 (sector 100, track 2): 1 sector does not match. The disc ends "
           "before the image does: 1,204 sectors are missing from 01:28:53 on.";
}

void TestDiscVerify::theAnswerTellsUnreadableFromDifferent()
{
    QFETCH(QList<int>, different);
    QFETCH(QList<int>, unreadable);
    QFETCH(int, missing);
    QFETCH(QString, answer);

    // Fills the comparison by hand; the matched sectors from addMatching appear nowhere in the
    // text. The headline names the fault with the lowest address, whatever order the faults were
    // added in: in "unreadable before different" the different sector is added first, yet the
    // unreadable one at 185,400 leads. The other kind's count follows, then any missing tail:
    // 1,204 sectors from 400,000, which is 5,333 s, or 01:28:53.
    DiscComparison comparison;
    comparison.addMatching(312450);
    for (int address : different)
        comparison.addDifferent(uint32_t(address), 2);
    for (int address : unreadable)
        comparison.addUnreadable(uint32_t(address), 2);
    if (missing > 0)
        comparison.addMissing(400000, uint64_t(missing));
    // Every row has at least one different, unreadable or missing sector, so none is verified.
    QVERIFY(!comparison.verified());
    QCOMPARE(comparison.text(), answer);
}

QTEST_GUILESS_MAIN(TestDiscVerify)
#include "tst_discverify.moc"
