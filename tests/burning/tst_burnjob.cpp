/*
 * Tests the burn stage of a project. It checks whether a folder holds a disc image and which
 * engine a burn chooses. It checks how a chosen recorder becomes cdrdao's device argument and what
 * a burn target argument becomes. It also checks how the burn options turn into cdrdao and libburn
 * settings and how cdrdao's output decides the verdict. initTestCase builds one image that the
 * burn tests share. Burns through the disc recording layer write a real image file. Burns through
 * cdrdao end at cdrdao's own complaint about a missing recorder, so no drive is needed.
 */
#include "burning/BurnEngine.h"
#include "burning/BurnJob.h"
#include "burning/BurnTarget.h"
#include "burning/CdrdaoBurn.h"
#include "burning/CdrdaoDevice.h"
#include "burning/CdrdaoProgress.h"
#include "common/VcdInfo.h"
#include "common/VcdxbuildImage.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/LibburnDevice.h"
#include "platform/discrecording/LibburnWriter.h"
#include "platform/plist/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// Registering BurnEngine lets it be used as a QTest data column and compared with QCOMPARE.
Q_DECLARE_METATYPE(BurnEngine)

// The burn of a project's disc image: whether there is one, which engine
// writes it where, and the burn itself through the disc image recorder and
// through a real cdrdao.
class TestBurnJob : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void projectHasDiscImage_data();
    void projectHasDiscImage();
    void engineChoice_data();
    void engineChoice();
    void deviceString_data();
    void deviceString();
    void burnTarget_data();
    void burnTarget();
    void burnsToImageFileThroughTheLayer_data();
    void burnsToImageFileThroughTheLayer();
    void imageFileRecorderNeedsALayout();
    void cdrdaoReportsItsOwnLastLine();
    void theRecordersAreLookedUpOnTheWorker();
    void burnOptions_data();
    void burnOptions();
    void realCdrdaoTakesTheOptions_data();
    void realCdrdaoTakesTheOptions();
    void aTestBurnSucceedsOnCdrdaosSimulationLine_data();
    void aTestBurnSucceedsOnCdrdaosSimulationLine();
    void theCommandLineBurnsWithTheRememberedOptions();

private:
    // writeFile creates the parent folders first, so names such as "old/Kestrin_01.img" work. It
    // returns true only if the file opened and every byte was written. With the default empty
    // bytes it leaves an empty file.
    static bool writeFile(const QString &path, const QByteArray &bytes = {});

    // mImageFolder holds the image built once for the whole test case. Several tests burn from it,
    // and QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir mImageFolder;
    QString mTocPath;
};

// A recorder path that is a device node, where no recorder is.
static const QString kNoRecorder = QStringLiteral("/dev/kestrin-no-such-recorder");

bool TestBurnJob::writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void TestBurnJob::initTestCase()
{
    // build returns the path of the TOC it wrote, or an empty string when building failed. The
    // name check makes sure BurnJob looks for the same file name that was written.
    mTocPath = VcdxbuildImage::build(mImageFolder.path(), 2);
    QVERIFY(!mTocPath.isEmpty());
    QCOMPARE(QFileInfo(mTocPath).fileName(), QString::fromLatin1(BurnJob::kTocFileName));
}

void TestBurnJob::projectHasDiscImage_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("ready");

    // In these rows a folder is ready when some file, even one in a sub-folder, ends in lowercase
    // ".img". A TOC alone is not enough, ".IMG" does not count, and neither does "img" inside a
    // name or a bare "img".
    QTest::newRow("image in the folder") << QStringList { "Kestrin.toc", "Kestrin_01.img" } << true;
    QTest::newRow("only image in a sub-folder") << QStringList { "old/Kestrin_01.img" } << true;
    QTest::newRow("TOC without image") << QStringList { "Kestrin.toc", "Kestrin.xml" } << false;
    QTest::newRow("extension in capitals") << QStringList { "Kestrin.toc", "Kestrin_01.IMG" } << false;
    QTest::newRow("img only inside the name") << QStringList { "Kestrin.img.txt", "img" } << false;
    QTest::newRow("empty folder") << QStringList {} << false;
}

