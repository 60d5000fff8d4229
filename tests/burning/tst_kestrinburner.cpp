/*
 * Exercises the window's Burn command in a full application that init makes anew for each test,
 * opened on a project whose disc image initTestCase builds once. A burn either goes through the
 * setup sheet, where the chosen options reach the DRBurn and UserDefaults, or straight into
 * burnTheCD with a recorder at a device path that does not exist, so cdrdao fails and its last
 * line reaches the failure sheet. The image-file recorder makes the one real write, and VcdInfo
 * reads its output back. setupWith keeps a test double recorder registered only while the setup
 * sheet scans.
 */
#include "VCDBurner/VCDBurner.h"
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "burning/BurnJob.h"
#include "burning/ui/BurnProgressSheet.h"
#include "burning/ui/KestrinBurner.h"
#include "common/TestDoubleRecorder.h"
#include "common/VcdInfo.h"
#include "common/VcdxbuildImage.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DiscJob.h"
#include "platform/discrecording/LibburnDevice.h"
#include "platform/plist/UserDefaults.h"
#include "platform/discrecording/ui/DRBurnProgressPanel.h"
#include "platform/discrecording/ui/DRBurnSetupPanel.h"
#include "settings/SettingsModel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The Burn command in the window, with a real disc image: the can't-burn
// sheet, the setup sheet, a burn through the layer's progress sheet to the
// disc image recorder, and a real cdrdao failing on a recorder that is not
// there.
class TestKestrinBurner : public QObject
{
    Q_OBJECT

    std::unique_ptr<KestrinApp> mApp;
    // Built once with two sequences; every test's application opens it as its project.
    QTemporaryDir mImageFolder;

    KestrinBurner *burner() const { return mApp->burner.get(); }
    // Setting the settings' project folder is enough for the next Burn command to use it, as
    // burnCommandNeedsADiscImage shows by switching to an empty project.
    void openProject(const QString &folder) { mApp->settings->setProjectFolder(folder); }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void burnCommandNeedsADiscImage();
    void cancelledSetupBurnsNothing();
    void burnCommandWritesTheImageFileThroughTheLayer();
    void cdrdaoFailureSheetShowsCdrdaosLastLine();
    void stopShowsCancellingThenTheFailureSheet();
    void burnSetupOffersTheBurnOptions_testDoubleRecorder();
    void aTestBurnSaysSoOnItsSheet_testDoubleRecorder();

private:
    // The Burn command's setup sheet with a stand-in recorder chosen, its
    // speeds shown.
    DRBurnSetupPanel *setupWith(const std::shared_ptr<TestDoubleRecorder> &recorder);
};

void TestKestrinBurner::initTestCase()
{
    QVERIFY(!VcdxbuildImage::build(mImageFolder.path(), 2).isEmpty());
}

void TestKestrinBurner::init()
{
    mApp = std::make_unique<KestrinApp>();
    mApp->window->show();
    openProject(mImageFolder.path());
}

void TestKestrinBurner::cleanup()
{
    mApp.reset();
}

void TestKestrinBurner::burnCommandNeedsADiscImage()
{
    // An empty TOC file gives no disc image to burn, so Burn shows the can't-burn sheet and no
    // setup sheet. OK then closes it.
    QTemporaryDir empty;
    QFile toc(empty.filePath(QStringLiteral("Kestrin.toc")));
    QVERIFY(toc.open(QIODevice::WriteOnly));
    toc.close();
    openProject(empty.path());

    mApp->window->mBurnAction->trigger();
    QVERIFY(burner()->cantBurnSheet());
    QVERIFY(burner()->cantBurnSheet()->isVisible());
    QVERIFY(!burner()->setupPanel());
    burner()->cantburnPanelOK();
    QTRY_VERIFY(!burner()->cantBurnSheet());
}

void TestKestrinBurner::cancelledSetupBurnsNothing()
{
    // Rejecting the setup must leave no burn, no progress sheets and no burnFinished signal.
    QSignalSpy finished(burner(), &KestrinBurner::burnFinished);
    mApp->window->mBurnAction->trigger();
    QVERIFY(!burner()->cantBurnSheet());
    QVERIFY(burner()->setupPanel());
    QVERIFY(burner()->setupPanel()->isVisible());
    burner()->setupPanel()->reject();
    QVERIFY(!burner()->setupPanel());
    QVERIFY(!burner()->isBurning());
    QVERIFY(!burner()->burnProgressSheet());
    QVERIFY(!burner()->burnProgressPanel());
    QCOMPARE(finished.size(), 0);
}

