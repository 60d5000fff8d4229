/*
 * Tests BurnSession writing to the disc-image-file device. A NumberedSectorProducer serves
 * numbered raw blocks for given track shapes, and the BIN that results is compared byte for byte
 * with expectedBin, and the CUE with literal sheets. Other cases make the producer refuse to
 * prepare a track, fail partway through data, or get stopped from a progress handler. They check
 * the reason, that no file is left, and that every prepared track was cleaned up. Up-front
 * refusals and the BIN/CUE naming are tested too. runInThread drives sessions through start() and
 * the finished signal; the refusal cases call run() directly.
 */
#include "common/NumberedSectorProducer.h"

#include "platform/discrecording/BurnSession.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DiscImageWriter.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Shape = NumberedSectorProducer::TrackShape;
using Shapes = QList<Shape>;
// Needed so a list of track shapes can be a QTest data column.
Q_DECLARE_METATYPE(Shapes)

namespace {
std::shared_ptr<DRBurn> imageBurn(const QString& path)
{
    // The path may be empty, as in the "no file chosen" refusal row.
    auto burn = std::make_shared<DRBurn>(DRDevice::discImageFileDevice());
    burn->setImageFile(path);
    return burn;
}

// The BIN a disc image of these tracks must hold: every pregap and data
// block in order, except the first 150 blocks of track 1's pregap.
QByteArray expectedBin(const Shapes& shapes)
{
    QByteArray bin;
    for (const Shape& shape : shapes) {
        // std::min keeps pregaps shorter than 150 from being over-skipped. Example {1, 152, 1}:
        // pregap blocks 150 and 151 are written, then one data block, so track 2 starts at block
        // 3, which the cue shows as 00:00:03.
        const uint64_t skipped = shape.number == 1 ? std::min<uint64_t>(150, shape.preGapBlocks) : 0;
        for (uint64_t block = skipped; block < shape.preGapBlocks; ++block)
            bin += NumberedSectorProducer::block(shape.number, true, block, 2352);
        for (uint64_t block = 0; block < shape.dataBlocks; ++block)
            bin += NumberedSectorProducer::block(shape.number, false, block, 2352);
    }
    return bin;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A missing file reads as empty, so a BIN that was never written fails the size comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

JobResult runInThread(BurnSession &session)
{
    // The spy is attached before start() so an early finished signal cannot be missed.
    QSignalSpy finished(&session, &DiscJob::finished);
    session.start();
    // wait() runs the event loop for up to 60 s; a timeout becomes a failure result rather than a
    // hang.
    if (!finished.wait(60000))
        return JobResult::failure(QStringLiteral("the burn did not finish"));
    // The result is the first argument of the first finished emission.
    return finished.first().first().value<JobResult>();
}
}

class TestBurnSession : public QObject {
    Q_OBJECT

private slots:
    void numberedSectorsLandInOrderWithAMatchingCueSheet_data()
    {
        QTest::addColumn<Shapes>("shapes");
        QTest::addColumn<uint32_t>("maxBytesPerCall");
        QTest::addColumn<QByteArray>("cue");

        // Cue times are minutes:seconds:blocks at 75 blocks a second: track 1 writes 5 data
        // blocks, so track 2's pregap starts at 5 and its data at 8, and track 3, without a
        // pregap, starts at 12.
        const Shapes threeTracks { { 1, 150, 5 }, { 2, 3, 4 }, { 3, 0, 700 } };
        const QByteArray threeTracksCue = "FILE \"disc.bin\" BINARY\n"
                                          "  TRACK 01 MODE2/2352\n"
                                          "    INDEX 01 00:00:00\n"
                                          "  TRACK 02 MODE2/2352\n"
                                          "    INDEX 00 00:00:05\n"
                                          "    INDEX 01 00:00:08\n"
                                          "  TRACK 03 MODE2/2352\n"
                                          "    INDEX 01 00:00:12\n";
        // 0 lets the producer answer whole requests; 1000 bytes forces answers that end mid-block,
        // which the session must join correctly.
        QTest::newRow("whole buffers") << threeTracks << 0u << threeTracksCue;
        QTest::newRow("one block a call") << threeTracks << 2352u << threeTracksCue;
        QTest::newRow("answers that split blocks") << threeTracks << 1000u << threeTracksCue;
        // Track 2 INDEX 01 at block 3 + 75 = 78, shown as 00:01:03.
        QTest::newRow("track 1 with a longer pregap") << Shapes { { 1, 152, 1 }, { 2, 75, 75 } } << 0u
                                                      << QByteArray("FILE \"disc.bin\" BINARY\n"
                                                                    "  TRACK 01 MODE2/2352\n"
                                                                    "    INDEX 00 00:00:00\n"
                                                                    "    INDEX 01 00:00:02\n"
                                                                    "  TRACK 02 MODE2/2352\n"
                                                                    "    INDEX 00 00:00:03\n"
                                                                    "    INDEX 01 00:01:03\n");
    }

