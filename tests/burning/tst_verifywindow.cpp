/*
 * Each test function drives a fresh KestrinApp window through its Burn and Verify Disc commands,
 * against a two-sequence disc image that initTestCase builds once and that every new window opens
 * as its project. burnTo takes a burn through the setup sheet to a chosen .bin file and closes the
 * progress sheet, and verifyOutcome waits for the verify sheet and returns its text. The tests
 * cover a burn with and without reading the disc back, Verify Disc comparing an image either as
 * written or with two bytes altered, and the sheet shown when the project has no disc image.
 * UserDefaults carries the verify choice from one burn to the next.
 */
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "burning/ui/DiscVerifier.h"
#include "burning/ui/KestrinBurner.h"
#include "common/VcdxbuildImage.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DiscJob.h"
#include "platform/discrecording/ui/DRBurnProgressPanel.h"
#include "platform/discrecording/ui/DRBurnSetupPanel.h"
#include "platform/discrecording/ui/DRVerifyProgressPanel.h"
#include "platform/discrecording/ui/DRVerifySetupPanel.h"
#include "platform/plist/UserDefaults.h"
#include "settings/SettingsModel.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Verifying in the window with a real disc image: a burn to the disc image
// recorder with "Verify the disc after writing" reads its disc back under
// the verify sheet, and Verify Disc… compares an image file chosen later.
class TestVerifyWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<KestrinApp> mApp;
    // Holds the image built by initTestCase for every test function, while mApp is remade for each
    // one.
    QTemporaryDir mImageFolder;

    KestrinBurner *burner() const { return mApp->burner.get(); }
    DiscVerifier *verifier() const { return mApp->verifier.get(); }
    void openProject(const QString &folder) { mApp->settings->setProjectFolder(folder); }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aBurnSetToVerifyReadsItsDiscBack();
    void aBurnNotSetToVerifyEndsWithTheBurn();
    void verifyDiscComparesAChosenImage_data();
    void verifyDiscComparesAChosenImage();
    void verifyDiscNeedsADiscImage();

private:
    // Burns the project's image to `bin` through the Burn command, the
    // verify box as asked, and closes the burn's sheet.
    bool burnTo(const QString &bin, bool verify);
    // Waits for the verify sheet's end and answers what it says.
    QString verifyOutcome();
};

void TestVerifyWindow::initTestCase()
{
    // An empty answer means the build failed, and then no test would have an image to burn.
    QVERIFY(!VcdxbuildImage::build(mImageFolder.path(), 2).isEmpty());
}

void TestVerifyWindow::init()
{
    // A new app for each test function, so that sheets and jobs left by one test cannot reach the
    // next; cleanup destroys it.
    mApp = std::make_unique<KestrinApp>();
    mApp->window->show();
    openProject(mImageFolder.path());
}

void TestVerifyWindow::cleanup()
{
    mApp.reset();
}

bool TestVerifyWindow::burnTo(const QString &bin, bool verify)
{
    mApp->window->mBurnAction->trigger();
    DRBurnSetupPanel *setup = burner()->setupPanel();
    // The burn is only sent to a file when the selected device writes image files; with any other
    // device this answers false before anything is accepted.
    if (!setup || !setup->selectedDevice()->writesImageFile())
        return false;
    setup->setImageFile(bin);
    setup->mVerifyBox->setChecked(verify);
    setup->accept();
    DRBurnProgressPanel *panel = burner()->burnProgressPanel();
    // Waits up to a minute for the progress sheet to finish; a missing panel or a timeout both
    // give false.
    if (!panel || !QTest::qWaitFor([panel] { return panel->isFinished(); }, 60000))
        return false;
    // The result is read through the panel's job before reject closes the sheet.
    const bool burned = panel->job()->result().succeeded();
    panel->reject();
    return burned;
}

QString TestVerifyWindow::verifyOutcome()
{
    DRVerifyProgressPanel *panel = verifier()->progressPanel();
    // The sheet must already be open: a finished burn set to verify, or an accepted verify setup,
    // is expected to have put it up before this is called.
    if (!panel || !panel->isVisible() || !QTest::qWaitFor([panel] { return panel->isFinished(); }, 60000))
        return QStringLiteral("no verify sheet ended");
    const QString outcome = panel->outcomeText();
    panel->reject();
    return outcome;
}

