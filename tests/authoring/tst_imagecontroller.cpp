/*
 * Drives ImageController's Build Image command and checks which message or progress sheet it
 * shows, the ImageReport it emits through imageFinished and whether it asks for a burn. Each test
 * builds a TestProject, copies fixture MPEG files in as converted movies, and starts imaging
 * either alone or as part of the chain that ends in a burn. Kestrin.invalidimages is checked
 * afterwards: absent after a refused start or a success, present after a stop or a failure.
 */
#include "authoring/ui/ImageController.h"
#include "authoring/ui/ImageProgressSheet.h"
#include "common/Fixtures.h"
#include "common/TestProject.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

const QString kRoot = QStringLiteral("Movies");
const QString kA = QStringLiteral("/films/A.mov");
const QString kB = QStringLiteral("/films/B.mov");

} // namespace

// Drives the Build Image command on a real window offscreen, as a person
// would, with real vcdxbuild runs.
class TestImageController : public QObject
{
    Q_OBJECT

    QWidget *mWindow = nullptr;

    // Waits up to a minute for imageFinished and returns the ImageReport it carried; a timeout
    // ends the whole run through qFatal rather than failing one test.
    ImageReport waitForEnd(ImageController &controller)
    {
        QSignalSpy finished(&controller, &ImageController::imageFinished);
        if (!finished.wait(60000))
            qFatal("the image build did not end");
        return finished.first().first().value<ImageReport>();
    }

    // Gives the controller's message sheet only when it is visible and has the given object name,
    // so a hidden or different sheet reads as null.
    QMessageBox *messageSheet(ImageController &controller, const char *name)
    {
        QMessageBox *sheet = controller.messageSheet();
        return sheet && sheet->isVisible() && sheet->objectName() == QLatin1String(name) ? sheet : nullptr;
    }

private slots:
    // Every test here that builds needs the NTSC Video CD fixture; an empty path stops the run
    // before any of them.
    void initTestCase() { QVERIFY(!Fixtures::ntscVcdMpg().isEmpty()); }

    // Each test gets a fresh shown parent window for the controller's sheets, deleted in cleanup
    // after the test's stack-held controller is gone.
    void init()
    {
        mWindow = new QWidget;
        mWindow->show();
    }

    void cleanup() { delete mWindow; }

    void unconvertedMoviesShowTheCantImageSheet()
    {
        TestProject project(TestProject::group(kRoot, { kA, kB }));
        // Only A has a converted file, so the start is refused.
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("A.mpg")));
        ImageController controller(mWindow, &project.tree(), &project.settings());
        controller.startImage();
        QVERIFY(messageSheet(controller, "mCantImageSheet"));
        QVERIFY(!controller.isImaging());
        QVERIFY(!controller.imageProgressSheet());
        // Nothing was thrown away.
        QVERIFY(!QFile::exists(project.file(QStringLiteral("Kestrin.invalidimages"))));
    }

    void noMoviesShowTheNoMoviesSheet()
    {
        TestProject project(TestProject::group(kRoot, {}));
        ImageController controller(mWindow, &project.tree(), &project.settings());
        controller.startImage();
        QVERIFY(messageSheet(controller, "mNoMoviesImageSheet"));
        QVERIFY(!controller.isImaging());
    }

    void buildImageShowsProgressAndBurnsOnlyInTheChain_data()
    {
        QTest::addColumn<bool>("chain");
        QTest::newRow("Build Image") << false;
        QTest::newRow("convert, image and burn") << true;
    }

    void buildImageShowsProgressAndBurnsOnlyInTheChain()
    {
        QFETCH(bool, chain);
        TestProject project(TestProject::group(kRoot, { kA }));
        project.setFormatVCD(true);
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("A.mpg")));
        ImageController controller(mWindow, &project.tree(), &project.settings());
        QSignalSpy burn(&controller, &ImageController::burnRequested);
        // Both entry points show the same progress sheet; only the chain requests a burn
        // afterwards.
        chain ? controller.startImageInChain() : controller.startImage();

        ImageProgressSheet *sheet = controller.imageProgressSheet();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->mImagePathnameField->text(), project.file(QStringLiteral("Kestrin_xx.img")));
        QVERIFY(waitForEnd(controller).succeeded());
        // The progress sheet closes some time after the report, hence the wait.
        QVERIFY(QTest::qWaitFor([&] { return !controller.imageProgressSheet(); }));
        QVERIFY(!controller.messageSheet());
        QVERIFY(!QFile::exists(project.file(QStringLiteral("Kestrin.invalidimages"))));
        // A short wait lets a queued burnRequested arrive before it is counted.
        QTest::qWait(50);
        QCOMPARE(burn.size(), chain ? 1 : 0);
    }

    void stopInTheChainStartsNoBurn()
    {
        // Four entries and extra fixture copies give the build more to do, so Escape comes while
        // it still runs.
        TestProject project(TestProject::group(kRoot, { kA, kA, kA, kA }));
        project.setFormatVCD(true);
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("A.mpg")));
        for (const char *copy : { "a2.mpg", "a3.mpg", "a4.mpg" })
            QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QString::fromLatin1(copy)));
        ImageController controller(mWindow, &project.tree(), &project.settings());
        QSignalSpy burn(&controller, &ImageController::burnRequested);
        controller.startImageInChain();
        QVERIFY(controller.imageProgressSheet());
        // Escape on the sheet is Stop.
        QTest::keyClick(controller.imageProgressSheet(), Qt::Key_Escape);
        QCOMPARE(waitForEnd(controller).outcome, ImageReport::Outcome::Stopped);
        QTest::qWait(50);
        QCOMPARE(burn.size(), 0);
        QVERIFY(!controller.messageSheet());
        QVERIFY(QFile::exists(project.file(QStringLiteral("Kestrin.invalidimages"))));
    }

    // A stray MPEG file lets the build start; vcdxbuild then misses B.mpg.
    void failedBuildShowsWhatVcdxbuildSaid()
    {
        TestProject project(TestProject::group(kRoot, { kA, kB }));
        project.setFormatVCD(true);
        QVERIFY(project.addFile(Fixtures::ntscVcdMpg(), QStringLiteral("A.mpg")));
        // Converted, as far as the readiness check can tell, but no MPEG.
        QFile notMpeg(project.file(QStringLiteral("B.mpg")));
        QVERIFY(notMpeg.open(QIODevice::WriteOnly));
        // Fifty thousand bytes of 'x' count as a converted file to the readiness check but are not
        // MPEG.
        notMpeg.write(QByteArray(50000, 'x'));
        notMpeg.close();
        ImageController controller(mWindow, &project.tree(), &project.settings());
        QSignalSpy burn(&controller, &ImageController::burnRequested);
        controller.startImageInChain();
        QCOMPARE(waitForEnd(controller).outcome, ImageReport::Outcome::Failed);
        // The failure sheet's informative text carries vcdxbuild's own message about the invalid
        // stream.
        QMessageBox *sheet = messageSheet(controller, "mImageFailedSheet");
        QVERIFY(sheet);
        QVERIFY2(sheet->informativeText().contains(QStringLiteral("input mpeg stream has been deemed invalid")),
            qPrintable(sheet->informativeText()));
        QTest::qWait(50);
        QCOMPARE(burn.size(), 0);
        QVERIFY(QFile::exists(project.file(QStringLiteral("Kestrin.invalidimages"))));
    }
};

// Uses the full application main, since the controller shows widgets.
QTEST_MAIN(TestImageController)
#include "tst_imagecontroller.moc"