void TestBurnJob::projectHasDiscImage()
{
    QFETCH(QStringList, files);
    QFETCH(bool, ready);

    QTemporaryDir project;
    for (const QString &file : files)
        QVERIFY(writeFile(project.filePath(file)));
    QCOMPARE(BurnJob::projectHasDiscImage(project.path()), ready);
}

void TestBurnJob::engineChoice_data()
{
    QTest::addColumn<bool>("hasLayout");
    QTest::addColumn<bool>("cdrdaoPreferred");
    QTest::addColumn<bool>("writesImageFile");
    QTest::addColumn<bool>("canWriteRawMode2");
    QTest::addColumn<BurnEngine>("engine");

    // Read together, the rows show the rules. A real recorder gets DiscRecording only with a
    // layout, a preference for the layer and raw Mode 2 writing; otherwise it gets Cdrdao. An
    // image file always goes through DiscRecording when there is a layout, even if cdrdao is
    // preferred, and gets no engine at all without one.
    QTest::newRow("layout, layer preferred, raw Mode 2 recorder")
        << true << false << false << true << BurnEngine::DiscRecording;
    QTest::newRow("cdrdao preferred") << true << true << false << true << BurnEngine::Cdrdao;
    QTest::newRow("no layout") << false << false << false << true << BurnEngine::Cdrdao;
    QTest::newRow("recorder without raw Mode 2") << true << false << false << false << BurnEngine::Cdrdao;
    QTest::newRow("image file, cdrdao preferred") << true << true << true << true << BurnEngine::DiscRecording;
    QTest::newRow("image file without layout") << false << false << true << true << BurnEngine::None;
}

void TestBurnJob::engineChoice()
{
    QFETCH(bool, hasLayout);
    QFETCH(bool, cdrdaoPreferred);
    QFETCH(bool, writesImageFile);
    QFETCH(bool, canWriteRawMode2);
    QFETCH(BurnEngine, engine);

    QCOMPARE(BurnEngineChoice::choose(hasLayout, cdrdaoPreferred, writesImageFile, canWriteRawMode2), engine);
}

void TestBurnJob::deviceString_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("recorders");
    QTest::addColumn<QString>("device");

    // The three registry paths share a prefix. Two of them end in the same component, and the
    // third sits between them in the recorder list.
    const QString first = QStringLiteral("IOService:/PCI0@0/SATA@1F/PRT2@2/IOSCSIPeripheralDeviceNub");
    const QString second = QStringLiteral("IOService:/PCI0@0/USB@1D/Disk@3/IOSCSIPeripheralDeviceNub");
    const QString other = QStringLiteral("IOService:/PCI0@0/FW@1C/IOFireWireSBP2LUN");
    QTest::newRow("device node") << "/dev/sr1" << QStringList { "/dev/sr0", "/dev/sr1" } << "/dev/sr1";
    // A registry path becomes its last component plus a 1-based index among recorders with that
    // same last component, in list order. Here first is "/1" and second is "/2", because other
    // does not share the name and is not counted.
    QTest::newRow("first of two of a name")
        << first << QStringList { first, other, second } << "IOSCSIPeripheralDeviceNub/1";
    QTest::newRow("second of two of a name")
        << second << QStringList { first, other, second } << "IOSCSIPeripheralDeviceNub/2";
    // A last component that does not start with "IO" keeps the component before it, giving
    // "SATA@1F/Disk@0" and then its index.
    QTest::newRow("last component without IO")
        << "IOService:/PCI0@0/SATA@1F/Disk@0" << QStringList { "IOService:/PCI0@0/SATA@1F/Disk@0" }
        << "SATA@1F/Disk@0/1";
    // A path missing from the recorder list gets its bare last component, with no index.
    QTest::newRow("not among the recorders") << other << QStringList { first } << "IOFireWireSBP2LUN";
}

