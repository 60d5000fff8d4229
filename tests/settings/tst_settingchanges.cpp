/*
 * Each test builds a whole application over a temporary project folder whose tree holds one movie
 * already converted. It then clicks, types and presses keys on the settings panel, and checks what
 * the settings model, the stored settings file, the stale-movie marker file and the window show
 * afterwards. The helpers write a property-list record and open it as the project, so every test
 * starts from a known record. A setting that shapes converted MPEG files is expected to raise the
 * SettingChanges sheet: Ok applies and stores the change and writes the marker, and Cancel puts
 * the control back. Other settings are expected to go through without a sheet.
 */
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MyController.h"
#include "authoring/DiscCapacity.h"
#include "common/Fixtures.h"
#include "media/MediaTree.h"
#include "media/ui/FreeSpaceBar.h"
#include "platform/plist/PropertyList.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"
#include "settings/ui/SettingChanges.h"
#include "settings/ui/SettingsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// Drives the real settings controls offscreen, as a person would.
class TestSettingChanges : public QObject
{
    Q_OBJECT

    QTemporaryDir *mFolder = nullptr;
    // Owns every object the raw pointers below borrow; once cleanup resets it, those pointers
    // dangle until the next init sets them again.
    std::unique_ptr<KestrinApp> mApp;
    SettingsModel *mSettings = nullptr;
    Preferences *mPreferences = nullptr;
    MediaTree *mTree = nullptr;
    MainWindow *mWindow = nullptr;
    SettingChanges *mChanges = nullptr;

    // Reaches the panel's member widgets directly, so these tests depend on the member names
    // SettingsPanel exposes.
    SettingsPanel *panel() const { return mWindow->mSettingsPanel; }
    QString file(const QString &name) const { return mFolder->filePath(name); }
    // The tests take the existence of this file, not its contents, as the sign that converted
    // movies are stale.
    bool markerPresent() const { return QFile::exists(file(QStringLiteral("Kestrin.invalidmpegs"))); }
    QVariantMap settingsFile() const
    {
        // Reads the record back from disk, so checks see what was actually stored rather than what
        // the model holds in memory.
        return PropertyList::readFile(file(QStringLiteral("Kestrin.settings"))).value.toMap();
    }