void TestKestrinBurner::burnCommandWritesTheImageFileThroughTheLayer()
{
    QTemporaryDir output;
    const QString cue = output.filePath(QStringLiteral("disc.cue"));
    QSignalSpy finished(burner(), &KestrinBurner::burnFinished);

    mApp->window->mBurnAction->trigger();
    DRBurnSetupPanel *setup = burner()->setupPanel();
    QVERIFY(setup);
    // The image-file recorder is selected by default. setImageFile names the cue, and disc.bin is
    // written beside it.
    QVERIFY(setup->selectedDevice()->writesImageFile());
    setup->setImageFile(cue);
    setup->accept();

    QVERIFY(burner()->isBurning());
    // A burn through the layer carries a layout; the cdrdao burns below carry none.
    QVERIFY(burner()->burnJob()->layout().has_value());
    DRBurnProgressPanel *panel = burner()->burnProgressPanel();
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    // Allows up to 60 s for the real write, and prints the reason if it failed.
    QTRY_VERIFY_WITH_TIMEOUT(panel->isFinished(), 60000);
    QVERIFY2(panel->job()->result().succeeded(), qPrintable(panel->job()->result().reason));
    // The layer's sheet tells how it ended until the user closes it.
    QVERIFY(burner()->isBurning());
    // Only closing the finished sheet ends the burn, emitting burnFinished once, without a failure
    // sheet.
    panel->reject();
    QCOMPARE(finished.size(), 1);
    QVERIFY(!burner()->isBurning());
    QVERIFY(!burner()->burnFailedSheet());

    QVERIFY(QFileInfo::exists(output.filePath(QStringLiteral("disc.bin"))));
    const VcdInfo burned = VcdInfo::readCueImage(cue);
    QVERIFY2(burned.read, qPrintable(burned.output));
}

void TestKestrinBurner::cdrdaoFailureSheetShowsCdrdaosLastLine()
{
    const QString noRecorder = QStringLiteral("/dev/kestrin-no-such-recorder");
    // The burn starts on a device path that does not exist, where cdrdao cannot set up the device.
    auto recorder = std::make_shared<LibburnDevice>(noRecorder, QStringLiteral("NOBODY"), QStringLiteral("CD-RW"));
    QSignalSpy finished(burner(), &KestrinBurner::burnFinished);

    burner()->burnTheCD(std::make_shared<DRBurn>(recorder));
    BurnProgressSheet *sheet = burner()->burnProgressSheet();
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    // The device field joins the two names given to the device with a space.
    QCOMPARE(sheet->mDeviceNameField->text(), QStringLiteral("NOBODY CD-RW"));
    QCOMPARE(sheet->mBurnStepField->text(), QStringLiteral("Preparing to burn."));
    // Indeterminate until cdrdao says how much it writes.
    QCOMPARE(sheet->mBurnProgressIndicator->maximum(), 0);
    QVERIFY(!burner()->burnJob()->layout().has_value());

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    // Once the failure sheet shows, the progress sheet is gone or hidden. The reason is cdrdao's
    // last line, which names the device path.
    QVERIFY(!burner()->burnProgressSheet() || !burner()->burnProgressSheet()->isVisible());
    QVERIFY(burner()->burnFailedSheet());
    QVERIFY(burner()->burnFailedSheet()->isVisible());
    QCOMPARE(burner()->burnFailedReason(), QStringLiteral("ERROR: Cannot setup device %1.").arg(noRecorder));
    burner()->burnFailedOK();
    QTRY_VERIFY(!burner()->burnFailedSheet());
    QVERIFY(!burner()->isBurning());
}

void TestKestrinBurner::stopShowsCancellingThenTheFailureSheet()
{
    auto recorder = std::make_shared<LibburnDevice>(
        QStringLiteral("/dev/kestrin-no-such-recorder"), QStringLiteral("NOBODY"), QStringLiteral("CD-RW"));
    QSignalSpy finished(burner(), &KestrinBurner::burnFinished);

    burner()->burnTheCD(std::make_shared<DRBurn>(recorder));
    BurnProgressSheet *sheet = burner()->burnProgressSheet();
    QVERIFY(sheet);
    // Stop is clicked at once, before cdrdao fails on its own. The sheet turns to "Cancelling
    // burn." with an indeterminate bar and Stop disabled.
    sheet->mStopButton->click();
    QCOMPARE(sheet->mBurnStepField->text(), QStringLiteral("Cancelling burn."));
    QCOMPARE(sheet->mBurnProgressIndicator->maximum(), 0);
    QVERIFY(!sheet->mStopButton->isEnabled());

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    // The stopped burn still ends as a failure, with a non-empty reason on the failure sheet.
    QVERIFY(!finished.first().at(0).value<JobResult>().succeeded());
    QVERIFY(burner()->burnFailedSheet());
    QVERIFY(!burner()->burnFailedReason().isEmpty());
}