void TestBurnJob::deviceString()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, recorders);
    QFETCH(QString, device);

    QCOMPARE(CdrdaoDevice::deviceString(chosen, recorders), device);
}

void TestBurnJob::burnTarget_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("writesImageFile");
    QTest::addColumn<QString>("path"); // the image file or the device node

    // An "image:" prefix selects the image file recorder, and a relative file is resolved against
    // the current directory. A device node the scan did not find is still accepted. "image:" with
    // no file, and a bare name such as "sr0", are refused.
    QTest::newRow("image file") << "image:/tmp/disc.bin" << true << true << "/tmp/disc.bin";
    QTest::newRow("relative image file") << "image:disc.bin" << true << true << QDir::current().filePath("disc.bin");
    QTest::newRow("device node not found by the scan") << kNoRecorder << true << false << kNoRecorder;
    QTest::newRow("image without a file") << "image:" << false << false << QString();
    QTest::newRow("neither") << "sr0" << false << false << QString();
}

void TestBurnJob::burnTarget()
{
    QFETCH(QString, argument);
    QFETCH(bool, valid);
    QFETCH(bool, writesImageFile);
    QFETCH(QString, path);

    QString error;
    const std::shared_ptr<DRBurn> burn = BurnTarget::burnFor(argument, &error);
    // These two checks hold one invariant: a burn comes back exactly when no error text is set.
    QCOMPARE(bool(burn), valid);
    QCOMPARE(error.isEmpty(), valid);
    if (!burn)
        return;
    QCOMPARE(burn->device()->writesImageFile(), writesImageFile);
    if (writesImageFile)
        QCOMPARE(burn->imageFile(), path);
    else
        QCOMPARE(CdrdaoDevice::registryPath(*burn->device()), path);
}

void TestBurnJob::burnsToImageFileThroughTheLayer_data()
{
    QTest::addColumn<bool>("cdrdaoPreferred");

    QTest::newRow("layer preferred") << false;
    QTest::newRow("cdrdao preferred") << true;
}

void TestBurnJob::burnsToImageFileThroughTheLayer()
{
    QFETCH(bool, cdrdaoPreferred);

    QTemporaryDir output;
    auto burn = std::make_shared<DRBurn>(DRDevice::discImageFileDevice());
    burn->setImageFile(output.filePath(QStringLiteral("disc.bin")));
    BurnJob job(mImageFolder.path(), burn, cdrdaoPreferred);
    QCOMPARE(job.engine(), BurnEngine::DiscRecording);
    // The layout is worked out when the job is constructed. For the shared image it has three
    // entries.
    QVERIFY(job.layout().has_value());
    QCOMPARE(job.layout()->size(), 3);

    QSignalSpy progress(&job, &BurnJob::progressChanged);
    const JobResult result = job.run();
    QVERIFY2(result.succeeded(), qPrintable(result.reason));
    // After the run the layout is gone, so it is held only until the burn uses it.
    QVERIFY(!job.layout().has_value());
    QVERIFY(!progress.isEmpty());
    // The last progress update must reach exactly 100 percent.
    QCOMPARE(progress.last().at(0).value<JobProgress>().wholePercent(), 100);
    // The layer's burn setup: no verification, session at once.
    QCOMPARE(burn->properties().value(DRBurnStrategyKey).toString(), DRBurnStrategyCDSAO);
    QCOMPARE(burn->properties().value(DRBurnVerifyDiscKey).toBool(), false);

    // The burned disc is the disc of the image.
    const VcdInfo burned = VcdInfo::readCueImage(output.filePath(QStringLiteral("disc.cue")));
    QVERIFY2(burned.read, qPrintable(burned.output));
    // Comparing the full vcd-info output checks the whole disc against the source image, not just
    // a few fields.
    QCOMPARE(burned.output, VcdInfo::readImage(mTocPath).output);
}

