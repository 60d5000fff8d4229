/*
 * Checks the disc-recording layer on a machine with no CD recorder, covering device listing, the
 * built-in disc-image recorder, erase and burn sessions, and the library version. Each session is
 * built from a DRErase or DRBurn bound to a device and driven with run(), which returns a
 * JobResult whose outcome and reason are checked. A libburn pseudo-drive on a temporary file takes
 * the place of a physical recorder. A NumberedSectorProducer records the calls made to it, so the
 * test can see how far a burn got.
 */
#include "common/NumberedSectorProducer.h"

#include "platform/discrecording/BurnSession.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DRErase.h"
#include "platform/discrecording/DRVersion.h"
#include "platform/discrecording/EraseSession.h"
#include "platform/discrecording/LibburnDevice.h"

#include <QDir>
#include <QTest>

class TestRecorders : public QObject {
    Q_OBJECT

private slots:
    void withoutPhysicalRecordersOnlyTheDiscImageRecorderIsListed()
    {
        // These machines have no CD recorder: the libburn scan finds none,
        // quietly, and the virtual recorder stands alone.
        QVERIFY(QDir(QStringLiteral("/dev")).entryList({ QStringLiteral("sr*") }, QDir::System).isEmpty());
        const QList<std::shared_ptr<DRDevice>> devices = DRDevice::devices();
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices.first(), DRDevice::discImageFileDevice());
        QCOMPARE(DRDevice::devices().first(), devices.first()); // the same object each time
    }

    void theDiscImageRecorderHoldsAnEmptyEightyMinuteDisc()
    {
        const std::shared_ptr<DRDevice> device = DRDevice::discImageFileDevice();
        QCOMPARE(device->displayName(), QStringLiteral("Disc Image File"));
        QVERIFY(device->canWriteRawMode2());
        QVERIFY(device->writesImageFile());
        // The image recorder has no device path entry, unlike the libburn device below, which
        // reports its stdio: address there.
        QVERIFY(!device->info().contains(DRDeviceIORegistryEntryPathKey));
        const DRMSF free = device->mediaSpaceFree();
        QCOMPARE(free.minutes(), 80u);
        QCOMPARE(free.seconds(), 0u);
        QCOMPARE(free.frames(), 0u);
        // 80 minutes × 60 seconds × 75 frames gives 360000 sectors, and taking away 150 (two
        // seconds) leaves 359850 free blocks, while the MSF above still reads 80:00:00.
        QCOMPARE(device->mediaInfo().value(DRDeviceMediaBlocksFreeKey).toULongLong(), 80ull * 60 * 75 - 150);
        device->ejectMedia(); // nothing to eject, nothing happens
    }

    void theDiscImageRecorderHasNothingToErase()
    {
        // With no medium to blank, run must report a failure with a reason.
        EraseSession session(std::make_shared<DRErase>(DRDevice::discImageFileDevice()));
        const JobResult result = session.run();
        QCOMPARE(result.outcome, JobResult::Outcome::Failed);
        QVERIFY2(result.reason.contains(QStringLiteral("nothing to erase")), qPrintable(result.reason));
    }

    void aLibburnRecorderRefusesRawMode2TracksBeforePreparingThem()
    {
        // libburn's pseudo-drive on a file stands in for a physical recorder,
        // which these machines lack; the refusal comes before the drive is
        // even opened.
        const QString image = QDir::temp().filePath(QStringLiteral("kestrin-never-written.iso"));
        // The stdio: prefix makes libburn treat the file path as a drive.
        auto device = std::make_shared<LibburnDevice>(
            QStringLiteral("stdio:") + image, QStringLiteral("Test"), QStringLiteral("Pseudo Drive"));
        QVERIFY(!device->canWriteRawMode2());
        QCOMPARE(device->info().value(DRDeviceIORegistryEntryPathKey).toString(), QStringLiteral("stdio:") + image);

        auto producer = std::make_shared<NumberedSectorProducer>();
        BurnSession session(
            std::make_shared<DRBurn>(device), NumberedSectorProducer::rawLayout(producer, { { 1, 150, 10 } }));
        const JobResult result = session.run();
        QCOMPARE(result.outcome, JobResult::Outcome::Failed);
        QVERIFY2(result.reason.contains(QStringLiteral("cannot write Video CD tracks")), qPrintable(result.reason));
        // No prepare call on the producer shows that the refusal came before any track was
        // prepared.
        QVERIFY(producer->calls().filter(QStringLiteral("prepare")).isEmpty());
        // The image file is never created because the drive is never opened.
        QVERIFY(!QFile::exists(image));
    }

    void theVersionIsAboveTheOneVideoCDBurnsNeed() { QVERIFY(DRGetVersion() > 0x02100000u); }
};

QTEST_GUILESS_MAIN(TestRecorders)
#include "tst_recorders.moc"
