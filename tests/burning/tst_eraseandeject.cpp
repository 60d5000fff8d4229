/*
 * Drives the window's Erase and Eject Disc commands against test double recorders, in a full
 * application that init makes anew for each test. A recorder reaches the erase sheet by being
 * registered with DRDevice. It reaches the eject command through the burner's recorder source.
 * Each test then reads the recorder's counters (erases, erasedQuickly, ejected) and the sheets
 * that the eraser and burner open. A recorder registered in a test is released and unregistered in
 * cleanup before the application is destroyed.
 */
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MyController.h"
#include "burning/ui/KestrinBurner.h"
#include "burning/ui/eraser.h"
#include "common/TestDoubleRecorder.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DRErase.h"
#include "platform/discrecording/ui/DREraseProgressPanel.h"
#include "platform/discrecording/ui/DREraseSetupPanel.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

// Erasing a rewritable disc and ejecting the recorders' discs.
class TestEraseAndEject : public QObject
{
    Q_OBJECT

    std::unique_ptr<KestrinApp> mApp;
    // The recorder a test registered, if any; cleanup releases and unregisters it.
    std::shared_ptr<TestDoubleRecorder> mRecorder;

    // The Erase command up to its setup sheet, with the stand-in recorder
    // chosen once the scan for recorders has ended.
    DREraseSetupPanel *eraseSetup()
    {
        mApp->window->mEraseAction->trigger();
        DREraseSetupPanel *panel = mApp->discEraser->eraseSetupPanel();
        // Waits up to 30 s for the panel's recorder scan to end. Returns null when there is no
        // panel, when the scan does not end, or when the scan chose another recorder, so the
        // caller's QVERIFY fails.
        if (panel && !QTest::qWaitFor([panel] { return !panel->isScanning(); }, 30000))
            return nullptr;
        return panel && panel->selectedDevice() == mRecorder ? panel : nullptr;
    }

private slots:
    void init()
    {
        mApp = std::make_unique<KestrinApp>();
        mApp->window->show();
    }
    void cleanup()
    {
        if (mRecorder) {
            // Setting release first lets an erase the recorder is still holding run to its end
            // before the recorder is unregistered and the application destroyed.
            mRecorder->release = true;
            DRDevice::removeRecorder(mRecorder);
        }
        mApp.reset();
        mRecorder.reset();
    }

    // Before anything starts, a disc that cannot be erased is refused with
    // the recorder's reason; the erase itself is never begun.
    void aBlankDiscIsRefusedBeforeAnythingStarts_testDoubleRecorder()
    {
        mRecorder = std::make_shared<TestDoubleRecorder>(QStringLiteral("stand-in"));
        // The refusal text must come back word for word on the refused sheet.
        mRecorder->eraseRefusal = QStringLiteral("The disc in the recorder stand-in is blank already: there is "
                                                 "nothing to erase.");
        DRDevice::addRecorder(mRecorder);
        DREraseSetupPanel *panel = eraseSetup();
        QVERIFY(panel);
        panel->accept();
        eraser *discEraser = mApp->discEraser.get();
        // The refusal arrives after accept() returns, so the test waits for the sheet. No progress
        // panel and an erase count of zero show the erase never began.
        QTRY_VERIFY_WITH_TIMEOUT(discEraser->eraseRefusedSheet(), 10000);
        QVERIFY(discEraser->eraseRefusedSheet()->isVisible());
        QCOMPARE(discEraser->eraseRefusedSheet()->informativeText(), mRecorder->eraseRefusal);
        QVERIFY(!discEraser->eraseProgressPanel());
        QCOMPARE(mRecorder->erases.load(), 0);
    }