void TestBurnJob::imageFileRecorderNeedsALayout()
{
    QTemporaryDir project;
    QVERIFY(writeFile(project.filePath(QStringLiteral("Kestrin_01.img")), QByteArray(2352, '\0')));
    // This TOC has a TRACK AUDIO line. For it, no layout can be made, and an image file cannot go
    // to cdrdao, so the engine is None. The run fails with a reason that quotes the line and
    // writes no disc.bin.
    QVERIFY(writeFile(project.filePath(QStringLiteral("Kestrin.toc")), "CD_ROM_XA\nTRACK AUDIO\n"));
    auto burn = std::make_shared<DRBurn>(DRDevice::discImageFileDevice());
    burn->setImageFile(project.filePath(QStringLiteral("disc.bin")));

    BurnJob job(project.path(), burn, false);
    QCOMPARE(job.engine(), BurnEngine::None);
    const JobResult result = job.run();
    QVERIFY(!result.succeeded());
    QVERIFY2(result.reason.contains(QLatin1String("TRACK AUDIO")), qPrintable(result.reason));
    QVERIFY(!QFileInfo::exists(project.filePath(QStringLiteral("disc.bin"))));
}

void TestBurnJob::cdrdaoReportsItsOwnLastLine()
{
    // The recorder is a device node with no drive behind it. With the layer preferred, this job
    // still picks Cdrdao and computes no layout.
    auto recorder = std::make_shared<LibburnDevice>(kNoRecorder, QStringLiteral("NOBODY"), QStringLiteral("CD-RW"));
    BurnJob job(mImageFolder.path(), std::make_shared<DRBurn>(recorder), false);
    QCOMPARE(job.engine(), BurnEngine::Cdrdao);
    QVERIFY(!job.layout().has_value());

    QSignalSpy progress(&job, &BurnJob::progressChanged);
    const JobResult result = job.run();
    // For a device node, cdrdao's device string is the node path unchanged.
    QCOMPARE(job.deviceString(), kNoRecorder);
    QVERIFY(!result.succeeded());
    // The failure reason is cdrdao's own last line, word for word, which the real cdrdao prints
    // when it cannot open the node.
    QCOMPARE(result.reason, QStringLiteral("ERROR: Cannot setup device %1.").arg(kNoRecorder));
    QVERIFY(!progress.isEmpty());
    // Nothing was written, so the last progress shown is still the preparing step.
    QCOMPARE(progress.last().at(0).value<JobProgress>().text, QStringLiteral("Preparing to burn."));
}

// A recorder known by a registry path makes cdrdao's device from the list
// of every recorder, which may take a scan of the drives: the job asks for
// it on its worker, never on the thread that made and runs it.
void TestBurnJob::theRecordersAreLookedUpOnTheWorker()
{
    const QString path = QStringLiteral("IOService:/PCI0@0/SATA@1F/PRT2@2/IOSCSIPeripheralDeviceNub");
    auto recorder = std::make_shared<LibburnDevice>(path, QStringLiteral("NOBODY"), QStringLiteral("CD-RW"));
    BurnJob job(mImageFolder.path(), std::make_shared<DRBurn>(recorder), true);
    QCOMPARE(job.engine(), BurnEngine::Cdrdao);
    // askedOn is shared through a shared_ptr, so the copy of the lambda that runs on the worker
    // appends to the same list the test reads afterwards.
    auto askedOn = std::make_shared<QList<QThread *>>();
    job.setRecorderSource([recorder, askedOn] {
        askedOn->append(QThread::currentThread());
        return QList<std::shared_ptr<DRDevice>> { recorder };
    });
    // The device string is not worked out when the job is constructed. It is empty until run asks
    // the recorder source.
    QVERIFY(job.deviceString().isEmpty());

    const JobResult result = job.run();
    QVERIFY(!result.succeeded());
    QCOMPARE(askedOn->size(), 1);
    // The source is asked exactly once, and on a thread other than the test thread that called
    // run.
    QVERIFY(askedOn->first() != QThread::currentThread());
    // The recorder list holds only this path, so the index is 1.
    QCOMPARE(job.deviceString(), QStringLiteral("IOSCSIPeripheralDeviceNub/1"));
}