// Registers the recorder only until the sheet's scan has selected it and shows exactly its speeds,
// waiting up to 30 s. The recorder is unregistered in both cases before returning, and the result
// is null on timeout.
DRBurnSetupPanel *TestKestrinBurner::setupWith(const std::shared_ptr<TestDoubleRecorder> &recorder)
{
    DRDevice::addRecorder(recorder);
    mApp->window->mBurnAction->trigger();
    DRBurnSetupPanel *setup = burner()->setupPanel();
    const bool ready = setup
        && QTest::qWaitFor(
            [&] {
                return !setup->isScanning() && setup->selectedDevice() == recorder
                    && setup->speeds() == recorder->speeds;
            },
            30000);
    DRDevice::removeRecorder(recorder);
    return ready ? setup : nullptr;
}

// The recorder's own speeds and Maximum, the remembered choices, and no
// "leave open" for a Video CD, which closes the disc. What is chosen reaches
// the burn and is remembered; the appendable choice of data discs is kept.
void TestKestrinBurner::burnSetupOffersTheBurnOptions_testDoubleRecorder()
{
    // The remembered choices are 4000 kB/s, a test burn, no eject and appendable; the sheet must
    // show or adjust each of them.
    UserDefaults::setValues({ { DRBurnOptionsSpeed, 4000 }, { DRBurnOptionsTest, true }, { DRBurnOptionsEject, false },
        { DRBurnOptionsAppendable, true } });
    auto recorder = std::make_shared<TestDoubleRecorder>(QStringLiteral("stand-in"));
    recorder->speeds = { 8467, 7056, 4234, 2822, 1411 };
    DRBurnSetupPanel *setup = setupWith(recorder);
    QVERIFY(setup);
    // The list holds Maximum plus the recorder's five speeds.
    QCOMPARE(setup->mSpeedBox->count(), 6);
    QCOMPARE(setup->mSpeedBox->itemText(0), QStringLiteral("Maximum"));
    QCOMPARE(setup->mSpeedBox->itemText(1), QStringLiteral("48× (8467 kB/s)"));
    // The remembered 4000 kB/s is not offered: the fastest below it is.
    QCOMPARE(setup->mSpeedBox->currentData().toInt(), 2822);
    QVERIFY(setup->mTestBox->isChecked());
    QVERIFY(!setup->mEjectBox->isChecked());
    // A Video CD closes the disc, so the appendable box is disabled and unchecked, with
    // VCDBurner's refusal as its tooltip.
    QVERIFY(!setup->mAppendableBox->isEnabled());
    QVERIFY(!setup->mAppendableBox->isChecked());
    QCOMPARE(setup->mAppendableBox->toolTip(), VCDBurner::appendableRefusal());

    // New choices: the slowest speed, no test and eject. accept() must carry them into the DRBurn
    // and store them.
    setup->mSpeedBox->setCurrentIndex(setup->mSpeedBox->findData(1411));
    setup->mTestBox->setChecked(false);
    setup->mEjectBox->setChecked(true);
    QSignalSpy finished(burner(), &KestrinBurner::burnFinished);
    setup->accept();
    QVERIFY(burner()->isBurning());
    const std::shared_ptr<DRBurn> burn = burner()->burnJob()->burnObject();
    QCOMPARE(burn->requestedSpeed(), 1411);
    QVERIFY(!burn->isTest());
    QVERIFY(burn->ejectsWhenDone());
    QVERIFY(!burn->appendable());
    QCOMPARE(UserDefaults::value(DRBurnOptionsSpeed).toInt(), 1411);
    QVERIFY(!UserDefaults::value(DRBurnOptionsTest).toBool());
    QVERIFY(UserDefaults::value(DRBurnOptionsEject).toBool());
    // The remembered appendable choice for data discs stays true, untouched by the disabled box.
    QVERIFY(DRBurn::storedAppendableOption());
    // cdrdao takes the options and then finds no such recorder.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    // The burn fails at cdrdao's device setup; only the start of the reason is compared.
    QVERIFY(burner()->burnFailedReason().startsWith(QLatin1String("ERROR: Cannot setup device")));
}

void TestKestrinBurner::aTestBurnSaysSoOnItsSheet_testDoubleRecorder()
{
    // A remembered speed of 0 shows as Maximum. A remembered test burn titles the progress sheet
    // "Test Burn" and shows its notice.
    UserDefaults::setValues({ { DRBurnOptionsSpeed, 0 }, { DRBurnOptionsTest, true } });
    auto recorder = std::make_shared<TestDoubleRecorder>(QStringLiteral("stand-in"));
    DRBurnSetupPanel *setup = setupWith(recorder);
    QVERIFY(setup);
    QCOMPARE(setup->mSpeedBox->currentText(), QStringLiteral("Maximum"));
    QSignalSpy finished(burner(), &KestrinBurner::burnFinished);
    setup->accept();
    BurnProgressSheet *sheet = burner()->burnProgressSheet();
    QVERIFY(sheet && sheet->isVisible());
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Test Burn"));
    QVERIFY(sheet->mTestNotice->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
}

QTEST_MAIN(TestKestrinBurner)
#include "tst_kestrinburner.moc"