    // Complete erase reaches the recorder as such; the sheet's Stop is
    // greyed with its reason, and closing the sheet does not stop it.
    void aCompleteEraseRunsToItsEnd_testDoubleRecorder()
    {
        mRecorder = std::make_shared<TestDoubleRecorder>(QStringLiteral("stand-in"));
        DRDevice::addRecorder(mRecorder);
        DREraseSetupPanel *panel = eraseSetup();
        QVERIFY(panel);
        // Quick is the default. Clicking Complete must reach the recorder as a non-quick erase,
        // which erasedQuickly staying 0 confirms.
        QVERIFY(panel->mQuickButton->isChecked());
        panel->mCompleteButton->click();
        panel->accept();
        eraser *discEraser = mApp->discEraser.get();
        // The recorder counts the erase when it starts and holds it until release is set, so the
        // sheet can be inspected mid-erase.
        QTRY_VERIFY_WITH_TIMEOUT(mRecorder->erases.load() == 1, 10000);
        DREraseProgressPanel *progress = discEraser->eraseProgressPanel();
        QVERIFY(progress && progress->isVisible());
        QCOMPARE(mRecorder->erasedQuickly.load(), 0);
        QPushButton *stop = progress->findChild<QPushButton *>();
        QVERIFY(!stop->isEnabled());
        QVERIFY(!stop->toolTip().isEmpty());
        // Rejecting the sheet during the erase leaves it visible and the erase unfinished.
        progress->reject();
        QVERIFY(progress->isVisible());
        QVERIFY(!progress->isFinished());

        // Once released, the erase ends, Stop is enabled again and the outcome reads "erased".
        mRecorder->release = true;
        QTRY_VERIFY_WITH_TIMEOUT(progress->isFinished(), 10000);
        QVERIFY(stop->isEnabled());
        QCOMPARE(progress->outcomeText(), QStringLiteral("erased"));
    }

    // A recorder that could not let go of its disc says where it is in use.
    void anEjectFailureIsShown_testDoubleRecorder()
    {
        auto recorder = std::make_shared<TestDoubleRecorder>(QStringLiteral("stand-in"));
        recorder->ejectFailure = QStringLiteral("The disc in /dev/sr9 is in use at /media/ada/HOLIDAY.");
        KestrinBurner *burner = mApp->burner.get();
        // The recorder goes to the burner directly instead of being registered. The lambda's copy
        // of the shared pointer keeps it alive as long as the source is held.
        burner->setRecorderSource([=] { return QList<std::shared_ptr<DRDevice>> { recorder }; });
        QSignalSpy ejected(burner, &KestrinBurner::ejectFinished);
        mApp->window->mEjectDiscAction->trigger();
        QVERIFY(ejected.wait(10000));
        QVERIFY(burner->ejectFailedSheet());
        QVERIFY(burner->ejectFailedSheet()->isVisible());
        // Only the mount point from the recorder's message is checked in the sheet's text.
        QVERIFY(burner->ejectFailedSheet()->informativeText().contains(QLatin1String("/media/ada/HOLIDAY")));
    }

    void cancelledEraseSetupClearsIgnoreInsert()
    {
        eraser *discEraser = mApp->discEraser.get();
        mApp->window->mEraseAction->trigger();
        DREraseSetupPanel *panel = discEraser->eraseSetupPanel();
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        // Opening the erase setup sets the controller's ignoreInsert. Rejecting the setup must
        // clear it and leave neither panel behind.
        QVERIFY(mApp->controller->ignoreInsert());

        panel->reject();
        QVERIFY(!mApp->controller->ignoreInsert());
        QVERIFY(!discEraser->eraseSetupPanel());
        QVERIFY(!discEraser->eraseProgressPanel());
    }

    void eraseOffersNoDiscImageRecorder()
    {
        eraser *discEraser = mApp->discEraser.get();
        // The image-file device gets no erase setup panel, while a physical recorder does.
        QVERIFY(!discEraser->setupPanel(nullptr, DRDevice::discImageFileDevice().get()));
        TestDoubleRecorder physical(QStringLiteral("recorder"));
        QVERIFY(discEraser->setupPanel(nullptr, &physical));
    }

    void ejectAsksEveryRecorder_testDoubleRecorders()
    {
        auto first = std::make_shared<TestDoubleRecorder>(QStringLiteral("first"));
        auto second = std::make_shared<TestDoubleRecorder>(QStringLiteral("second"));
        KestrinBurner *burner = mApp->burner.get();
        // Both recorders come from the source; one Eject Disc command must eject each exactly
        // once.
        burner->setRecorderSource([=] { return QList<std::shared_ptr<DRDevice>> { first, second }; });
        QSignalSpy ejected(burner, &KestrinBurner::ejectFinished);

        mApp->window->mEjectDiscAction->trigger();
        QVERIFY(ejected.wait(10000));
        QCOMPARE(first->ejected.load(), 1);
        QCOMPARE(second->ejected.load(), 1);
    }
};

QTEST_MAIN(TestEraseAndEject)
#include "tst_eraseandeject.moc"