void TestVerifyWindow::aBurnSetToVerifyReadsItsDiscBack()
{
    // Starting from a stored "off" makes the unchecked box, and then the remembered "on", depend
    // only on this test.
    UserDefaults::setValue(DRBurnOptionsVerify, false);
    QTemporaryDir output;
    QSignalSpy verified(verifier(), &DiscVerifier::verifyFinished);

    mApp->window->mBurnAction->trigger();
    QVERIFY(burner()->setupPanel());
    QVERIFY(!burner()->setupPanel()->mVerifyBox->isChecked());
    // Opening and cancelling the sheet only checks the box's starting state; the real burn is made
    // next with the box ticked.
    burner()->setupPanel()->reject();
    QVERIFY(burnTo(output.filePath(QStringLiteral("disc.bin")), true));
    QVERIFY(UserDefaults::value(DRBurnOptionsVerify).toBool());

    QVERIFY(verifier()->progressPanel());
    QCOMPARE(verifier()->progressPanel()->objectName(), QStringLiteral("mVerifyProgressPanel"));
    const QString outcome = verifyOutcome();
    // On failure QVERIFY2 prints the sheet's actual text.
    QVERIFY2(outcome.startsWith(QLatin1String("Disc verified: ")), qPrintable(outcome));
    QCOMPARE(verified.size(), 1);
    QVERIFY(verified.first().at(0).value<JobResult>().succeeded());
    // Polled, because the verifier may still count as verifying for a moment after its sheet has
    // ended.
    QTRY_VERIFY(!verifier()->isVerifying());

    // The choice is remembered for the next burn.
    mApp->window->mBurnAction->trigger();
    QVERIFY(burner()->setupPanel());
    QVERIFY(burner()->setupPanel()->mVerifyBox->isChecked());
    QVERIFY(burner()->setupPanel()->burnObject()->verifiesAfterWriting());
}

void TestVerifyWindow::aBurnNotSetToVerifyEndsWithTheBurn()
{
    QTemporaryDir output;
    QSignalSpy finished(burner(), &KestrinBurner::burnFinished);
    QVERIFY(burnTo(output.filePath(QStringLiteral("disc.bin")), false));
    QCOMPARE(finished.size(), 1);
    // Without verify no verify sheet is ever created, and the stored choice stays off.
    QVERIFY(!verifier()->progressPanel());
    QVERIFY(!UserDefaults::value(DRBurnOptionsVerify).toBool());
}

void TestVerifyWindow::verifyDiscComparesAChosenImage_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("as written") << false << "Disc verified: ";
    // Each row pairs whether the image is changed with the start of the text the verify sheet must
    // show.
    QTest::newRow("a byte changed") << true << "The disc differs from the image at ";
}

void TestVerifyWindow::verifyDiscComparesAChosenImage()
{
    QFETCH(bool, changed);
    QFETCH(QString, outcome);

    QTemporaryDir output;
    const QString bin = output.filePath(QStringLiteral("disc.bin"));
    // Burned without verify, so the image is only checked by the Verify Disc command below.
    QVERIFY(burnTo(bin, false));
    if (changed) {
        QFile file(bin);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // In the last track's data: its pregap comes well before.
        QVERIFY(file.seek(file.size() - 10 * 2352 + 1000));
        QVERIFY(file.putChar('\x7f') && file.putChar('\x01'));
    }

    mApp->window->mVerifyDiscAction->trigger();
    DRVerifySetupPanel *setup = verifier()->setupPanel();
    QVERIFY(setup);
    QVERIFY(setup->isVisible());
    QVERIFY(setup->selectedDevice()->writesImageFile());
    // The .cue that the burn wrote beside disc.bin is chosen, and source must echo the same path.
    setup->setImageFile(output.filePath(QStringLiteral("disc.cue")));
    QCOMPARE(setup->source(), output.filePath(QStringLiteral("disc.cue")));
    setup->accept();
    // Accepting the setup sheet is expected to close it and leave only the progress sheet.
    QVERIFY(!verifier()->setupPanel());
    const QString said = verifyOutcome();
    QVERIFY2(said.startsWith(outcome), qPrintable(said));
}

void TestVerifyWindow::verifyDiscNeedsADiscImage()
{
    QTemporaryDir empty;
    // The project now has no disc image, while the chosen file is the valid image from
    // initTestCase, so the refusal must come from the project.
    openProject(empty.path());
    QSignalSpy verified(verifier(), &DiscVerifier::verifyFinished);

    mApp->window->mVerifyDiscAction->trigger();
    DRVerifySetupPanel *setup = verifier()->setupPanel();
    QVERIFY(setup);
    setup->setImageFile(mImageFolder.filePath(QStringLiteral("disc.cue")));
    setup->accept();
    QVERIFY(!verifier()->progressPanel());
    QVERIFY(verifier()->cantVerifySheet());
    QVERIFY(verifier()->cantVerifySheet()->isVisible());
    QVERIFY2(verifier()->cantVerifySheet()->informativeText().startsWith(QLatin1String("There is no disc image")),
        qPrintable(verifier()->cantVerifySheet()->informativeText()));
    verifier()->cantVerifySheet()->accept();
    // Polled, because verifyFinished only comes once the refusal sheet has been accepted.
    QTRY_COMPARE(verified.size(), 1);
    QVERIFY(verified.first().at(0).value<JobResult>().failed());
}

QTEST_MAIN(TestVerifyWindow)
#include "tst_verifywindow.moc"