    void numberedSectorsLandInOrderWithAMatchingCueSheet()
    {
        QFETCH(Shapes, shapes);
        QFETCH(uint32_t, maxBytesPerCall);
        QFETCH(QByteArray, cue);

        QTemporaryDir dir;
        auto producer = std::make_shared<NumberedSectorProducer>();
        producer->maxBytesPerCall = maxBytesPerCall;
        BurnSession session(
            imageBurn(dir.filePath(QStringLiteral("disc.cue"))), NumberedSectorProducer::rawLayout(producer, shapes));

        const JobResult result = runInThread(session);
        QVERIFY2(result.succeeded(), qPrintable(result.reason));
        QCOMPARE(session.percentDone(), 100.0);

        const QByteArray bin = readAll(dir.filePath(QStringLiteral("disc.bin")));
        const QByteArray expected = expectedBin(shapes);
        QCOMPARE(bin.size(), expected.size());
        QVERIFY(bin == expected);
        QCOMPARE(readAll(dir.filePath(QStringLiteral("disc.cue"))), cue);
        // Exactly the BIN and the CUE; no temporary file may remain.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

        // Many blocks asked at once, and every track prepared before any
        // byte is asked for and cleaned up after.
        QVERIFY(producer->largestRequest() >= 2 * 2352);
        const QStringList calls = producer->calls();
        // The "prepare N" entry for the last track must come before the first pregap or data
        // request.
        const int lastPrepare = calls.lastIndexOf(QStringLiteral("prepare %1").arg(shapes.size()));
        const int firstProduce = calls.indexOf(QRegularExpression(QStringLiteral("(pregap|data) .*")));
        QVERIFY2(lastPrepare >= 0 && lastPrepare < firstProduce, qPrintable(calls.join(", ")));
        // One cleanup per track, and none left open afterwards.
        QCOMPARE(calls.filter(QStringLiteral("cleanup")).size(), shapes.size());
        QCOMPARE(producer->openTracks(), 0);
    }

    void aProducerThatCannotPrepareFailsTheBurnAndLeavesNoFile()
    {
        QTemporaryDir dir;
        auto producer = std::make_shared<NumberedSectorProducer>();
        // Track 1 is already prepared when track 2 refuses, so it alone must be cleaned up and
        // track 3 never prepared.
        producer->refusePreparingTrack = 2;
        BurnSession session(imageBurn(dir.filePath(QStringLiteral("disc.bin"))),
            NumberedSectorProducer::rawLayout(producer, { { 1, 150, 10 }, { 2, 0, 10 }, { 3, 0, 10 } }));

        const JobResult result = runInThread(session);
        QCOMPARE(result.outcome, JobResult::Outcome::Failed);
        // The reason carries both the session's wording and the producer's own message.
        QVERIFY2(result.reason.contains(QStringLiteral("Track 2 could not be prepared")), qPrintable(result.reason));
        QVERIFY(result.reason.contains(QStringLiteral("test producer: track 2 refused")));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());

        const QStringList calls = producer->calls();
        QVERIFY(!calls.contains(QStringLiteral("prepare 3")));
        QVERIFY(calls.filter(QRegularExpression(QStringLiteral("^(pregap|data) "))).isEmpty());
        QCOMPARE(calls.filter(QStringLiteral("cleanup")), QStringList { QStringLiteral("cleanup 1") });
        QCOMPARE(producer->openTracks(), 0);
    }

