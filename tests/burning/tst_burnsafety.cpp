#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MyController.h"
#include "burning/BurnJob.h"
#include "burning/ui/BurnProgressSheet.h"
#include "burning/ui/KestrinBurner.h"
#include "common/DamagedImage.h"
#include "common/StandInProgram.h"
#include "common/VcdxbuildImage.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DiscJob.h"
#include "platform/discrecording/LibburnDevice.h"
#include "platform/discrecording/ui/DRBurnProgressPanel.h"
#include "settings/SettingsModel.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

std::shared_ptr<DRBurn> standInRecorderBurn()
{
    return std::make_shared<DRBurn>(std::make_shared<LibburnDevice>(
        QStringLiteral("/dev/kestrin-stand-in-recorder"), QStringLiteral("STAND-IN"), QStringLiteral("CD-RW")));
}

} // namespace

// A running burn ends only on purpose. No recorder exists here, so cdrdao is
// a stand-in (a test double) that writes until released; the layer's burn
// writes a real disc image file.
class TestBurnSafety : public QObject
{
    Q_OBJECT

    std::unique_ptr<KestrinApp> mApp;
    QTemporaryDir mImageFolder;

    // The returned pointer is owned by mApp, so it is valid only between init and cleanup.
    KestrinBurner *burner() const { return mApp->burner.get(); }

private slots:
    void initTestCase() { QVERIFY(!VcdxbuildImage::build(mImageFolder.path(), 2).isEmpty()); }

    // A new app for each test keeps windows, alerts and burns from leaking from one test into the
    // next.
    void init()
    {
        mApp = std::make_unique<KestrinApp>();
        mApp->window->show();
        mApp->settings->setProjectFolder(mImageFolder.path());
    }

    void cleanup() { mApp.reset(); }

    void escapeAndCloseDoNotStopACdrdaoBurn()
    {
        StandInProgram cdrdao(QStringLiteral("cdrdao"), StandInProgram::cdrdaoWriteBody());
        QSignalSpy finished(burner(), &KestrinBurner::burnFinished);
        burner()->burnTheCD(standInRecorderBurn());
        BurnProgressSheet *sheet = burner()->burnProgressSheet();
        QVERIFY(sheet && sheet->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(cdrdao.started(), 30000);

        // Both Escape and close are ignored while cdrdao writes: the sheet stays visible, Stop
        // stays enabled and the burner is still writing.
        QTest::keyClick(sheet, Qt::Key_Escape);
        sheet->close();
        QVERIFY(sheet->isVisible());
        QVERIFY(sheet->mStopButton->isEnabled());
        QVERIFY(burner()->isWriting());

        cdrdao.release();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        const JobResult result = finished.first().at(0).value<JobResult>();
        QVERIFY2(result.succeeded(), qPrintable(result.reason));
        QCOMPARE(cdrdao.log(), QString());
    }

    void escapeDoesNotStopTheLayersBurn()
    {
        QTemporaryDir output;
        auto burn = std::make_shared<DRBurn>(DRDevice::discImageFileDevice());
        burn->setImageFile(output.filePath(QStringLiteral("disc.bin")));
        burner()->burnTheCD(burn);
        DRBurnProgressPanel *panel = burner()->burnProgressPanel();
        QVERIFY(panel && panel->isVisible());
        // The image file burn can end before Escape is pressed, so the sheet only has to resist
        // Escape while it is still running.
        const bool runningWhenPressed = !panel->isFinished();
        QTest::keyClick(panel, Qt::Key_Escape);
        panel->close();
        if (runningWhenPressed) {
            QVERIFY(panel->isVisible());
            QVERIFY(panel->findChild<QPushButton *>()->isEnabled());
        }
        QTRY_VERIFY_WITH_TIMEOUT(panel->isFinished(), 60000);
        QVERIFY2(panel->job()->result().succeeded(), qPrintable(panel->job()->result().reason));
        // Once it has ended, Escape closes it.
        QSignalSpy finished(burner(), &KestrinBurner::burnFinished);
        QTest::keyClick(panel, Qt::Key_Escape);
        // Once the burn has ended, Escape ends it at once, with exactly one burnFinished and
        // nothing to wait for.
        QCOMPARE(finished.size(), 1);
    }

    void quitDuringABurnAsksFirst_data()
    {
        QTest::addColumn<bool>("byClosingTheWindow");
        QTest::newRow("Quit") << false;
        QTest::newRow("closing the window") << true;
    }

    void quitDuringABurnAsksFirst()
    {
        QFETCH(bool, byClosingTheWindow);
        StandInProgram cdrdao(QStringLiteral("cdrdao"), StandInProgram::cdrdaoWriteBody(1));
        MyController *controller = mApp->controller.get();
        QSignalSpy quit(controller, &MyController::quitRequested);
        QSignalSpy finished(burner(), &KestrinBurner::burnFinished);
        burner()->burnTheCD(standInRecorderBurn());
        QTRY_VERIFY_WITH_TIMEOUT(cdrdao.started(), 30000);
        // Quit and closing the window must both lead to the same alert, so each row repeats the
        // steps through this one lambda.
        const auto askToQuit = [&] {
            if (byClosingTheWindow)
                mApp->window->close();
            else
                mApp->window->mQuitAction->trigger();
        };

        askToQuit();
        QMessageBox *alert = controller->quitDuringBurnAlert();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->text(), QStringLiteral("A disc is being written…"));
        // While the alert is open, quitRequested has not been emitted.
        QCOMPARE(quit.size(), 0);
        alert->button(QMessageBox::Cancel)->click(); // Keep Burning
        QTRY_VERIFY(!controller->quitDuringBurnAlert());
        QCOMPARE(quit.size(), 0);
        QVERIFY(burner()->isWriting());
        QVERIFY(cdrdao.running());

        askToQuit();
        alert = controller->quitDuringBurnAlert();
        QVERIFY(alert && alert->isVisible());
        // The stop button is looked up by its destructive role, and if several had that role the
        // loop would keep the last one.
        QAbstractButton *stopAndQuit = nullptr;
        for (QAbstractButton *button : alert->buttons())
            if (alert->buttonRole(button) == QMessageBox::DestructiveRole)
                stopAndQuit = button;
        QVERIFY(stopAndQuit);
        stopAndQuit->click();
        // The burn is stopped the clean way and the quit waits for its end.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QTRY_COMPARE(quit.size(), 1);
        QCOMPARE(cdrdao.log(), QStringLiteral("QUIT\n"));
    }

