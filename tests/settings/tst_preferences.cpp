/*
 * Tests that Preferences loads, defaults and stores the user's settings through UserDefaults, and
 * that PreferencesWindow edits them. In the window, Save stores edits, closing without Save
 * forgets them, and Defaults stores at once. Each case starts from a deleted preferences file,
 * seeds it with store() where a stored state matters, then builds a SettingsModel and a
 * Preferences over it. It calls prefsLoad or prefsDefaults before opening a window. Results are
 * checked both in the Preferences fields, mostly through prefsIntForKey, and in the file itself,
 * read back as a property list.
 */
#include "platform/plist/PropertyList.h"
#include "platform/plist/UserDefaults.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"
#include "settings/ui/PreferencesWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

// Runs against the private configuration folder that the test run gives
// this program (XDG_CONFIG_HOME), so the user's own preferences are never touched.
class TestPreferences : public QObject
{
    Q_OBJECT

    QVariantMap storedFile() { return PropertyList::readFile(UserDefaults::filePath()).value.toMap(); }

    // Writes each key through UserDefaults in turn, as an earlier run of the program would have;
    // an empty map writes nothing.
    void store(const QVariantMap &values)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            UserDefaults::setValue(it.key(), it.value());
    }

private slots:
    // Guards init(): if the file were not under the test's configuration folder, deleting it
    // before each case would remove a real user's preferences.
    void initTestCase() { QVERIFY(UserDefaults::filePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME"))); }

    // Every case starts as a first start, with no stored file.
    void init() { QFile::remove(UserDefaults::filePath()); }

    void firstStartStoresTheFactoryDefaults()
    {
        SettingsModel model;
        Preferences prefs(&model);
        prefs.prefsLoad();

        // With no file, prefsLoad writes the factory set, generation 4 in prefsInited, and the
        // values below.
        const QVariantMap file = storedFile();
        QCOMPARE(file.value(QStringLiteral("prefsInited")).toLongLong(), 4);
        QCOMPARE(file.value(QStringLiteral("prefsSVCDStored")).toLongLong(), 1);
        QCOMPARE(file.value(QStringLiteral("prefsNTSCFormatStored")).toLongLong(), 1);
        QCOMPARE(file.value(QStringLiteral("prefsVCDTitleStored")).toString(), QStringLiteral("VIDEO_CD"));
        QCOMPARE(file.value(QStringLiteral("prefsVCDAuthorStored")).toString(), QStringLiteral("Unspecified Author"));
        // Quality must be stored as a double, even though its value is whole.
        QCOMPARE(file.value(QStringLiteral("prefsQualityStored")).typeId(), QMetaType::Double);
        QCOMPARE(file.value(QStringLiteral("prefsQualityStored")).toDouble(), 100.0);
        QCOMPARE(file.value(QStringLiteral("prefsAppleDRStored")).toLongLong(), 1);
        QCOMPARE(file.value(QStringLiteral("prefsCdrdaoStored")).toLongLong(), 0);
        QCOMPARE(file.value(QStringLiteral("prefsWarnSpaceCheckStored")).toLongLong(), 0);
        QCOMPARE(file.value(QStringLiteral("prefsWarnSpaceComboStored")).toLongLong(), 600);
        QCOMPARE(file.value(QStringLiteral("prefsWarnMoreCheckStored")).toLongLong(), 1);
        QCOMPARE(file.value(QStringLiteral("prefsWarnMoreComboStored")).toLongLong(), 700);
        QCOMPARE(file.value(QStringLiteral("prefsIncludeJolietStored")).toLongLong(), 1);
        QCOMPARE(file.value(QStringLiteral("prefsEncoderStored")).toString(), QStringLiteral("mpeg2enc"));
        QCOMPARE(file.value(QStringLiteral("PreferredAudioLanguages")), QVariant(QString()));
        QCOMPARE(file.value(QStringLiteral("PreferredSubtitleLanguages")), QVariant(QString()));
        QCOMPARE(file.value(QStringLiteral("prefsDiscMinutesStored")).toLongLong(), 80);
        QCOMPARE(file.value(QStringLiteral("prefsReopenLastStored")).toLongLong(), 1);
        // The file holds 24 keys, more than are checked one by one here, so an extra or lost key
        // still shows.
        QCOMPARE(file.size(), 24);

        PreferencesWindow window(&prefs);
        QVERIFY(window.prefsDefaultSVCDRadio->isChecked());
        QCOMPARE(window.prefsDefaultQualitySlider->value(), 100);
    }

    // Both engines on and both off are handled alike on load: the DR engine on and cdrdao off.
    void brokenEngineChoiceLoadsWithDiscRecording_data()
    {
        QTest::addColumn<int>("appleDR");
        QTest::addColumn<int>("cdrdao");
        QTest::newRow("both on") << 1 << 1;
        QTest::newRow("both off") << 0 << 0;
    }

    void brokenEngineChoiceLoadsWithDiscRecording()
    {
        QFETCH(int, appleDR);
        QFETCH(int, cdrdao);
        store({ { "prefsInited", 4 }, { "prefsAppleDRStored", appleDR }, { "prefsCdrdaoStored", cdrdao } });
        SettingsModel model;
        Preferences prefs(&model);
        prefs.prefsLoad();
        QCOMPARE(prefs.prefsAppleDRStored, 1);
        QCOMPARE(prefs.prefsCdrdaoStored, 0);
        // The loaded field and prefsIntForKey agree, so both ways of reading see the corrected
        // value.
        QCOMPARE(prefs.prefsIntForKey(QStringLiteral("prefsCdrdaoStored")), 0);
    }

    void laterGenerationsAreLoadedAsStored()
    {
        // A file marked generation 2 is loaded as it stands: quality and cdrdao keep their stored
        // values, and the title, absent from the file, stays empty rather than defaulted.
        store({ { "prefsInited", 2 }, { "prefsQualityStored", 42.0 }, { "prefsCdrdaoStored", 1 } });
        SettingsModel model;
        Preferences prefs(&model);
        prefs.prefsLoad();
        QCOMPARE(prefs.prefsInited, 2);
        QCOMPARE(prefs.prefsQualityStored, 42.0);
        QCOMPARE(prefs.prefsCdrdaoStored, 1);
        QCOMPARE(prefs.prefsVCDTitleStored, QString());
    }

    void intForKey_data()
    {
        // Rows run against a Preferences that was never loaded, with only quality, lightness and
        // PAL set in the test body.
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("quality drops its fraction") << "prefsQualityStored" << 99;
        QTest::newRow("lightness") << "prefsLightnessStored" << 7;
        QTest::newRow("bit rate") << "prefsBitRateStored" << 2500;
        QTest::newRow("PAL") << "prefsPALFormatStored" << 1;
        // Keys that are not preferences give -1, including one that differs only in case, so
        // matching is exact.
        QTest::newRow("not a preference") << "prefsAutoEjectStored" << -1;
        QTest::newRow("misspelled") << "prefsQualitystored" << -1;
        QTest::newRow("data disc warning below, off") << "prefsWarnSpaceCheckStored" << 0;
        QTest::newRow("data disc threshold below") << "prefsWarnSpaceComboStored" << 600;
        QTest::newRow("data disc warning above, on") << "prefsWarnMoreCheckStored" << 1;
        QTest::newRow("data disc threshold above") << "prefsWarnMoreComboStored" << 700;
        QTest::newRow("Joliet") << "prefsIncludeJolietStored" << 1;
        // Disc minutes is never set here and still reads 80.
        QTest::newRow("disc size, absent: 80 minutes") << "prefsDiscMinutesStored" << 80;
    }

    void intForKey()
    {
        QFETCH(QString, key);
        QFETCH(int, expected);
        SettingsModel model;
        Preferences prefs(&model);
        // 99.9 and 7.8 come back as 99 and 7: the fraction is dropped, not rounded.
        prefs.prefsQualityStored = 99.9;
        prefs.prefsLightnessStored = 7.8;
        prefs.prefsPALFormatStored = 1;
        QCOMPARE(prefs.prefsIntForKey(key), expected);
    }

    void windowSaveRevertAndDefaults()
    {
        // Bit rate 1152 is stored so that Save can be seen replacing it with 2500; the author
        // starts as a known string.
        store({ { "prefsInited", 4 }, { "prefsBitRateStored", 1152 }, { "prefsVCDAuthorStored", "Ada" } });
        SettingsModel model;
        Preferences prefs(&model);
        prefs.prefsLoad();
        PreferencesWindow window(&prefs);
        window.prefsOpen();
        // Nothing has been edited yet, so there is nothing to revert.
        QVERIFY(!window.prefsRevertButton->isEnabled());

        // An edit that is closed away without Save is forgotten.
        QTest::keyClicks(window.prefsDefaultVCDAuthorField, QStringLiteral(" Lovelace"));
        // keyClicks appends to the field's text, so the author becomes the stored text plus "
        // Lovelace", and the edit enables revert.
        QVERIFY(window.prefsRevertButton->isEnabled());
        // Closing without Save discards the edit: on reopening, both the field and the file still
        // hold the stored author.
        window.close();
        window.prefsOpen();
        QCOMPARE(window.prefsDefaultVCDAuthorField->text(), QStringLiteral("Ada"));
        QCOMPARE(storedFile().value(QStringLiteral("prefsVCDAuthorStored")).toString(), QStringLiteral("Ada"));

        // Save stores the window, and always 2500 as the bit rate.
        QTest::keyClicks(window.prefsDefaultVCDAuthorField, QStringLiteral(" B."));
        window.prefsDefaultKioskCheckbox->click();
        QTest::mouseClick(window.prefsSaveButton, Qt::LeftButton);
        // After Save the window matches the file again, so revert is disabled.
        QVERIFY(!window.prefsRevertButton->isEnabled());
        // The author saved is the stored text with " B." appended to it, and the kiosk box was
        // turned on by one click.
        QVariantMap file = storedFile();
        QCOMPARE(file.value(QStringLiteral("prefsVCDAuthorStored")).toString(), QStringLiteral("Ada B."));
        QCOMPARE(file.value(QStringLiteral("prefsKioskStored")).toLongLong(), 1);
        QCOMPARE(file.value(QStringLiteral("prefsBitRateStored")).toLongLong(), 2500);

        // Defaults stores at once, without Save.
        QTest::mouseClick(window.prefsDefaultsButton, Qt::LeftButton);
        // Defaults resets both the file and the field: the author goes back to the factory string
        // and kiosk goes off.
        file = storedFile();
        QCOMPARE(file.value(QStringLiteral("prefsVCDAuthorStored")).toString(), QStringLiteral("Unspecified Author"));
        QCOMPARE(file.value(QStringLiteral("prefsKioskStored")).toLongLong(), 0);
        QCOMPARE(window.prefsDefaultVCDAuthorField->text(), QStringLiteral("Unspecified Author"));
    }

    void dataDiscPrefsMissingFromOlderPreferencesTakeTheirDefaults()
    {
        // Stored before data discs had settings: only one of their keys.
        store({ { "prefsInited", 4 }, { "prefsWarnMoreComboStored", 650 } });
        SettingsModel model;
        Preferences prefs(&model);
        prefs.prefsLoad();
        // The stored 650 is kept, while the three absent data disc keys read 1, 1 and 600 from
        // their defaults.
        QCOMPARE(prefs.prefsIntForKey(QStringLiteral("prefsWarnMoreComboStored")), 650);
        QCOMPARE(prefs.prefsIntForKey(QStringLiteral("prefsWarnMoreCheckStored")), 1);
        QCOMPARE(prefs.prefsIntForKey(QStringLiteral("prefsIncludeJolietStored")), 1);
        QCOMPARE(prefs.prefsIntForKey(QStringLiteral("prefsWarnSpaceComboStored")), 600);
    }

    void dataDiscPrefsAreEditedAndStoredInTheWindow()
    {
        SettingsModel model;
        Preferences prefs(&model);
        // prefsDefaults(true) puts the factory values in place, so the window opens with the data
        // disc defaults checked below.
        prefs.prefsDefaults(true);
        PreferencesWindow window(&prefs);
        window.prefsOpen();
        QVERIFY(!window.prefsWarnSpaceCheckbox->isChecked());
        QVERIFY(window.prefsWarnMoreCheckbox->isChecked());
        QVERIFY(window.prefsIncludeJolietCheckbox->isChecked());
        QCOMPARE(window.prefsWarnMoreCombo->value(), 700);

        window.prefsWarnSpaceCheckbox->click();
        // Setting the spin box directly changes the value the window saves, 550 here.
        window.prefsWarnSpaceCombo->setValue(550);
        window.prefsIncludeJolietCheckbox->click();
        QVERIFY(window.prefsRevertButton->isEnabled());
        QTest::mouseClick(window.prefsSaveButton, Qt::LeftButton);
        const QVariantMap file = storedFile();
        QCOMPARE(file.value(QStringLiteral("prefsWarnSpaceCheckStored")).toLongLong(), 1);
        QCOMPARE(file.value(QStringLiteral("prefsWarnSpaceComboStored")).toLongLong(), 550);
        QCOMPARE(file.value(QStringLiteral("prefsIncludeJolietStored")).toLongLong(), 0);
        QCOMPARE(prefs.prefsIntForKey(QStringLiteral("prefsWarnSpaceComboStored")), 550);

        // A second Preferences on the same model reads the values from the file, showing they were
        // stored and not only kept in memory.
        Preferences reloaded(&model);
        reloaded.prefsLoad();
        QCOMPARE(reloaded.prefsIntForKey(QStringLiteral("prefsWarnSpaceCheckStored")), 1);
        QCOMPARE(reloaded.prefsIntForKey(QStringLiteral("prefsIncludeJolietStored")), 0);
    }

    // Preferences stored before the choice existed keep mpeg2enc; the window
    // stores the choice, and a later start reads it back.
    void encoderForNewProjects()
    {
        // Generation 4 with no encoder key is a file from before the choice existed, so the
        // encoder falls back to mpeg2enc.
        store({ { "prefsInited", 4 } });
        SettingsModel model;
        Preferences prefs(&model);
        prefs.prefsLoad();
        QCOMPARE(prefs.prefsEncoderStored, QStringLiteral("mpeg2enc"));
        PreferencesWindow window(&prefs);
        window.prefsOpen();
        QCOMPARE(window.prefsDefaultEncoderPopup->currentData().toString(), QStringLiteral("mpeg2enc"));

        // The popup's items carry encoder names as data, so an item is selected by its data, not
        // its visible text.
        window.prefsDefaultEncoderPopup->setCurrentIndex(
            window.prefsDefaultEncoderPopup->findData(QStringLiteral("ffmpeg")));
        QVERIFY(window.prefsRevertButton->isEnabled());
        QTest::mouseClick(window.prefsSaveButton, Qt::LeftButton);
        QCOMPARE(storedFile().value(QStringLiteral("prefsEncoderStored")).toString(), QStringLiteral("ffmpeg"));

        Preferences reloaded(&model);
        reloaded.prefsLoad();
        QCOMPARE(reloaded.prefsEncoderStored, QStringLiteral("ffmpeg"));
        // setProjectDefaults copies the stored encoder into the model that new projects use.
        reloaded.setProjectDefaults();
        QCOMPARE(model.encoder(), QStringLiteral("ffmpeg"));
    }

    // Typed in the window, stored as typed, read back by the conversion as codes.
    void soundLanguagesAreEditedStoredAndRevertedInTheWindow()
    {
        SettingsModel model;
        Preferences prefs(&model);
        prefs.prefsDefaults(true);
        PreferencesWindow window(&prefs);
        window.prefsOpen();
        QCOMPARE(window.prefsAudioLanguagesField->text(), QString());

        // The file keeps what was typed, "ger, en", while storedLanguages parses it into deu and
        // eng.
        QTest::keyClicks(window.prefsAudioLanguagesField, QStringLiteral("ger, en"));
        QVERIFY(window.prefsRevertButton->isEnabled());
        QTest::mouseClick(window.prefsSaveButton, Qt::LeftButton);
        QCOMPARE(storedFile().value(QStringLiteral("PreferredAudioLanguages")).toString(), QStringLiteral("ger, en"));
        QCOMPARE(
            Preferences::storedLanguages(QStringLiteral("PreferredAudioLanguages")), QStringList({ "deu", "eng" }));

        // The unsaved ", fra" is dropped when the window closes, and a fresh load sees only the
        // saved text.
        QTest::keyClicks(window.prefsAudioLanguagesField, QStringLiteral(", fra"));
        window.close();
        QCOMPARE(window.prefsAudioLanguagesField->text(), QStringLiteral("ger, en"));
        Preferences reloaded(&model);
        reloaded.prefsLoad();
        QCOMPARE(reloaded.preferredAudioLanguages, QStringLiteral("ger, en"));

        // prefsDefaults(true) clears the stored languages, so storedLanguages then returns an
        // empty list.
        reloaded.prefsDefaults(true);
        QVERIFY(Preferences::storedLanguages(QStringLiteral("PreferredAudioLanguages")).isEmpty());
    }

    void discSizeIsChosenInTheWindow()
    {
        SettingsModel model;
        Preferences prefs(&model);
        prefs.prefsDefaults(true);
        PreferencesWindow window(&prefs);
        window.prefsOpen();
        // 80 minutes is the default disc size; choosing 74 and saving stores 74, which a reload
        // reads back.
        QVERIFY(window.prefsDisc80Radio->isChecked());
        window.prefsDisc74Radio->click();
        QTest::mouseClick(window.prefsSaveButton, Qt::LeftButton);
        QCOMPARE(storedFile().value(QStringLiteral("prefsDiscMinutesStored")).toLongLong(), 74);
        Preferences reloaded(&model);
        reloaded.prefsLoad();
        QCOMPARE(reloaded.prefsIntForKey(QStringLiteral("prefsDiscMinutesStored")), 74);
    }

    void clearingTheAppendableChoiceIsStored()
    {
        // Set directly in the store so the clear below has something to turn off; the check then
        // proves the key is written as false, not removed.
        UserDefaults::setValue(QStringLiteral("DRBurnOptionsAppendable"), true);
        SettingsModel model;
        Preferences prefs(&model);
        prefs.prefsClearAppendibleCheckbox();
        QCOMPARE(storedFile().value(QStringLiteral("DRBurnOptionsAppendable")), QVariant(false));
    }
};

// A full application object is made here, unlike the GUI-less tests, because the window needs
// widgets.
QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