void TestBurnJob::burnOptions_data()
{
    QTest::addColumn<int>("speed"); // kB/s, 0 for the fastest
    QTest::addColumn<bool>("test");
    QTest::addColumn<bool>("eject");
    QTest::addColumn<bool>("appendable");
    QTest::addColumn<bool>("verify");
    QTest::addColumn<QString>("cdrdao");
    QTest::addColumn<QString>("libburn"); // speed, simulate, multi, eject

    // Every cdrdao line ends with the device, the generic-mmc driver and the TOC, in that order.
    const QString tail = QStringLiteral("--device /dev/sr0 --driver generic-mmc Kestrin.toc");
    QTest::newRow("as before: fastest, real, stays in")
        << 0 << false << false << false << false << "write -n --overburn --force " + tail << "0 0 0 0";
    QTest::newRow("8x, the drive's own number")
        << 1411 << false << false << false << false << "write -n --overburn --force --speed 8 " + tail << "1411 0 0 0";
    QTest::newRow("a test burn at 4x, ejected")
        << 706 << true << true << false << false << "simulate -n --overburn --force --speed 4 --eject " + tail << "706 1 0 1";
    // A test burn uses cdrdao's simulate command and sets libburn's simulate flag. It also turns
    // off libburn's multi-session flag even when appendable was asked for.
    QTest::newRow("a test leaves nothing open")
        << 0 << true << false << true << false << "simulate -n --overburn --force " + tail << "0 1 0 0";
    // Appendable leaves cdrdao's line untouched and only sets libburn's multi-session flag.
    QTest::newRow("appendable data disc")
        << 0 << false << false << true << false << "write -n --overburn --force " + tail << "0 0 1 0";
    QTest::newRow("below 1x is 1x") << 100 << false << false << false << false << "write -n --overburn --force --speed 1 " + tail
                                    << "100 0 0 0";
    // A disc to be read back stays in the drive until it has been: the
    // verification ejects it.
    QTest::newRow("ejected after its verification") << 0 << false << true << false << true
                                                    << "write -n --overburn --force " + tail << "0 0 0 0";
    // Verification holds back the eject on both sides, unless the burn is a test.
    QTest::newRow("a test is not verified, so ejected at once")
        << 0 << true << true << false << true << "simulate -n --overburn --force --eject " + tail << "0 1 0 1";
}

// What the burn setup's choices become: cdrdao's command line and the
// options handed to libburn.
void TestBurnJob::burnOptions()
{
    QFETCH(int, speed);
    QFETCH(bool, test);
    QFETCH(bool, eject);
    QFETCH(bool, appendable);
    QFETCH(bool, verify);
    QFETCH(QString, cdrdao);
    QFETCH(QString, libburn);

    DRBurn burn(DRDevice::discImageFileDevice());
    burn.setRequestedSpeed(speed);
    burn.setTest(test);
    burn.setEjectWhenDone(eject);
    burn.setAppendable(appendable);
    burn.setVerifiesAfterWriting(verify);
    const QStringList arguments = CdrdaoBurn::arguments(
        QStringLiteral("/dev/sr0"), QStringLiteral("Kestrin.toc"), CdrdaoBurn::optionsFor(burn));
    QCOMPARE(arguments.join(QLatin1Char(' ')), cdrdao);
    const LibburnWriter::Options options = LibburnWriter::optionsFor(burn);
    // The four libburn options are printed in the order speed, simulate, multi-session, eject, to
    // match the expected column.
    QCOMPARE(QStringLiteral("%1 %2 %3 %4")
                 .arg(options.writeSpeed)
                 .arg(int(options.simulate))
                 .arg(int(options.multiSession))
                 .arg(int(options.eject)),
        libburn);
}