    void aProducerThatStopsServingFailsTheBurnAndLeavesNoFile()
    {
        QTemporaryDir dir;
        auto producer = std::make_shared<NumberedSectorProducer>();
        // Track 1 has only 10 data blocks, so the failure falls inside track 2's 1000.
        producer->failAtDataBlock = 600;
        // A name without an ending; neither disc.bin nor disc.cue may remain.
        BurnSession session(imageBurn(dir.filePath(QStringLiteral("disc"))),
            NumberedSectorProducer::rawLayout(producer, { { 1, 150, 10 }, { 2, 150, 1000 } }));

        const JobResult result = runInThread(session);
        QCOMPARE(result.outcome, JobResult::Outcome::Failed);
        QVERIFY2(result.reason.contains(QStringLiteral("data of track 2")), qPrintable(result.reason));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        QCOMPARE(producer->openTracks(), 0);
    }

    void stoppingABurnLeavesNoFile()
    {
        QTemporaryDir dir;
        auto producer = std::make_shared<NumberedSectorProducer>();
        producer->maxBytesPerCall = 2352; // slow enough to be stopped midway
        BurnSession session(imageBurn(dir.filePath(QStringLiteral("disc.cue"))),
            NumberedSectorProducer::rawLayout(producer, { { 1, 150, 200000 } }));
        QSignalSpy finished(&session, &DiscJob::finished);
        // Stop is asked from the progress handler once past 1 %, so the burn is stopped while
        // still writing.
        connect(&session, &DiscJob::progressChanged, &session, [&session](const JobProgress &progress) {
            if (progress.percent > 1.0)
                session.stop();
        });
        session.start();
        QVERIFY(finished.wait(60000));
        const auto result = finished.first().first().value<JobResult>();
        QCOMPARE(result.outcome, JobResult::Outcome::Stopped);
        // Below 100 shows the stop cut the burn short rather than arriving after it finished.
        QVERIFY(session.percentDone() < 100.0);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        QCOMPARE(producer->openTracks(), 0);
    }

    void refusesWhatTheDiscImageRecorderCannotWrite_data()
    {
        QTest::addColumn<QString>("imageFile");
        QTest::addColumn<uint64_t>("dataBlocks");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no file chosen") << QString() << uint64_t(10) << "No file was chosen";
        // 80 * 60 * 75 = 360000 blocks, 80 minutes at 75 blocks a second, in data alone besides
        // the pregap.
        QTest::newRow("more than 80 minutes") << "disc.bin" << uint64_t(80 * 60 * 75) << "more than the 80 minutes";
        QTest::newRow("an empty track") << "disc.bin" << uint64_t(0) << "Track 1 holds no data";
    }

    void refusesWhatTheDiscImageRecorderCannotWrite()
    {
        QFETCH(QString, imageFile);
        QFETCH(uint64_t, dataBlocks);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        auto producer = std::make_shared<NumberedSectorProducer>();
        BurnSession session(imageBurn(imageFile.isEmpty() ? QString() : dir.filePath(imageFile)),
            NumberedSectorProducer::rawLayout(producer, { { 1, 150, dataBlocks } }));
        // run() returns the result directly; every refusal here comes before the producer is asked
        // to prepare anything.
        const JobResult result = session.run();
        QCOMPARE(result.outcome, JobResult::Outcome::Failed);
        QVERIFY2(result.reason.contains(reason), qPrintable(result.reason));
        QVERIFY(producer->calls().filter(QStringLiteral("prepare")).isEmpty());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    void imageFileNamesGiveTheBinAndCuePaths_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("bin");
        QTest::addColumn<QString>("cue");
        // A .cue or .bin ending in any case is replaced; no ending gets .bin and .cue added; any
        // other ending is kept and the two are appended after it.
        QTest::newRow("cue") << "/d/disc.cue"
                             << "/d/disc.bin"
                             << "/d/disc.cue";
        QTest::newRow("bin in capitals") << "/d/DISC.BIN"
                                         << "/d/DISC.bin"
                                         << "/d/DISC.cue";
        QTest::newRow("no ending") << "/d/disc"
                                   << "/d/disc.bin"
                                   << "/d/disc.cue";
        QTest::newRow("another ending") << "/d/disc.img"
                                        << "/d/disc.img.bin"
                                        << "/d/disc.img.cue";
    }

    void imageFileNamesGiveTheBinAndCuePaths()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, bin);
        QFETCH(QString, cue);
        // Both are static, so the naming is checked without a session.
        QCOMPARE(DiscImageWriter::binPathFor(chosen), bin);
        QCOMPARE(DiscImageWriter::cuePathFor(chosen), cue);
    }
};

QTEST_GUILESS_MAIN(TestBurnSession)
#include "tst_burnsession.moc"