    void touch(const QString &name)
    {
        // Makes any subfolders in the name first, so a name like "sub/other.img" can be created;
        // the file is left empty.
        QDir().mkpath(QFileInfo(file(name)).path());
        QFile f(file(name));
        // QVERIFY inside a helper only returns from the helper, so a failure here is recorded but
        // the calling test carries on.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // The tree of these movies, the first of them converted: a change of
    // how movies are converted then has something to make stale.
    void loadTreeWithAConvertedMovie(const QStringList &movies)
    {
        // The tree record lists the movies under a "Movies" group and is then loaded as the
        // project's tree.
        const QString treeFile = file(QStringLiteral("Kestrin.tree"));
        QVariantList entries;
        for (const QString &movie : movies)
            entries << movie;
        QVERIFY(PropertyList::writeXmlFile(treeFile, QVariantMap { { "Group", "Movies" }, { "Entries", entries } }));
        mTree->loadFromFile(treeFile);
        // The converted copy is named after the first movie's complete base name, so "a.b.mov"
        // would give "a.b.mpg" in the project folder.
        const QString converted = file(QFileInfo(movies.first()).completeBaseName() + QStringLiteral(".mpg"));
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(converted);
        QVERIFY(QFile::copy(Fixtures::ntscVcdMpg(), converted));
    }

    void openProject(const QVariantMap &record)
    {
        // The record is written before the folder is set and loaded, so the load reads exactly
        // this record.
        QVERIFY(PropertyList::writeXmlFile(file(QStringLiteral("Kestrin.settings")), record));
        mSettings->setProjectFolder(mFolder->path());
        mPreferences->projectSettingsLoad(mFolder->path());
    }

    // A Video CD or a Super Video CD at its standard rate.
    void openProjectOfFormat(bool vcd)
    {
        QVariantMap record = Preferences::defaultRecord();
        record.insert(QStringLiteral("FormatVCD"), qlonglong(vcd ? 1 : 0));
        record.insert(QStringLiteral("FormatSVCD"), qlonglong(vcd ? 0 : 1));
        // These are the rates other tests expect the field to return to after a refusal: 1152 for
        // VCD and 2500 for SVCD.
        record.insert(QStringLiteral("BitRate"), qlonglong(vcd ? 1152 : 2500));
        openProject(record);
        QVERIFY(mPreferences->hasRecord());
    }

    // Where a person clicks a check box or radio button: on its box.
    static void clickBox(QAbstractButton *button)
    {
        // The point is 6 pixels in and half the height down, so a 20-pixel-high button is clicked
        // at (6, 10).
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // The sheet is null until the controller has made one, hence the null check before isVisible.
    bool sheetIsUp() const { return mChanges->changeMPEGSheet() && mChanges->changeMPEGSheet()->isVisible(); }

    void answerSheet(QMessageBox::StandardButton answer)
    {
        // Fails if no question is showing; the check after the click requires the answer to close
        // the sheet at once.
        QVERIFY(sheetIsUp());
        QTest::mouseClick(mChanges->changeMPEGSheet()->button(answer), Qt::LeftButton);
        QVERIFY(!sheetIsUp());
    }

    void typeInto(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        // Selecting everything first makes the typed text replace the field's contents instead of
        // adding to them.
        field->selectAll();
        QTest::keyClicks(field, text);
        // Return ends the edit the way a person would, and is what these tests rely on to hand the
        // value to the app.
        QTest::keyClick(field, Qt::Key_Return);
    }

private slots:
    void init()
    {
        // A fresh folder and app for every test, so no file, marker or setting carries over from
        // one test to the next.
        mFolder = new QTemporaryDir;
        mApp = std::make_unique<KestrinApp>();
        mSettings = mApp->settings.get();
        mPreferences = mApp->preferences.get();
        mTree = mApp->mediaTree.get();
        mWindow = mApp->window.get();
        mChanges = mApp->controller->settingChanges();
        mWindow->show();
        // One converted movie is in place before the project opens, so every MPEG setting change
        // has something to make stale and raises the sheet.
        loadTreeWithAConvertedMovie({ Fixtures::tinyClip(QStringLiteral("1")) });
        // The default record is the starting point the tests assume, such as SVCD at 2500 and no
        // chapters.
        openProject(Preferences::defaultRecord());
    }

    void cleanup()
    {
        // The app goes first, while the folder it was given still exists; deleting the
        // QTemporaryDir then removes the folder and its files.
        mApp.reset();
        delete mFolder;
    }

    void confirmingVcdMakesTheMoviesStaleAndAsksNoMore()
    {
        clickBox(panel()->mVCDFormatRadio);
        QVERIFY(sheetIsUp());
        // The radio already shows the new choice while the question is open, before any answer.
        QVERIFY(panel()->mVCDFormatRadio->isChecked()); // shows the new value while asking
        answerSheet(QMessageBox::Ok);

        QVERIFY(mSettings->formatVCD() && !mSettings->formatSVCD());
        QCOMPARE(panel()->mBitRateField->text(), QStringLiteral("1152"));
        // Choosing VCD also changes the rate to 1152 and the free-space bar to 74 minutes.
        QCOMPARE(mWindow->mFreespaceProgressIndicator->maximumMinutes(), 74);
        QVERIFY(markerPresent());
        const QVariantMap stored = settingsFile();
        QCOMPARE(stored.value(QStringLiteral("FormatVCD")).toLongLong(), 1);
        QCOMPARE(stored.value(QStringLiteral("FormatSVCD")).toLongLong(), 0);
        QCOMPARE(stored.value(QStringLiteral("BitRate")).toLongLong(), 1152);

        // The marker is already present after the first Ok, so this second MPEG change applies at
        // once without a question.
        clickBox(panel()->mPALFormatRadio);
        QVERIFY(!sheetIsUp());
        QVERIFY(mSettings->formatPAL() && !mSettings->formatNTSC());
    }

    void cancellingVcdPutsSvcdBack()
    {
        const QVariantMap before = settingsFile();
        clickBox(panel()->mVCDFormatRadio);
        answerSheet(QMessageBox::Cancel);
        QVERIFY(panel()->mSVCDFormatRadio->isChecked());
        QVERIFY(!panel()->mVCDFormatRadio->isChecked());
        QCOMPARE(panel()->mBitRateField->text(), QStringLiteral("2500"));
        QVERIFY(mSettings->formatSVCD());
        QVERIFY(!markerPresent());
        // Cancel must leave the stored record exactly as it was, compared as a whole map.
        QCOMPARE(settingsFile(), before);
    }

    void everyMPEGSettingAsksAndCancelPutsItBack_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("TV-safe") << "mTVSafeCheckbox";
        QTest::newRow("generic") << "mGenericCheckbox";
        QTest::newRow("interlaced") << "mInterlacedCheckbox";
        QTest::newRow("frame size") << "mFramesizeCheckbox";
        // NTSC is already the chosen format in the default record, yet clicking it is still
        // expected to raise the question.
        QTest::newRow("NTSC already on") << "mNTSCFormatRadio";
        QTest::newRow("PAL") << "mPALFormatRadio";
        QTest::newRow("chapters every few minutes") << "mChaptersCheckbox";
        QTest::newRow("the movie's own chapters") << "mMovieChaptersCheckbox";
    }

    void everyMPEGSettingAsksAndCancelPutsItBack()
    {
        QFETCH(QString, control);
        // Finds the widget by object name, so each control's objectName must equal the member name
        // given in the row.
        auto *button = panel()->findChild<QAbstractButton *>(control);
        QVERIFY(button);
        // The state before the click is kept so Cancel can be checked to restore it, whether the
        // box started ticked or not.
        const bool before = button->isChecked();
        clickBox(button);
        answerSheet(QMessageBox::Cancel);
        QCOMPARE(button->isChecked(), before);
        QVERIFY(!markerPresent());
    }

    // Chapters change where the encoder puts its I-frames: the first change
    // asks and makes the movies stale, the minutes then follow without a
    // question, and a box ticked off keeps the minutes shown.
    void chaptersAskThenFollowTheMinutes()
    {
        // A ChapterMinutes of 0 stands for no chapters, with the minutes field disabled.
        QCOMPARE(mSettings->intValue(QStringLiteral("ChapterMinutes")), 0);
        QVERIFY(!panel()->mChapterMinutesField->isEnabled());
        clickBox(panel()->mChaptersCheckbox);
        answerSheet(QMessageBox::Ok);
        QVERIFY(markerPresent());
        QVERIFY(panel()->mChapterMinutesField->isEnabled());
        // Whatever minutes the field offers once it is enabled is also what the file must hold.
        const int offered = panel()->mChapterMinutesField->value();
        QCOMPARE(settingsFile().value(QStringLiteral("ChapterMinutes")).toLongLong(), offered);

        panel()->mChapterMinutesField->setFocus();
        // The up arrow steps the spin box by one, and no question follows because the movies are
        // already stale.
        QTest::keyClick(panel()->mChapterMinutesField, Qt::Key_Up);
        QVERIFY(!sheetIsUp());
        QCOMPARE(mSettings->intValue(QStringLiteral("ChapterMinutes")), offered + 1);

        clickBox(panel()->mMovieChaptersCheckbox);
        // Ticking the movie's own chapters and then unticking chapters every few minutes stores 0
        // minutes, yet the field keeps showing the last minutes, disabled.
        clickBox(panel()->mChaptersCheckbox);
        QVERIFY(!sheetIsUp());
        QCOMPARE(mSettings->intValue(QStringLiteral("ChapterMinutes")), 0);
        QCOMPARE(mSettings->intValue(QStringLiteral("MovieChapters")), 1);
        QCOMPARE(panel()->mChapterMinutesField->value(), offered + 1);
        QVERIFY(!panel()->mChapterMinutesField->isEnabled());
        // With the marker present, changes stay in the record until an explicit save, so the file
        // is saved before it is read.
        mPreferences->projectSettingsSave(mFolder->path());
        QCOMPARE(settingsFile().value(QStringLiteral("ChapterMinutes")).toLongLong(), 0);
        QCOMPARE(settingsFile().value(QStringLiteral("MovieChapters")).toLongLong(), 1);
    }

    // A project made before chapters existed has none, and shows none.
    void aFileWithoutChapterKeysHasNoChapters()
    {
        QVariantMap record = Preferences::defaultRecord();
        record.insert(QStringLiteral("ChapterMinutes"), qlonglong(12));
        openProject(record);
        // A stored ChapterMinutes of 12 ticks the box and fills the field with 12.
        QVERIFY(panel()->mChaptersCheckbox->isChecked());
        QCOMPARE(panel()->mChapterMinutesField->value(), 12);
        // Reopening the plain default record must clear both chapter settings in the model and
        // both check boxes.
        openProject(Preferences::defaultRecord());
        QVERIFY(!panel()->mChaptersCheckbox->isChecked());
        QVERIFY(!panel()->mMovieChaptersCheckbox->isChecked());
        QCOMPARE(mSettings->intValue(QStringLiteral("ChapterMinutes")), 0);
        QCOMPARE(mSettings->intValue(QStringLiteral("MovieChapters")), 0);
    }

    void slidersAndBitRateAskOncePerChange()
    {
        QTest::keyClick(panel()->mQualitySlider, Qt::Key_Left);
        answerSheet(QMessageBox::Cancel);
        // The default quality is 100; the left arrow lowers it, and Cancel must put 100 back.
        QCOMPARE(panel()->mQualitySlider->value(), 100);

        typeInto(panel()->mBitRateField, QStringLiteral("2000"));
        answerSheet(QMessageBox::Ok);
        QCOMPARE(mSettings->bitRate(), 2000);
        QCOMPARE(settingsFile().value(QStringLiteral("BitRate")).toLongLong(), 2000);
    }

    // The bit-rate field cannot set a rate the disc format does not allow:
    // the person is told why, nothing is asked or made stale, and the field
    // shows the project's rate again.
    void aBitRateTheFormatDoesNotAllowIsRefused_data()
    {
        QTest::addColumn<bool>("vcd");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("SVCD 2700") << false << "2700"
                                   << "Bit rate 2700 is above the 2600 kbit/s";
        // The field takes at most four characters, so typing "99999" leaves "9999" and the message
        // names 9999.
        QTest::newRow("SVCD 99999, as far as it can be typed") << false << "99999"
                                                               << "Bit rate 9999 is above";
        QTest::newRow("SVCD 150") << false << "150"
                                  << "Bit rate 150 is below the 200 kbit/s";
        // A minus sign does not get into the field, so "-5" arrives as "5" and is refused as too
        // low.
        QTest::newRow("SVCD -5, as far as it can be typed") << false << "-5"
                                                            << "Bit rate 5 is below";
        QTest::newRow("VCD 2700") << true << "2700"
                                  << "Bit rate 2700 is above the 2600 kbit/s that a Video CD";
    }

    void aBitRateTheFormatDoesNotAllowIsRefused()
    {
        QFETCH(bool, vcd);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        openProjectOfFormat(vcd);
        const QString rate = vcd ? QStringLiteral("1152") : QStringLiteral("2500");

        typeInto(panel()->mBitRateField, typed);
        // The refusal is a separate sheet found on the window by object name, not the change
        // question.
        QMessageBox *refusal = mWindow->findChild<QMessageBox *>(QStringLiteral("mBitRateSheet"));
        QVERIFY(refusal && refusal->isVisible());
        QVERIFY2(refusal->informativeText().contains(reason), qPrintable(refusal->informativeText()));
        QVERIFY(!sheetIsUp());
        // After a refusal, the field shows the project's rate again, the model keeps it and
        // nothing is marked stale.
        QCOMPARE(panel()->mBitRateField->text(), rate);
        QCOMPARE(mSettings->bitRate(), rate.toInt());
        QVERIFY(!markerPresent());
        refusal->button(QMessageBox::Ok)->click();
        // Even after the refusal is dismissed, the file still holds the project's own rate.
        QCOMPARE(settingsFile().value(QStringLiteral("BitRate")).toLongLong(), rate.toLongLong());
    }

    // The highest rate a format allows is taken like any other change.
    void theHighestRateOfTheFormatIsTaken_data()
    {
        QTest::addColumn<bool>("vcd");
        QTest::addColumn<QString>("typed");
        QTest::newRow("SVCD") << false << "2600";
        // 2600 is the upper limit for both formats and must be taken like any other rate.
        QTest::newRow("VCD") << true << "2600";
    }

    void theHighestRateOfTheFormatIsTaken()
    {
        QFETCH(bool, vcd);
        QFETCH(QString, typed);
        openProjectOfFormat(vcd);
        typeInto(panel()->mBitRateField, typed);
        answerSheet(QMessageBox::Ok);
        QCOMPARE(mSettings->bitRate(), typed.toInt());
        QCOMPARE(settingsFile().value(QStringLiteral("BitRate")).toLongLong(), typed.toLongLong());
        // A refusal sheet must not even have been created, so findChild returns null.
        QVERIFY(!mWindow->findChild<QMessageBox *>(QStringLiteral("mBitRateSheet")));
    }

    // The encoder shapes the MPEG files like any other such setting.
    void choosingTheEncoderAsks()
    {
        QComboBox *popup = panel()->mEncoderPopup;
        // The encoder is read from the item data, not the visible text; the default is mpeg2enc.
        QCOMPARE(popup->currentData().toString(), QStringLiteral("mpeg2enc"));
        QVERIFY(!popup->toolTip().isEmpty());
        popup->setFocus();
        // The down arrow selects the next item, which is the same item again on the second try
        // after Cancel restored the first.
        QTest::keyClick(popup, Qt::Key_Down);
        answerSheet(QMessageBox::Cancel);
        QCOMPARE(popup->currentData().toString(), QStringLiteral("mpeg2enc"));
        QCOMPARE(mSettings->encoder(), QStringLiteral("mpeg2enc"));
        QVERIFY(!markerPresent());

        QTest::keyClick(popup, Qt::Key_Down);
        answerSheet(QMessageBox::Ok);
        // The item after mpeg2enc carries the data "ffmpeg".
        QCOMPARE(mSettings->encoder(), QStringLiteral("ffmpeg"));
        QVERIFY(markerPresent());
        QCOMPARE(settingsFile().value(QStringLiteral("Encoder")).toString(), QStringLiteral("ffmpeg"));

        // A project that stores it shows it.
        QVariantMap record = Preferences::defaultRecord();
        record.insert(QStringLiteral("Encoder"), QStringLiteral("mpeg2enc"));
        // Reopening a record that stores an encoder must make the popup show it.
        openProject(record);
        QCOMPARE(popup->currentData().toString(), QStringLiteral("mpeg2enc"));
    }

    // Fit to Disc works out a rate for the tree's movies and asks like a
    // typed rate; for a Video CD, whose rate is fixed, it cannot be pressed.
    void fitToDiscAsksLikeAnyBitRate()
    {
        const QString movie = Fixtures::tinyClip(QStringLiteral("1500"));
        const QString other = Fixtures::tinyClip(QStringLiteral("1499.5"));
        loadTreeWithAConvertedMovie({ movie, other });
        QPushButton *fit = panel()->mFitToDiscButton;
        // Fit to Disc can be pressed for an SVCD project.
        QVERIFY(fit->isEnabled());

        // The expected rate comes from the same DiscCapacity calculation over the stored disc
        // minutes, so the test follows any change in that calculation.
        const int expected = DiscCapacity::fitBitRate(
            DiscCapacity::movieTracks({ movie, other }), mPreferences->prefsDiscMinutesStored)
                                 .videoRate;
        // The fitted rate must differ from the current 2500, or there would be no change to ask
        // about.
        QVERIFY(expected < 2500);
        QTest::mouseClick(fit, Qt::LeftButton);
        // The sheet may appear only after events have been processed, so the test polls for up to
        // 60000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(sheetIsUp(), 60000);
        QCOMPARE(panel()->mBitRateField->text(), QString::number(expected)); // shown while asking
        answerSheet(QMessageBox::Cancel);
        QCOMPARE(panel()->mBitRateField->text(), QStringLiteral("2500"));
        QCOMPARE(mSettings->bitRate(), 2500);

        QTest::mouseClick(fit, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(sheetIsUp(), 60000);
        answerSheet(QMessageBox::Ok);
        QCOMPARE(mSettings->bitRate(), expected);
        QCOMPARE(settingsFile().value(QStringLiteral("BitRate")).toLongLong(), expected);
        QVERIFY(markerPresent());

        // The marker is already present, so switching to VCD needs no answer, and the button must
        // then be disabled.
        clickBox(panel()->mVCDFormatRadio);
        QVERIFY(!fit->isEnabled());
    }

    // Without a converted movie there is nothing to make stale: the change
    // is made at once, stored, and marks the movies for converting.
    void aChangeWithNothingConvertedAsksNothing()
    {
        // With the converted copy removed there is nothing converted, so the VCD click must apply
        // and store the change without asking.
        QFile::remove(file(QFileInfo(Fixtures::tinyClip(QStringLiteral("1"))).completeBaseName()
            + QStringLiteral(".mpg")));
        clickBox(panel()->mVCDFormatRadio);
        QVERIFY(!sheetIsUp());
        QVERIFY(mSettings->formatVCD() && !mSettings->formatSVCD());
        QCOMPARE(settingsFile().value(QStringLiteral("FormatVCD")).toLongLong(), 1);
        QCOMPARE(settingsFile().value(QStringLiteral("BitRate")).toLongLong(), 1152);
    }

    // The question's answer says what it does.
    void theQuestionsAnswerIsAVerb()
    {
        clickBox(panel()->mVCDFormatRadio);
        QVERIFY(sheetIsUp());
        // The Ok button of the question is labelled "Change Setting".
        QCOMPARE(mChanges->changeMPEGSheet()->button(QMessageBox::Ok)->text(), QStringLiteral("Change Setting"));
        answerSheet(QMessageBox::Cancel);
    }

    // Fit to Disc choosing a rate that spoils a Super Video CD's picture
    // says so, names the other ways, and changes nothing unless told to.
    void aLowFittedRateIsWarnedOf()
    {
        const QString movie = Fixtures::tinyClip(QStringLiteral("3000"));
        const QString other = Fixtures::tinyClip(QStringLiteral("2999.5"));
        loadTreeWithAConvertedMovie({ movie, other });
        const int expected = DiscCapacity::fitBitRate(
            DiscCapacity::movieTracks({ movie, other }), mPreferences->prefsDiscMinutesStored)
                                 .videoRate;
        // A fitted rate below 1500 brings up the low-rate warning instead of the change question.
        QVERIFY(expected < 1500);
        QTest::mouseClick(panel()->mFitToDiscButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(mChanges->lowBitRateSheet() && mChanges->lowBitRateSheet()->isVisible(), 60000);
        const QString words = mChanges->lowBitRateSheet()->text() + mChanges->lowBitRateSheet()->informativeText();
        QVERIFY2(words.contains(QStringLiteral("picture will suffer")) && words.contains(QStringLiteral("disc set"))
                && words.contains(QStringLiteral("Video CD")),
            qPrintable(words));
        // Cancelling the warning must leave the rate at 2500 and raise no change question.
        mChanges->lowBitRateSheet()->button(QMessageBox::Cancel)->click();
        QVERIFY(!sheetIsUp());
        QCOMPARE(mSettings->bitRate(), 2500);

        QTest::mouseClick(panel()->mFitToDiscButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(mChanges->lowBitRateSheet() && mChanges->lowBitRateSheet()->isVisible(), 60000);
        const QList<QAbstractButton *> answers = mChanges->lowBitRateSheet()->buttons();
        // The answer that takes the fitted rate is found by the start of its label, "Use ", so the
        // rest of the label may vary.
        const auto use = std::find_if(answers.begin(), answers.end(),
            [](QAbstractButton *button) { return button->text().startsWith(QStringLiteral("Use ")); });
        QVERIFY(use != answers.end());
        (*use)->click();
        // Taking the low rate leads on to the ordinary change question, which still has to be
        // confirmed.
        QTRY_VERIFY(sheetIsUp());
        answerSheet(QMessageBox::Ok);
        QCOMPARE(mSettings->bitRate(), expected);
    }

    void withTheMarkerSvcdTakesItsBitRateAtOnceButTheFileWaits()
    {
        QVariantMap vcd = Preferences::defaultRecord();
        vcd.insert(QStringLiteral("FormatVCD"), qlonglong(1));
        vcd.insert(QStringLiteral("FormatSVCD"), qlonglong(0));
        vcd.insert(QStringLiteral("BitRate"), qlonglong(1152));
        openProject(vcd);
        // With the MPEGs deleted, the format change that follows asks nothing.
        mPreferences->deleteMPEGs();

        clickBox(panel()->mSVCDFormatRadio);
        QVERIFY(!sheetIsUp());
        QCOMPARE(panel()->mBitRateField->text(), QStringLiteral("2500"));
        // The in-memory record takes the SVCD rate of 2500 at once, while the file keeps the VCD
        // values until projectSettingsSave.
        QCOMPARE(mPreferences->record().value(QStringLiteral("BitRate")).toLongLong(), 2500);
        QCOMPARE(settingsFile().value(QStringLiteral("FormatSVCD")).toLongLong(), 0);
        QCOMPARE(settingsFile().value(QStringLiteral("BitRate")).toLongLong(), 1152);

        mPreferences->projectSettingsSave(mFolder->path());
        QCOMPARE(settingsFile().value(QStringLiteral("FormatSVCD")).toLongLong(), 1);
        QCOMPARE(settingsFile().value(QStringLiteral("BitRate")).toLongLong(), 2500);
    }

    void retypingTheRecordedWidthAsksNothing()
    {
        QVariantMap record = Preferences::defaultRecord();
        record.insert(QStringLiteral("Framesize"), qlonglong(1));
        record.insert(QStringLiteral("FramesizeW"), qlonglong(320));
        record.insert(QStringLiteral("FramesizeH"), qlonglong(240));
        openProject(record);

        // Typing the width already recorded is not a change, so no question is asked.
        typeInto(panel()->mFramesizeWField, QStringLiteral("320"));
        QVERIFY(!sheetIsUp());
        typeInto(panel()->mFramesizeHField, QStringLiteral("200"));
        answerSheet(QMessageBox::Cancel);
        // Cancelling a changed height puts back the recorded 240 and leaves the field usable.
        QCOMPARE(panel()->mFramesizeHField->text(), QStringLiteral("240"));
        QVERIFY(panel()->mFramesizeHField->isEnabled());
    }

    void kioskThrowsTheImageAwayWithoutAsking()
    {
        // Two top-level files match the image builder's names, and the others differ by folder,
        // case or type, so only those two should go.
        for (const char *name : { "Kestrin_01.img", "Kestrin_02.img", "sub/other.img", "KEEP.IMG", "clip.mpg" })
            touch(QString::fromLatin1(name));
        clickBox(panel()->mKioskCheckbox);
        QVERIFY(!sheetIsUp());
        QVERIFY(mSettings->kiosk());
        QVERIFY(!QFile::exists(file(QStringLiteral("Kestrin_01.img"))));
        QVERIFY(!QFile::exists(file(QStringLiteral("Kestrin_02.img"))));
        // Only the image builder's own files go.
        QVERIFY(QFile::exists(file(QStringLiteral("sub/other.img"))));
        QVERIFY(QFile::exists(file(QStringLiteral("KEEP.IMG"))));
        QVERIFY(QFile::exists(file(QStringLiteral("clip.mpg"))));
        // Throwing the images away writes a separate image marker and never the MPEG marker.
        QVERIFY(QFile::exists(file(QStringLiteral("Kestrin.invalidimages"))));
        QVERIFY(!markerPresent());
    }

    void titleAndAuthorAskNothing()
    {
        typeInto(panel()->mVCDTitleField, QStringLiteral("SUMMER"));
        typeInto(panel()->mVCDAuthorField, QStringLiteral("Ada"));
        // Title and author do not shape the MPEG files, so both are applied without a question.
        QVERIFY(!sheetIsUp());
        QCOMPARE(mSettings->title(), QStringLiteral("SUMMER"));
        QCOMPARE(mSettings->author(), QStringLiteral("Ada"));
        QVERIFY(!markerPresent());
    }

    void choosingAMenuTabIsStored()
    {
        // A second tab is added so that index 1 exists to be chosen.
        mWindow->mMenuTabView->addTab(new QWidget, QStringLiteral("Menu"));
        QSignalSpy menus(mChanges, &SettingChanges::menusNeedSetup);
        mWindow->mMenuTabView->setCurrentIndex(1);
        // Choosing a tab emits menusNeedSetup exactly once and stores the index.
        QCOMPARE(menus.count(), 1);
        QCOMPARE(settingsFile().value(QStringLiteral("MenuTab")).toLongLong(), 1);

        // Showing a project selects its tab without storing anything.
        mPreferences->setRecordValue(QStringLiteral("MenuTab"), qlonglong(0));
        // Showing the project selects the record's tab 0 but must leave the file's 1 in place.
        mPreferences->projectSettingsShow();
        QCOMPARE(mWindow->mMenuTabView->currentIndex(), 0);
        QCOMPARE(settingsFile().value(QStringLiteral("MenuTab")).toLongLong(), 1);
    }

    void theDrawerOpensAndCloses()
    {
        // Toggling twice must restore the starting state, whatever it was.
        const bool open = mWindow->mSettingsDrawer->isVisible();
        mChanges->togglePrefsDrawer();
        QCOMPARE(mWindow->mSettingsDrawer->isVisible(), !open);
        mChanges->togglePrefsDrawer();
        QCOMPARE(mWindow->mSettingsDrawer->isVisible(), open);
    }
};

// QTEST_MAIN here runs the tests with a full widget application, which the window and panel need.
QTEST_MAIN(TestSettingChanges)
#include "tst_settingchanges.moc"