void TestBurnJob::realCdrdaoTakesTheOptions_data()
{
    QTest::addColumn<bool>("test");
    QTest::newRow("write at 8x, eject") << false;
    QTest::newRow("simulate at 8x, eject") << true;
}

// The real cdrdao reads the whole command line and only then looks for the
// recorder: its complaint about the missing recorder shows that it took the
// options.
void TestBurnJob::realCdrdaoTakesTheOptions()
{
    QFETCH(bool, test);
    auto recorder = std::make_shared<LibburnDevice>(kNoRecorder, QStringLiteral("NOBODY"), QStringLiteral("CD-RW"));
    auto burn = std::make_shared<DRBurn>(recorder);
    burn->setRequestedSpeed(1411);
    burn->setEjectWhenDone(true);
    burn->setTest(test);
    // Here cdrdao is preferred, and the burn asks for 8x, eject and, in one row, a test.
    BurnJob job(mImageFolder.path(), burn, true);
    QCOMPARE(job.engine(), BurnEngine::Cdrdao);
    const JobResult result = job.run();
    QVERIFY(!result.succeeded());
    // Both the write row and the simulate row must end at the device complaint rather than at an
    // option error.
    QCOMPARE(result.reason, QStringLiteral("ERROR: Cannot setup device %1.").arg(kNoRecorder));
}

void TestBurnJob::aTestBurnSucceedsOnCdrdaosSimulationLine_data()
{
    QTest::addColumn<bool>("simulation");
    QTest::addColumn<QString>("lastLine");
    QTest::addColumn<bool>("succeeded");
    QTest::newRow("test, simulation line") << true << "Simulation finished successfully." << true;
    QTest::newRow("test, writing line") << true << "Writing finished successfully." << false;
    QTest::newRow("burn, writing line") << false << "Writing finished successfully." << true;
    QTest::newRow("burn, simulation line") << false << "Simulation finished successfully." << false;
}

void TestBurnJob::aTestBurnSucceedsOnCdrdaosSimulationLine()
{
    QFETCH(bool, simulation);
    QFETCH(QString, lastLine);
    QFETCH(bool, succeeded);
    // The constructor argument says whether the run is a simulation. The rows expect the
    // simulation line to count as success only for a test, and the writing line only for a real
    // burn.
    CdrdaoProgress progress(simulation);
    progress.addLine(QStringLiteral("Wrote 400 of 400 MB (Buffers 100%  98%)."));
    progress.addLine(lastLine);
    QCOMPARE(progress.finishedSuccessfully(), succeeded);
}

// kestrin-batch --burn with a recorder burns as the window's setup last did.
void TestBurnJob::theCommandLineBurnsWithTheRememberedOptions()
{
    // These values act as the remembered burn setup that BurnTarget::burnFor reads when it builds
    // a burn from a bare recorder argument.
    UserDefaults::setValues({ { DRBurnOptionsSpeed, 1411 }, { DRBurnOptionsTest, true }, { DRBurnOptionsEject, true },
        { DRBurnOptionsAppendable, false } });
    QString error;
    const std::shared_ptr<DRBurn> burn = BurnTarget::burnFor(kNoRecorder, &error);
    QVERIFY(burn);
    QCOMPARE(burn->requestedSpeed(), 1411);
    QVERIFY(burn->isTest());
    QVERIFY(burn->ejectsWhenDone());
    UserDefaults::setValues({ { DRBurnOptionsSpeed, 0 }, { DRBurnOptionsTest, false }, { DRBurnOptionsEject, false } });
    const std::shared_ptr<DRBurn> plain = BurnTarget::burnFor(kNoRecorder, &error);
    // A stored speed of 0 comes back as DRDeviceBurnSpeedMax, not as 0.
    QCOMPARE(plain->requestedSpeed(), DRDeviceBurnSpeedMax);
    QVERIFY(!plain->isTest());
    QVERIFY(!plain->ejectsWhenDone());
}

QTEST_GUILESS_MAIN(TestBurnJob)
#include "tst_burnjob.moc"