    // A cdrdao that takes 8 s to abort is left to finish: no SIGTERM, no
    // SIGKILL, and its own last word is the burn's outcome.
    void cdrdaoHasTimeToAbort()
    {
        StandInProgram cdrdao(QStringLiteral("cdrdao"), StandInProgram::cdrdaoWriteBody(8));
        BurnJob job(mImageFolder.path(), standInRecorderBurn(), true);
        QCOMPARE(job.engine(), BurnEngine::Cdrdao);
        QSignalSpy finished(&job, &BurnJob::finished);
        job.start();
        QTRY_VERIFY_WITH_TIMEOUT(cdrdao.started(), 30000);
        job.stop();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 120000);
        const JobResult result = job.result();
        QCOMPARE(result.outcome, JobResult::Outcome::Stopped);
        // The Stopped outcome carries cdrdao's own abort line as its reason.
        QCOMPARE(result.reason, QStringLiteral("ERROR: Writing aborted by the user."));
        QCOMPARE(cdrdao.log(), QStringLiteral("QUIT\n"));
    }

    // DamagedImage supplies the rows, one kind of damage each, in the damage column.
    void burnRefusesAnImageThatIsNotWhole_data() { DamagedImage::addRows(); }

    void burnRefusesAnImageThatIsNotWhole()
    {
        QFETCH(QString, damage);
        QTemporaryDir project;
        QVERIFY(DamagedImage::build(project.path(), damage));
        mApp->settings->setProjectFolder(project.path());

        mApp->window->mBurnAction->trigger();
        QVERIFY(burner()->cantBurnSheet() && burner()->cantBurnSheet()->isVisible());
        QVERIFY2(burner()->cantBurnSheet()->informativeText().contains(QStringLiteral("Build the image again")),
            qPrintable(burner()->cantBurnSheet()->informativeText()));
        // The refusal comes before any setup, so the setup panel is never created.
        QVERIFY(!burner()->setupPanel());
    }
};

QTEST_MAIN(TestBurnSafety)
#include "tst_burnsafety.moc"
