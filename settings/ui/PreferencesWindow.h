/*
 * Declares the preferences dialog: its controls are public members set by the private make*
 * functions, and it fills them from, and reads them into, a Preferences object it holds by
 * pointer.
 */
#pragma once

#include <QDialog>

class Preferences;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

// The preferences window: what a new project starts with and which engine
// burns. Save stores, Revert puts the stored values back, Defaults resets
// and stores at once; closing the window forgets unsaved edits.
class PreferencesWindow : public QDialog
{
    Q_OBJECT

public:
    explicit PreferencesWindow(Preferences *preferences, QWidget *parent = nullptr);

    // prefsOpen shows and centres the window, prefsSave reads the controls and stores them,
    // prefsRevert refills the controls from Preferences, and prefsDefaults has Preferences reset.
    void prefsOpen();
    void prefsSave();
    void prefsRevert();
    void prefsDefaults();

    // These are set only by the make* functions that the constructor calls, so they must not be
    // used before construction ends.
    QRadioButton *prefsDefaultNTSCFormatRadio;
    QRadioButton *prefsDefaultPALFormatRadio;
    QRadioButton *prefsDefaultVCDRadio;
    QRadioButton *prefsDefaultSVCDRadio;
    QLineEdit *prefsDefaultVCDAuthorField;
    QLineEdit *prefsDefaultVCDTitleField;
    QSlider *prefsDefaultQualitySlider;
    QSlider *prefsDefaultLightnessSlider;
    QCheckBox *prefsDefaultTVSafeCheckbox;
    QCheckBox *prefsDefaultKioskCheckbox;
    QComboBox *prefsDefaultEncoderPopup;
    QRadioButton *prefsDefaultAppleDRButton;
    QRadioButton *prefsDefaultCdrdaoButton;
    QCheckBox *prefsWarnSpaceCheckbox;
    QSpinBox *prefsWarnSpaceCombo;
    QCheckBox *prefsWarnMoreCheckbox;
    QSpinBox *prefsWarnMoreCombo;
    QCheckBox *prefsIncludeJolietCheckbox;
    QLineEdit *prefsAudioLanguagesField;
    QLineEdit *prefsSubtitleLanguagesField;
    QRadioButton *prefsDisc74Radio;
    QRadioButton *prefsDisc80Radio;
    QCheckBox *prefsReopenLastCheckbox;
    QPushButton *prefsSaveButton;
    QPushButton *prefsRevertButton;
    QPushButton *prefsDefaultsButton;

protected:
    // Both revert before the dialog goes away.
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeNewProjectGroup();
    QWidget *makeBurningGroup();
    QWidget *makeDataDiscGroup();
    QWidget *makeLanguagesGroup();
    QWidget *makeDiscSizeGroup();
    QWidget *makeStartGroup();
    QLayout *makeButtons();
    // prefsRead copies the controls into Preferences without storing them, and prefsChanged only
    // enables Revert.
    void prefsRead();
    void prefsChanged();
    void watchForEdits();

    // Must not be null: the constructor connects to it and reads it straight away.
    Preferences *mPreferences;
};
