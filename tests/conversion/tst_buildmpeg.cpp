/*
 * Tests the BuildMPEG controller by driving its Convert and Convert, Build Image and Burn entry
 * points against a real settings model and media tree, then checking the sheets, signals and files
 * it leaves in a temporary project folder. Before each test, init builds a fresh project folder
 * and movie folder, a shown host window, VCD NTSC settings and an empty tree, and hands the
 * window, settings and tree to a new BuildMPEG. cleanup destroys that BuildMPEG before the window.
 * setMedia fills the tree by writing a property list and loading it back. markStale goes through
 * Preferences, and the conversions run for real, awaited by polling isConverting.
 */
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "authoring/ui/ImageController.h"
#include "burning/ui/KestrinBurner.h"
#include "common/Fixtures.h"
#include "common/VcdInfo.h"
#include "conversion/ui/BuildMPEG.h"
#include "conversion/ui/ConversionFailureSheet.h"
#include "conversion/ui/ConversionProgressSheet.h"
#include "media/MediaTree.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DiscJob.h"
#include "platform/plist/PropertyList.h"
#include "platform/discrecording/ui/DRBurnProgressPanel.h"
#include "platform/discrecording/ui/DRBurnSetupPanel.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

// Upper bound in milliseconds, two minutes, for each poll that waits on a real conversion or burn;
// the QTRY macros return as soon as their condition holds, so a fast run does not wait this long.
constexpr int kConversionTimeoutMs = 120000;

} // namespace

// Drives the Convert command and its sheets offscreen, as a person would.
class TestBuildMPEG : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> mProject;
    // Movies the tests write themselves go here, outside the project folder where the converted
    // .mpg files and the marker appear.
    std::unique_ptr<QTemporaryDir> mMovies;
    // Host window handed to BuildMPEG; init shows it before any test checks that a sheet is
    // visible.
    std::unique_ptr<QWidget> mWindow;
    std::unique_ptr<SettingsModel> mSettings;
    std::unique_ptr<MediaTree> mTree;
    // Declared last, so when the test object is destroyed it goes before the tree, settings and
    // window it was given.
    std::unique_ptr<BuildMPEG> mBuild;

    // Resolves a name inside the current test's project folder, so it is only valid after init has
    // made mProject.
    QString projectFile(const QString &name) const { return mProject->filePath(name); }
    // The tests read the presence of this file as the project's .mpg files still counting as
    // stale.
    bool markerPresent() const { return QFile::exists(projectFile(QStringLiteral("Kestrin.invalidmpegs"))); }

    // Loads into the test's own tree; the two-argument form serves KestrinApp's tree in the window
    // tests.
    void setMedia(const QStringList &movies) { setMedia(mTree.get(), movies); }

    // A failed QVERIFY here returns from this helper only; the calling test goes on, though the
    // failure is already recorded.
    void setMedia(MediaTree *tree, const QStringList &movies)
    {
        // The same Kestrin.tree file is overwritten on each call, so a later call replaces the
        // whole tree rather than adding to it.
        const QString treePath = projectFile(QStringLiteral("Kestrin.tree"));
        QVariantList entries;
        for (const QString &movie : movies)
            entries << movie;
        QVERIFY(PropertyList::writeXmlFile(treePath,
            QVariantMap {
                { QStringLiteral("Group"), QStringLiteral("Disc") }, { QStringLiteral("Entries"), entries } }));
        QVERIFY(tree->loadFromFile(treePath));
    }

    // The name may hold subfolders, as in "one/clip.mov", and mkpath creates them; if the file
    // cannot be opened the path is still returned, with no file behind it.
    QString textFileNamed(const QString &name)
    {
        const QString path = mMovies->filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("just some words\n");
        return path;
    }

    // Builds a Preferences on the test's settings model and calls deleteMPEGs; tests call this
    // before startBuild wherever they later expect the marker or expect a movie with an existing
    // result to be converted again.
    void markStale()
    {
        Preferences preferences(mSettings.get());
        preferences.deleteMPEGs();
    }

    // QTRY processes events between checks, so the conversion's queued work and signals keep
    // running while this waits.
    void waitForTheEnd() { QTRY_VERIFY_WITH_TIMEOUT(!mBuild->isConverting(), kConversionTimeoutMs); }

