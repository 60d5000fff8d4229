/*
 * Drives the disc recording progress and setup panels as a user would: each is begun as a sheet
 * over a freshly shown main window, and the tests check what the panels report back. Burns go to
 * the disc image file recorder, writing into a temporary folder, and are fed by a
 * NumberedSectorProducer whose layout and refusals each test sets. The tests find buttons by their
 * text or through the panel's button box and click them. Then they check the delegate calls, the
 * dialog result and the files left behind. init shows a new window before every test and cleanup
 * deletes it afterwards.
 */
#include "common/NumberedSectorProducer.h"

#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DRErase.h"
#include "platform/discrecording/DiscJob.h"
#include "platform/discrecording/ui/DRBurnProgressPanel.h"
#include "platform/discrecording/ui/DRBurnSetupPanel.h"
#include "platform/discrecording/ui/DREraseProgressPanel.h"
#include "platform/discrecording/ui/DREraseSetupPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Searches every descendant push button, not only direct children, and returns the first whose
// text matches exactly, or null when none does. Callers that click the result without checking
// need the panel to have such a button.
QPushButton* buttonWithText(QWidget* panel, const QString& text)
{
    for (QPushButton* button : panel->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

QPushButton* okButton(QWidget* panel)
{
    // Precondition: the panel holds a QDialogButtonBox with an Ok button. The first box findChild
    // reaches is the one used.
    return panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// Records each panel it is told has finished, so a test can check the delegate was called once and
// with which panel.
struct BurnDelegate : DRBurnProgressPanelDelegate {
    QList<DRBurnProgressPanel*> finished;
    void burnProgressPanelDidFinish(DRBurnProgressPanel* panel) override { finished.append(panel); }
};

// Serves as both the erase progress delegate, which records each finished erase, and the setup
// delegate, which decides which recorders the setup sheet lists.
struct EraseDelegate : DREraseProgressPanelDelegate, DRSetupPanelDelegate {
    QList<DRErase*> finished;
    // When false, setupPanel refuses any device that writes an image file, which leaves the disc
    // image recorder out of the list.
    bool offerDiscImageFile = true;
    bool eraseProgressPanel(DREraseProgressPanel*, DRErase* erase) override
    {
        finished.append(erase);
        return true;
    }
    bool setupPanel(DRSetupPanel*, DRDevice* device) override
    {
        return offerDiscImageFile || !device->writesImageFile();
    }
};
}

class TestDiscPanels : public QObject {
    Q_OBJECT

    QMainWindow* mWindow = nullptr;
    // Holds the image files of every test and is removed together with the test object, so the
    // tests use distinct file names.
    QTemporaryDir mDir;

    // Makes a burn to the disc image file recorder that writes to name inside the temporary
    // folder. The tests then look for a .bin file beside the .cue name they gave.
    std::shared_ptr<DRBurn> imageBurn(const QString& name)
    {
        auto burn = std::make_shared<DRBurn>(DRDevice::discImageFileDevice());
        burn->setImageFile(mDir.filePath(name));
        return burn;
    }

private slots:
    // Runs before every test. The panels are begun as sheets on this shown window, and the tests
    // check that they become its window-modal children.
    void init()
    {
        mWindow = new QMainWindow;
        mWindow->resize(640, 480);
        mWindow->show();
    }

    void cleanup() { delete mWindow; }

    void aBurnThatCannotBePreparedShowsWhyAndThenCallsTheDelegate()
    {
        auto producer = std::make_shared<NumberedSectorProducer>();
        // Makes the producer refuse to prepare track 1, the only track in the layout below, so the
        // burn fails before any image is written.
        producer->refusePreparingTrack = 1;
        BurnDelegate delegate;
        DRBurnProgressPanel* panel = DRBurnProgressPanel::progressPanel();
        panel->setDelegate(&delegate);
        panel->beginProgressSheetForBurn(imageBurn(QStringLiteral("refused.cue")),
            NumberedSectorProducer::rawLayout(producer, { { 1, 150, 10 } }), mWindow);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->windowModality(), Qt::WindowModal);
        QCOMPARE(panel->parentWidget(), mWindow);

        // The burn does not finish inside beginProgressSheetForBurn, so QTRY polls, running
        // events, until the panel reports it is finished.
        QTRY_VERIFY(panel->isFinished());
        QVERIFY2(panel->outcomeText().contains(QStringLiteral("Track 1 could not be prepared")),
            qPrintable(panel->outcomeText()));
        QVERIFY(panel->isVisible()); // the failure stays up until the user has read it
        // The delegate hears nothing until the user closes the panel.
        QVERIFY(delegate.finished.isEmpty());

        QPushButton* close = buttonWithText(panel, QStringLiteral("Close"));
        QVERIFY(close);
        close->click();
        QCOMPARE(delegate.finished, QList<DRBurnProgressPanel*> { panel });
        // A failed burn ends the dialog as rejected and leaves no .bin beside the cue name.
        QCOMPARE(panel->result(), QDialog::Rejected);
        QVERIFY(!panel->isVisible());
        QVERIFY(!QFile::exists(mDir.filePath(QStringLiteral("refused.bin"))));
    }

    void theBurnRunsOffTheWindowThreadAndTheWindowFollowsIt()
    {
        auto producer = std::make_shared<NumberedSectorProducer>();
        // Caps each producer call at 64 * 2352 = 150528 bytes, so the two-track burn needs many
        // calls and the progress bar advances in many steps.
        producer->maxBytesPerCall = 64 * 2352;
        BurnDelegate delegate;
        DRBurnProgressPanel* panel = DRBurnProgressPanel::progressPanel();
        panel->setVerboseProgressStatus(true);
        panel->setDelegate(&delegate);
        panel->beginProgressSheetForBurn(imageBurn(QStringLiteral("disc.cue")),
            NumberedSectorProducer::rawLayout(producer, { { 1, 150, 20000 }, { 2, 150, 20000 } }), mWindow);

        // The window's own timers keep firing while the burn runs.
        int ticks = 0;
        QSet<int> barValues;
        QTimer timer;
        // A 1 ms timer on the test's own thread samples the progress bar. More than one tick shows
        // the event loop kept running during the burn.
        connect(&timer, &QTimer::timeout, this, [&] {
            ++ticks;
            barValues.insert(panel->findChild<QProgressBar*>()->value());
        });
        timer.start(1);
        // Allows up to a minute for the larger two-track layout.
        QTRY_VERIFY_WITH_TIMEOUT(panel->isFinished(), 60000);
        QVERIFY2(panel->job()->result().succeeded(), qPrintable(panel->outcomeText()));
        QVERIFY(ticks > 1);
        // A successful burn leaves the bar at its maximum.
        QCOMPARE(panel->findChild<QProgressBar*>()->value(), panel->findChild<QProgressBar*>()->maximum());
        // The producer must never have been called on the thread that runs the window.
        QVERIFY(!producer->callingThreads().contains(QThread::currentThread()));
        QVERIFY(QFile::exists(mDir.filePath(QStringLiteral("disc.bin"))));

        buttonWithText(panel, QStringLiteral("Close"))->click();
        QCOMPARE(delegate.finished.size(), 1);
        // Unlike the failure case, closing after a success accepts the dialog.
        QCOMPARE(panel->result(), QDialog::Accepted);
    }

    void theBurnSetupSheetGivesTheChosenRecorderAndFile()
    {
        // Stores true first, so the final check shows that accepting the sheet keeps the option
        // on.
        DRBurn::storeAppendableOption(true);
        DRBurnSetupPanel* panel = DRBurnSetupPanel::setupPanel();
        QList<int> codes;
        // The callback receives the ended panel and a return code. The test collects the codes to
        // check that it fires once, with 1 for Ok.
        panel->beginSetupSheetForWindow(mWindow, this, [&](DRSetupPanel* ended, int code) {
            QCOMPARE(ended, panel);
            codes.append(code);
        });
        // The sheet scans for recorders; the checks below wait until isScanning turns false.
        QTRY_VERIFY(!panel->isScanning());
        // Only the disc image file recorder is found, so it is selected without any user choice.
        QCOMPARE(panel->findChild<QComboBox*>()->count(), 1);
        QCOMPARE(panel->selectedDevice(), DRDevice::discImageFileDevice());
        QVERIFY(!okButton(panel)->isEnabled()); // no file chosen yet

        const QString file = mDir.filePath(QStringLiteral("chosen.cue"));
        // Choosing a file is what enables Ok.
        panel->setImageFile(file);
        QVERIFY(okButton(panel)->isEnabled());
        okButton(panel)->click();
        QCOMPARE(codes, QList<int> { 1 });

        // Read after the sheet ended with 1, the burn object carries the chosen recorder and file.
        const std::shared_ptr<DRBurn> burn = panel->burnObject();
        QCOMPARE(burn->device(), DRDevice::discImageFileDevice());
        QCOMPARE(burn->imageFile(), file);
        QVERIFY(DRBurn::storedAppendableOption());
        // The test owns the setup panel and deletes it.
        delete panel;
    }

    void withoutAppendableMediaTheOptionIsOffAndStoredSo()
    {
        DRBurn::storeAppendableOption(true);
        DRBurnSetupPanel* panel = DRBurnSetupPanel::setupPanel();
        // With appendable media not selectable, the box is shown unchecked and disabled even
        // though true was stored.
        panel->setCanSelectAppendableMedia(false);
        QList<int> codes;
        panel->beginSetupSheetForWindow(mWindow, this, [&](DRSetupPanel*, int code) { codes.append(code); });
        auto* appendable = panel->findChild<QCheckBox*>();
        QVERIFY(!appendable->isChecked());
        QVERIFY(!appendable->isEnabled());
        panel->setImageFile(mDir.filePath(QStringLiteral("x.iso")));
        okButton(panel)->click();
        QCOMPARE(codes, QList<int> { 1 });
        QVERIFY(!panel->burnObject()->appendable());
        // Accepting the sheet stores the forced false.
        QVERIFY(!DRBurn::storedAppendableOption());
        delete panel;
    }

    void cancellingTheBurnSetupSheetAnswersZero()
    {
        DRBurnSetupPanel* panel = DRBurnSetupPanel::setupPanel();
        QList<int> codes;
        panel->beginSetupSheetForWindow(mWindow, this, [&](DRSetupPanel*, int code) { codes.append(code); });
        // Cancel ends the sheet with 0 rather than 1.
        panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(codes, QList<int> { 0 });
        delete panel;
    }

    void theEraseSetupSheetOffersWhatTheDelegateAllows()
    {
        EraseDelegate delegate;
        // With image files refused, no recorder remains, so the list is empty and Ok stays
        // disabled.
        delegate.offerDiscImageFile = false;
        DREraseSetupPanel* panel = DREraseSetupPanel::setupPanel();
        panel->setDelegate(&delegate);
        panel->beginSetupSheetForWindow(mWindow, this, [](DRSetupPanel*, int) {});
        QTRY_VERIFY(!panel->isScanning());
        QCOMPARE(panel->findChild<QComboBox*>()->count(), 0);
        QVERIFY(!okButton(panel)->isEnabled());
        delete panel;
    }

    void erasingTheDiscImageRecorderSaysThereIsNothingToErase()
    {
        EraseDelegate delegate;
        DREraseSetupPanel* setup = DREraseSetupPanel::setupPanel();
        setup->setDelegate(&delegate);
        QList<int> codes;
        setup->beginSetupSheetForWindow(mWindow, this, [&](DRSetupPanel*, int code) { codes.append(code); });
        // Ok is clicked without waiting for the scan. The default delegate allows the disc image
        // recorder, so the sheet ends with 1.
        okButton(setup)->click();
        QCOMPARE(codes, QList<int> { 1 });

        std::shared_ptr<DRErase> erase = setup->eraseObject();
        DREraseProgressPanel* panel = DREraseProgressPanel::progressPanel();
        panel->setDelegate(&delegate);
        // An erase on the disc image recorder finishes with an outcome saying there is nothing to
        // erase.
        panel->beginProgressSheetForErase(erase, mWindow);
        QTRY_VERIFY(panel->isFinished());
        QVERIFY2(panel->outcomeText().contains(QStringLiteral("nothing to erase")), qPrintable(panel->outcomeText()));
        buttonWithText(panel, QStringLiteral("Close"))->click();
        // The delegate is handed the same erase object that the setup sheet made.
        QCOMPARE(delegate.finished, QList<DRErase*> { erase.get() });
        delete setup;
    }
};

QTEST_MAIN(TestDiscPanels)
#include "tst_discpanels.moc"