private slots:
    // Runs before every test function and before every data row, so each row starts with new
    // folders, settings, tree and BuildMPEG.
    void init()
    {
        mProject = std::make_unique<QTemporaryDir>();
        mMovies = std::make_unique<QTemporaryDir>();
        mWindow = std::make_unique<QWidget>();
        mWindow->resize(800, 600);
        mWindow->show();
        mSettings = std::make_unique<SettingsModel>();
        // The project folder is set before BuildMPEG is constructed, so every project file the
        // tests check lies in mProject.
        mSettings->setProjectFolder(mProject->path());
        mSettings->setValue(QStringLiteral("FormatVCD"), 1);
        mSettings->setValue(QStringLiteral("FormatNTSC"), 1);
        // VCD at 1152 kbit/s; emptiedBitRateReadsTheDefaultRate and
        // overflowIsWarnedAboutBeforeConverting overwrite this value.
        mSettings->setValue(QStringLiteral("BitRate"), 1152);
        mSettings->setValue(QStringLiteral("Quality"), 100.0);
        mTree = std::make_unique<MediaTree>();
        mBuild = std::make_unique<BuildMPEG>(mWindow.get(), mSettings.get(), mTree.get());
    }

    // mBuild is reset before mWindow, so BuildMPEG goes before the window it was given; the
    // folders, settings and tree are replaced by the next init.
    void cleanup()
    {
        mBuild.reset();
        mWindow.reset();
    }

    void convertsBehindTheProgressSheet()
    {
        setMedia({ Fixtures::noSoundMp4() });
        markStale();
        // Each spy records the signal's emissions with their arguments; the signal is checked only
        // after startBuild returns.
        QSignalSpy previewStops(mBuild.get(), &BuildMPEG::stopPlaying);
        QSignalSpy chain(mBuild.get(), &BuildMPEG::startImage1);
        mBuild->startBuild();
        // QPointer turns null when the sheet is deleted, which is how the later check sees the
        // sheet close after the conversion.
        QPointer<ConversionProgressSheet> sheet = mBuild->progressSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QCOMPARE(previewStops.size(), 1);
        // The null check comes first because the sheet may already be gone when a short conversion
        // ends between polls.
        QTRY_VERIFY_WITH_TIMEOUT(sheet && sheet->mConvertVideoProgress->value() > 0, kConversionTimeoutMs);
        // The field shows the file name alone, without the fixture's folder.
        QCOMPARE(sheet->mCurrentMovieVideoField->text(), QStringLiteral("nosound.mp4"));
        waitForTheEnd();
        QTRY_VERIFY(!sheet);
        QVERIFY(QFileInfo(projectFile(QStringLiteral("nosound.mpg"))).size() > 0);
        QVERIFY(!markerPresent());
        QVERIFY(!mBuild->failureSheet());
        // A plain Convert does not go on to the image.
        QVERIFY(chain.isEmpty());
    }

    // An emptied bit-rate field converts at the default rate, and reads it
    // from then on, whatever the format.
    void emptiedBitRateReadsTheDefaultRate()
    {
        setMedia({ Fixtures::noSoundMp4() });
        markStale();
        // Zero stands for an emptied bit-rate field.
        mSettings->setValue(QStringLiteral("BitRate"), 0);
        // Records every valueChanged from here on, so it sees what startBuild writes back.
        QSignalSpy shown(mSettings.get(), &SettingsModel::valueChanged);
        mBuild->startBuild();
        QVERIFY(mBuild->isConverting());
        // 2500 even though init chose VCD, whose rate here would be 1152.
        QCOMPARE(mSettings->bitRate(), 2500);
        // Each recorded emission is a list of its arguments, key then value, so contains looks for
        // one emission equal to this pair.
        QVERIFY(shown.contains(QVariantList { QStringLiteral("BitRate"), qlonglong(2500) }));
        waitForTheEnd();
        QVERIFY(QFileInfo(projectFile(QStringLiteral("nosound.mpg"))).size() > 0);
        QCOMPARE(mSettings->bitRate(), 2500);
    }

    void nothingToConvert()
    {
        // clip.mpg is written after the movie, so it is not older than it, and no markStale is
        // called: the movie counts as up to date.
        setMedia({ textFileNamed(QStringLiteral("clip.mov")) });
        QFile mpg(projectFile(QStringLiteral("clip.mpg")));
        QVERIFY(mpg.open(QIODevice::WriteOnly));
        mpg.write("converted");
        mpg.close();
        QSignalSpy chain(mBuild.get(), &BuildMPEG::startImage1);

        mBuild->startBuild();
        QVERIFY(mBuild->messageSheet());
        QVERIFY(mBuild->messageSheet()->isVisible());
        QVERIFY(!mBuild->isConverting());
        // The sheet is cleared only after events are processed, hence the QTRY on the next line.
        mBuild->messageSheet()->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!mBuild->messageSheet());
        QVERIFY(chain.isEmpty());

        // In the chain, imaging follows at once.
        mBuild->startBuild1(false);
        // startBuild1 with nothing to convert goes straight on: no sheet, and startImage1 is
        // emitted once, carrying the same false that was passed in.
        QVERIFY(!mBuild->messageSheet());
        QCOMPARE(chain.size(), 1);
        QCOMPARE(chain.first().first().toBool(), false);
    }

    void stopEndsTheSheetAndKeepsTheMarker()
    {
        // The longer fixture is used so that the conversion is still running when Stop is clicked.
        setMedia({ Fixtures::h264AacMov() });
        markStale();
        mBuild->startBuild();
        QVERIFY(mBuild->progressSheet());
        mBuild->progressSheet()->mStopButton->click();
        // The button is disabled at once, before the conversion has ended.
        QVERIFY(!mBuild->progressSheet()->mStopButton->isEnabled());
        waitForTheEnd();
        QVERIFY(!QFile::exists(projectFile(QStringLiteral("h264_aac.mpg"))));
        QVERIFY(markerPresent());
        // A stop is not a failure, so no failure sheet follows.
        QVERIFY(!mBuild->failureSheet());
    }

    void failuresAreShownWithTheirReasons()
    {
        const QString notAMovie = textFileNamed(QStringLiteral("notes.mov"));
        setMedia({ notAMovie });
        markStale();
        QSignalSpy chain(mBuild.get(), &BuildMPEG::startImage1);
        // Enters through the chain form, so the check on startImage1 below covers a failure inside
        // the chain.
        mBuild->startBuild1(false);
        waitForTheEnd();
        QTRY_VERIFY(mBuild->failureSheet() && mBuild->failureSheet()->isVisible());
        QVERIFY(mBuild->failureSheet()->mMessageField->text().contains(QStringLiteral("notes.mov")));
        // The details list each failed movie as its file name, a colon and a space, then the
        // reason.
        QVERIFY(mBuild->failureSheet()->mDetailsView->toPlainText().contains(QStringLiteral("notes.mov: ")));
        // No movie is left that the marker would have to say is stale: the
        // one that failed has no base.mpg, and is tried again anyway.
        QVERIFY(!markerPresent());
        // A failed conversion does not go on to the image.
        QVERIFY(chain.isEmpty());
    }

    // A movie deleted since it was put in the tree, never converted, is
    // named on the failure sheet after the others are converted, and in the
    // chain the image is not started.
    void aMissingMovieIsAFailureOfTheConversion_data()
    {
        // Whether a convertible movie sits in the tree beside the missing one.
        QTest::addColumn<bool>("otherMovie");
        QTest::newRow("beside a movie to convert") << true;
        QTest::newRow("alone, in the chain") << false;
    }

    void aMissingMovieIsAFailureOfTheConversion()
    {
        QFETCH(bool, otherMovie);
        // gone.mov is never created; only its path goes into the tree.
        const QString gone = mMovies->filePath(QStringLiteral("gone.mov"));
        const QString other = mMovies->filePath(QStringLiteral("other.mp4"));
        // Copied in both rows, so the rows differ only in what the tree holds.
        QVERIFY(QFile::copy(Fixtures::tinyClip(QStringLiteral("1")), other));
        setMedia(otherMovie ? QStringList { gone, other } : QStringList { gone });
        QSignalSpy chain(mBuild.get(), &BuildMPEG::startImage1);
        mBuild->startBuild1(false);
        waitForTheEnd();
        QTRY_VERIFY(mBuild->failureSheet() && mBuild->failureSheet()->isVisible());
        QVERIFY(mBuild->failureSheet()->mDetailsView->toPlainText().contains(gone + QStringLiteral(" is missing")));
        // other.mpg exists exactly when the row puts that movie in the tree: it has no result yet,
        // so it is converted without markStale.
        QCOMPARE(QFile::exists(projectFile(QStringLiteral("other.mpg"))), otherMovie);
        QVERIFY(chain.isEmpty());
    }

    void convertIsInTheDiscMenu()
    {
        // A whole application with its own settings, window, tree and BuildMPEG, apart from the
        // ones init made.
        KestrinApp app;
        app.settings->setProjectFolder(mProject->path());
        QVERIFY(app.window->mDiscMenu->actions().contains(app.window->mConvertAction));
        app.window->mConvertAction->trigger();
        // The default tree holds no movies.
        QVERIFY(app.buildMPEG->messageSheet());
        // The message sheet belongs to the main window, not to a separate top-level window.
        QCOMPARE(app.buildMPEG->messageSheet()->parentWidget(), app.window.get());
    }

    void cancelInTheBurnSetupStartsNothing()
    {
        setMedia({ Fixtures::noSoundMp4() });
        QSignalSpy chain(mBuild.get(), &BuildMPEG::startImage1);
        // The chain asks for the recorder before converting, so the panel is up while nothing has
        // been converted.
        mBuild->startConvertImageBurn();
        QVERIFY(mBuild->burnSetupPanel());
        QVERIFY(mBuild->burnSetupPanel()->isVisible());
        mBuild->burnSetupPanel()->reject();
        QTRY_VERIFY(!mBuild->burnSetupPanel());
        QVERIFY(!mBuild->isConverting());
        // No burn object is kept once the panel is rejected.
        QVERIFY(!mBuild->burnObject());
        QVERIFY(chain.isEmpty());
        // nosound.mpg would exist had a conversion started, since the movie has no result yet.
        QVERIFY(!QFile::exists(projectFile(QStringLiteral("nosound.mpg"))));
    }

    // The chain in the window: the recorder is chosen first, then the movie
    // is converted, the image built and burned to it without a question.
    void convertImageBurnInTheWindow()
    {
        KestrinApp app;
        app.settings->setProjectFolder(mProject->path());
        app.settings->setValue(QStringLiteral("FormatVCD"), 1);
        // SVCD is cleared explicitly because this KestrinApp does not use the settings init
        // prepared.
        app.settings->setValue(QStringLiteral("FormatSVCD"), 0);
        app.settings->setValue(QStringLiteral("BitRate"), 1152);
        app.settings->setValue(QStringLiteral("Quality"), 100.0);
        // The title is expected back as the album id of the finished disc image.
        app.settings->setValue(QStringLiteral("Title"), QStringLiteral("CHAIN"));
        setMedia(app.mediaTree.get(), { Fixtures::h264AacMov() });
        app.window->show();
        QSignalSpy burned(app.burner.get(), &KestrinBurner::burnFinished);

        app.window->mConvertImageBurnAction->trigger();
        DRBurnSetupPanel *setup = app.buildMPEG->burnSetupPanel();
        QVERIFY(setup);
        // The chosen device writes an image file, so the burn goes to a cue file in the movie
        // folder instead of a drive.
        QVERIFY(setup->selectedDevice()->writesImageFile());
        const QString cue = mMovies->filePath(QStringLiteral("disc.cue"));
        setup->setImageFile(cue);
        setup->accept();
        // Accepting the panel starts the conversion at once and keeps the burn object for the
        // later steps.
        QVERIFY(app.buildMPEG->isConverting());
        QVERIFY(app.buildMPEG->burnObject());

        // The progress panel appears only after conversion and imaging, so both waits use the long
        // limit.
        QTRY_VERIFY_WITH_TIMEOUT(app.burner->burnProgressPanel(), kConversionTimeoutMs);
        DRBurnProgressPanel *panel = app.burner->burnProgressPanel();
        QTRY_VERIFY_WITH_TIMEOUT(panel->isFinished(), kConversionTimeoutMs);
        // On failure the job's reason is printed with the test failure.
        QVERIFY2(panel->job()->result().succeeded(), qPrintable(panel->job()->result().reason));
        panel->reject();
        // burnFinished has been emitted exactly once by the time the panel is rejected.
        QCOMPARE(burned.size(), 1);
        // Reads the cue image back; read is false if that failed, and output is then printed.
        const VcdInfo disc = VcdInfo::readCueImage(cue);
        QVERIFY2(disc.read, qPrintable(disc.output));
        QCOMPARE(disc.id, QStringLiteral("VIDEO_CD"));
        QCOMPARE(disc.albumId, QStringLiteral("CHAIN"));
        // The single movie in the tree is expected to give one play list.
        QCOMPARE(disc.playLists, 1);
        QVERIFY(!markerPresent());
    }

    // More movies than a disc has tracks for are refused before anything
    // is converted or the recorder is asked for, with the limit and the count.
    void tooManyMoviesAreRefusedFirst_data()
    {
        // Whether the refusal is reached through the chain or through a plain Convert.
        QTest::addColumn<bool>("chain");
        QTest::newRow("Convert") << false;
        QTest::newRow("Convert, Build Image and Burn") << true;
    }

    void tooManyMoviesAreRefusedFirst()
    {
        QFETCH(bool, chain);
        QStringList movies;
        // 99 text files serve as movies, since the refusal comes before any of them is read.
        for (int i = 0; i < 99; ++i)
            movies << textFileNamed(QStringLiteral("clip%1.mov").arg(i));
        setMedia(movies);
        if (chain)
            mBuild->startConvertImageBurn();
        else
            mBuild->startBuild();
        QMessageBox *refusal = mBuild->messageSheet();
        QVERIFY(refusal && refusal->isVisible());
        QCOMPARE(refusal->objectName(), QStringLiteral("mTooManyMoviesSheet"));
        // 98 is the limit and 99 the count the message is expected to name.
        QVERIFY(refusal->informativeText().contains(QStringLiteral("98")));
        QVERIFY(refusal->informativeText().contains(QStringLiteral("99")));
        QVERIFY(!mBuild->isConverting());
        QVERIFY(!mBuild->burnSetupPanel());
        refusal->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!mBuild->messageSheet());
        QVERIFY(!mBuild->isConverting());
        // After Ok the chain flag is clear too, so nothing runs once the refusal is answered.
        QVERIFY(!mBuild->convertImageBurn());
    }

    // Movies that clearly need more than a disc are warned about; the
    // person may go on or not.
    void overflowIsWarnedAboutBeforeConverting()
    {
        setMedia({ Fixtures::tinyClip(QStringLiteral("70")) });
        // At this rate 70 seconds take more than 80 minutes of sectors.
        mSettings->setValue(QStringLiteral("BitRate"), 99999);
        mBuild->startBuild();
        QMessageBox *warning = mBuild->messageSheet();
        QVERIFY(warning && warning->isVisible());
        QCOMPARE(warning->objectName(), QStringLiteral("mDiscFullSheet"));
        QVERIFY(warning->informativeText().contains(QStringLiteral("80")));
        QVERIFY(!mBuild->isConverting());
        // Cancel refuses to go on; no conversion follows.
        warning->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY(!mBuild->messageSheet());
        QVERIFY(!mBuild->isConverting());
        QVERIFY(!QFile::exists(projectFile(QStringLiteral("tiny_70.mpg"))));
    }

    // The empty tree and movies gone from the disk are told as they are.
    void nothingToConvertSaysWhy()
    {
        // An empty tree gets its own fixed message.
        setMedia({});
        mBuild->startBuild();
        QVERIFY(mBuild->messageSheet());
        QCOMPARE(mBuild->messageSheet()->text(), QStringLiteral("There are no movies in the project."));
        mBuild->messageSheet()->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!mBuild->messageSheet());

        const QString gone = mMovies->filePath(QStringLiteral("gone.mov"));
        setMedia({ gone });
        mBuild->startBuild();
        QVERIFY(mBuild->messageSheet());
        // A tree whose only movie is gone from the disk must not be reported as up to date; the
        // missing path is named instead.
        QVERIFY(!mBuild->messageSheet()->text().contains(QStringLiteral("up to date")));
        QVERIFY(mBuild->messageSheet()->informativeText().contains(gone));
        mBuild->messageSheet()->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!mBuild->messageSheet());
    }

    // In the chain the question comes before the recorder is chosen, and
    // nothing is asked after it; an answered tree is not asked about again.
    void sharedNamesAreAskedOncePerTree()
    {
        // The two movies share the base clip, so both would end up as clip.mpg.
        const QString first = textFileNamed(QStringLiteral("one/clip.mov"));
        const QString second = textFileNamed(QStringLiteral("two/clip.avi"));
        setMedia({ first, second });
        mBuild->startConvertImageBurn();
        QMessageBox *question = mBuild->messageSheet();
        QVERIFY(question && question->isVisible());
        QCOMPARE(question->objectName(), QStringLiteral("mSharedBaseSheet"));
        // In the chain the question comes before the recorder panel, which has not appeared yet.
        QVERIFY(!mBuild->burnSetupPanel());
        question->button(QMessageBox::Ok)->click();
        // The panel is opened only after the answer is processed.
        QTRY_VERIFY(mBuild->burnSetupPanel());
        mBuild->burnSetupPanel()->reject();
        QTRY_VERIFY(!mBuild->burnSetupPanel());

        // The same tree again: straight to the recorder.
        mBuild->startConvertImageBurn();
        QVERIFY(mBuild->burnSetupPanel());
        mBuild->burnSetupPanel()->reject();
        QTRY_VERIFY(!mBuild->burnSetupPanel());

        // A changed tree asks again.
        setMedia({ first, second, textFileNamed(QStringLiteral("three/clip.mp4")) });
        mBuild->startConvertImageBurn();
        QVERIFY(mBuild->messageSheet() && mBuild->messageSheet()->objectName() == QLatin1String("mSharedBaseSheet"));
        // Cancel here ends the chain, so no recorder panel follows.
        mBuild->messageSheet()->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY(!mBuild->messageSheet());
        QVERIFY(!mBuild->burnSetupPanel());
    }

    // Movies with one base are named before anything is converted; Cancel
    // converts nothing.
    void sharedNamesAreWarnedAbout()
    {
        const QString first = textFileNamed(QStringLiteral("one/clip.mov"));
        const QString second = textFileNamed(QStringLiteral("two/clip.avi"));
        setMedia({ first, second });
        mBuild->startBuild();
        QMessageBox *warning = mBuild->messageSheet();
        QVERIFY(warning && warning->isVisible());
        QVERIFY(warning->informativeText().contains(first));
        QVERIFY(warning->informativeText().contains(second));
        // The warning names the shared result file as well as both movies.
        QVERIFY(warning->informativeText().contains(QStringLiteral("clip.mpg")));
        warning->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY(!mBuild->messageSheet());
        QVERIFY(!mBuild->isConverting());
        QVERIFY(!mBuild->progressSheet());
    }
};

// QTEST_MAIN creates an application that can show widgets, which the sheets and windows need.
QTEST_MAIN(TestBuildMPEG)
#include "tst_buildmpeg.moc"
