/*
 * Builds the preferences dialog from six groups of controls and a row of buttons, and moves values
 * between those controls and the Preferences object. prefsRevert copies Preferences into the
 * controls with their signals blocked, prefsRead copies the controls back, and prefsSave reads and
 * then asks Preferences to store. Every watched control's edit signal enables Revert, and each
 * revert or save disables it again, so the button shows whether the controls differ from what is
 * stored. A preferencesChanged signal, finishing the dialog and closing the window all revert, so
 * unsaved edits are dropped when the window goes.
 */
#include "settings/ui/PreferencesWindow.h"

#include "settings/Preferences.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Places two widgets side by side with a trailing stretch, so they keep their natural width at the
// left. The layout has no parent until the caller adds it to one.
QHBoxLayout *row(QWidget *a, QWidget *b)
{
    auto *layout = new QHBoxLayout;
    layout->addWidget(a);
    layout->addWidget(b);
    layout->addStretch();
    return layout;
}

// The range is 0 to 99999 MB. QSpinBox clamps a stored value outside it when it is shown, and a
// later Save stores the clamped value.
QSpinBox *megabytesBox()
{
    auto *box = new QSpinBox;
    box->setRange(0, 99999);
    box->setSuffix(QStringLiteral(" MB"));
    return box;
}

// Radio buttons with the same parent are auto-exclusive as a whole. A QButtonGroup per pair makes
// each pair exclusive on its own, even when four radios share one group box. The group is a child
// of owner and lives as long as it does.
void exclusive(QObject *owner, QAbstractButton *a, QAbstractButton *b)
{
    auto *group = new QButtonGroup(owner);
    group->addButton(a);
    group->addButton(b);
}

// A field for a list of language codes, named after its preference key.
QLineEdit *languagesField(const QString &key, const QString &example, const QString &toolTip)
{
    auto *field = new QLineEdit;
    // The object name is the preference key, so the field can be looked up by key with findChild.
    field->setObjectName(key);
    field->setPlaceholderText(example);
    field->setToolTip(toolTip);
    return field;
}

} // namespace

// Builds every control before anything connects to them, then fills them from Preferences. The
// order of the groups here is their order on screen.
PreferencesWindow::PreferencesWindow(Preferences *preferences, QWidget *parent)
    : QDialog(parent)
    , mPreferences(preferences)
{
    setObjectName(QStringLiteral("prefsWindow"));
    setWindowTitle(tr("Kestrin Preferences"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeNewProjectGroup());
    layout->addWidget(makeBurningGroup());
    layout->addWidget(makeDataDiscGroup());
    layout->addWidget(makeDiscSizeGroup());
    layout->addWidget(makeLanguagesGroup());
    layout->addWidget(makeStartGroup());
    layout->addLayout(makeButtons());
    // Room for a title and an author of a usual length.
    setMinimumWidth(420);
    // watchForEdits reads the control pointers, which hold no widget until the make* calls above
    // have run.
    watchForEdits();
    // When the stored preferences change, for example after Defaults, the controls are refilled
    // from them.
    connect(mPreferences, &Preferences::preferencesChanged, this, &PreferencesWindow::prefsRevert);
    // Fills the controls and leaves Revert disabled for the new window.
    prefsRevert();
}

QWidget *PreferencesWindow::makeNewProjectGroup()
{
    auto *group = new QGroupBox(tr("New projects start with"));
    prefsDefaultVCDRadio = new QRadioButton(tr("&VCD"));
    prefsDefaultSVCDRadio = new QRadioButton(tr("SV&CD"));
    prefsDefaultNTSCFormatRadio = new QRadioButton(tr("&NTSC"));
    prefsDefaultPALFormatRadio = new QRadioButton(tr("&PAL"));
    // There are two separate groups, so choosing SVCD does not uncheck NTSC or PAL, although all
    // four share the group box.
    exclusive(group, prefsDefaultVCDRadio, prefsDefaultSVCDRadio);
    exclusive(group, prefsDefaultNTSCFormatRadio, prefsDefaultPALFormatRadio);
    prefsDefaultVCDTitleField = new QLineEdit;
    prefsDefaultVCDAuthorField = new QLineEdit;
    prefsDefaultQualitySlider = new QSlider(Qt::Horizontal);
    // Quality runs from 0 to 100. prefsRevert converts the stored value with int(), so a
    // fractional value is cut off when shown, and Save then stores the whole number.
    prefsDefaultQualitySlider->setRange(0, 100);
    prefsDefaultQualitySlider->setToolTip(tr("Encoding quality: higher takes longer"));
    prefsDefaultLightnessSlider = new QSlider(Qt::Horizontal);
    // Lightness runs from 0 to 255.
    prefsDefaultLightnessSlider->setRange(0, 255);
    prefsDefaultLightnessSlider->setToolTip(tr("Lightens the picture; 0 and 1 leave it as it is"));
    prefsDefaultTVSafeCheckbox = new QCheckBox(tr("Fit into the TV-&safe area"));
    prefsDefaultKioskCheckbox = new QCheckBox(tr("&Kiosk mode"));
    prefsDefaultEncoderPopup = new QComboBox;
    // Each item carries the encoder name as its data. Revert finds the item with findData, and
    // Save stores currentData, so the shown text can be translated freely.
    prefsDefaultEncoderPopup->addItem(tr("mpeg2enc"), QString::fromLatin1(SettingsModel::kEncoderMpeg2enc));
    prefsDefaultEncoderPopup->addItem(tr("FFmpeg"), QString::fromLatin1(SettingsModel::kEncoderFfmpeg));
    prefsDefaultEncoderPopup->setToolTip(tr("mpeg2enc is slow and careful; FFmpeg is many times faster at about "
                                            "the same picture quality"));

    auto *form = new QFormLayout(group);
    form->addRow(tr("Format:"), row(prefsDefaultVCDRadio, prefsDefaultSVCDRadio));
    form->addRow(tr("TV system:"), row(prefsDefaultNTSCFormatRadio, prefsDefaultPALFormatRadio));
    form->addRow(tr("&Title:"), prefsDefaultVCDTitleField);
    form->addRow(tr("&Author:"), prefsDefaultVCDAuthorField);
    form->addRow(tr("&Quality:"), prefsDefaultQualitySlider);
    form->addRow(tr("&Lightness:"), prefsDefaultLightnessSlider);
    form->addRow(tr("Encoder:"), prefsDefaultEncoderPopup);
    // Checkboxes take a whole row without a label.
    form->addRow(prefsDefaultTVSafeCheckbox);
    form->addRow(prefsDefaultKioskCheckbox);
    return group;
}

QWidget *PreferencesWindow::makeBurningGroup()
{
    auto *group = new QGroupBox(tr("Burn discs with"));
    prefsDefaultAppleDRButton = new QRadioButton(tr("Kestrin's &disc recording"));
    prefsDefaultAppleDRButton->setToolTip(tr("Kestrin writes the disc itself, or a disc image file"));
    prefsDefaultCdrdaoButton = new QRadioButton(tr("cdrda&o"));
    prefsDefaultCdrdaoButton->setToolTip(tr("The cdrdao program writes the disc"));
    exclusive(group, prefsDefaultAppleDRButton, prefsDefaultCdrdaoButton);
    auto *column = new QVBoxLayout(group);
    column->addWidget(prefsDefaultAppleDRButton);
    column->addWidget(prefsDefaultCdrdaoButton);
    return group;
}

QWidget *PreferencesWindow::makeDataDiscGroup()
{
    auto *group = new QGroupBox(tr("Data discs"));
    prefsWarnSpaceCheckbox = new QCheckBox(tr("Warn when the files fill less than"));
    // The spin boxes keep the "Combo" names of their preference fields.
    prefsWarnSpaceCombo = megabytesBox();
    prefsWarnMoreCheckbox = new QCheckBox(tr("Warn when the files need more than"));
    prefsWarnMoreCombo = megabytesBox();
    prefsIncludeJolietCheckbox = new QCheckBox(tr("Include &Joliet names (the disc cannot be added to later)"));
    prefsIncludeJolietCheckbox->setToolTip(tr("Long file names for Windows; the disc is closed after the burn"));
    auto *column = new QVBoxLayout(group);
    column->addLayout(row(prefsWarnSpaceCheckbox, prefsWarnSpaceCombo));
    column->addLayout(row(prefsWarnMoreCheckbox, prefsWarnMoreCombo));
    column->addWidget(prefsIncludeJolietCheckbox);
    return group;
}

QWidget *PreferencesWindow::makeDiscSizeGroup()
{
    auto *group = new QGroupBox(tr("Fit to Disc fills a CD of"));
    prefsDisc74Radio = new QRadioButton(tr("74 minutes (650 MB)"));
    prefsDisc80Radio = new QRadioButton(tr("80 minutes (700 MB)"));
    exclusive(group, prefsDisc74Radio, prefsDisc80Radio);
    auto *column = new QVBoxLayout(group);
    column->addLayout(row(prefsDisc74Radio, prefsDisc80Radio));
    return group;
}

QWidget *PreferencesWindow::makeStartGroup()
{
    auto *group = new QGroupBox(tr("Starting Kestrin"));
    prefsReopenLastCheckbox = new QCheckBox(tr("Open the last project &when Kestrin starts"));
    prefsReopenLastCheckbox->setToolTip(
        tr("Off: Kestrin asks for a project at every start. File ▸ Open Recent lists the projects opened last."));
    auto *column = new QVBoxLayout(group);
    column->addWidget(prefsReopenLastCheckbox);
    return group;
}

QWidget *PreferencesWindow::makeLanguagesGroup()
{
    auto *group = new QGroupBox(tr("Movies in several languages"));
    // The key names both the field and its preference. The example is only a placeholder, shown
    // while the field is empty.
    prefsAudioLanguagesField = languagesField(SettingKeys::PreferredAudioLanguages, tr("e.g. deu, eng"),
        tr("Language codes in order of preference. A movie with several sound tracks gives the disc the first track "
           "in one of them; otherwise the track marked default."));
    prefsSubtitleLanguagesField = languagesField(SettingKeys::PreferredSubtitleLanguages, tr("e.g. eng"),
        tr("When a project burns in subtitles: of several (movie.eng.srt, movie.deu.srt, or streams in the movie), "
           "the first in one of these languages."));
    auto *form = new QFormLayout(group);
    form->addRow(tr("Sound track lan&guages:"), prefsAudioLanguagesField);
    form->addRow(tr("S&ubtitle languages:"), prefsSubtitleLanguagesField);
    return group;
}

QLayout *PreferencesWindow::makeButtons()
{
    prefsDefaultsButton = new QPushButton(tr("De&faults"));
    prefsRevertButton = new QPushButton(tr("&Revert"));
    prefsSaveButton = new QPushButton(tr("Sav&e"));
    // As the default button of a dialog, Save is pressed by Return, including from a line edit.
    prefsSaveButton->setDefault(true);
    connect(prefsDefaultsButton, &QPushButton::clicked, this, &PreferencesWindow::prefsDefaults);
    connect(prefsRevertButton, &QPushButton::clicked, this, &PreferencesWindow::prefsRevert);
    connect(prefsSaveButton, &QPushButton::clicked, this, &PreferencesWindow::prefsSave);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(prefsDefaultsButton);
    // The stretch sets Defaults apart at the left from Revert and Save.
    buttons->addStretch();
    buttons->addWidget(prefsRevertButton);
    buttons->addWidget(prefsSaveButton);
    return buttons;
}

void PreferencesWindow::watchForEdits()
{
    // Covers every checkable control, both members of each radio pair included. A switch within a
    // pair toggles both buttons, and either toggle enables Revert.
    const QList<QAbstractButton *> buttons { prefsDefaultVCDRadio, prefsDefaultSVCDRadio, prefsDefaultNTSCFormatRadio,
        prefsDefaultPALFormatRadio, prefsDefaultTVSafeCheckbox, prefsDefaultKioskCheckbox, prefsDefaultAppleDRButton,
        prefsDefaultCdrdaoButton, prefsWarnSpaceCheckbox, prefsWarnMoreCheckbox, prefsIncludeJolietCheckbox,
        prefsDisc74Radio, prefsDisc80Radio, prefsReopenLastCheckbox };
    for (QAbstractButton *button : buttons)
        connect(button, &QAbstractButton::toggled, this, &PreferencesWindow::prefsChanged);
    // Uses textEdited, not textChanged, so only typing counts and setText from code does not
    // enable Revert.
    for (QLineEdit *field : { prefsDefaultVCDAuthorField, prefsDefaultVCDTitleField, prefsAudioLanguagesField,
             prefsSubtitleLanguagesField })
        connect(field, &QLineEdit::textEdited, this, &PreferencesWindow::prefsChanged);
    // valueChanged also fires for setValue from code, which is why prefsRevert blocks signals.
    for (QSlider *slider : { prefsDefaultQualitySlider, prefsDefaultLightnessSlider })
        connect(slider, &QSlider::valueChanged, this, &PreferencesWindow::prefsChanged);
    for (QSpinBox *box : { prefsWarnSpaceCombo, prefsWarnMoreCombo })
        connect(box, &QSpinBox::valueChanged, this, &PreferencesWindow::prefsChanged);
    connect(prefsDefaultEncoderPopup, &QComboBox::currentIndexChanged, this, &PreferencesWindow::prefsChanged);
}

void PreferencesWindow::prefsChanged()
{
    // Only enables. Disabling is left to revert and save, after which the controls match what is
    // stored.
    prefsRevertButton->setEnabled(true);
}

void PreferencesWindow::prefsOpen()
{
    prefsRevertButton->setEnabled(false);
    // Its size is known only once laid out, and centring needs it.
    adjustSize();
    // With no primary screen, the window opens where it already is.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // show, raise and activateWindow together bring an already open window to the front and give
    // it focus.
    show();
    raise();
    activateWindow();
}

void PreferencesWindow::prefsRevert()
{
    // Blocks the signals of every child widget while the controls are filled, so no edit watcher
    // fires. QSignalBlocker cannot be copied, so each blocker is held in a shared pointer, and all
    // of them are released together when the list goes out of scope at the end.
    const QList<QWidget *> controls = findChildren<QWidget *>();
    QList<QSharedPointer<QSignalBlocker>> blocks;
    for (QWidget *control : controls)
        blocks.append(QSharedPointer<QSignalBlocker>::create(control));
    const Preferences &p = *mPreferences;
    // Each member of a pair is set from its own stored flag. Checking one button of an exclusive
    // group unchecks the other, so if both flags are set, the later call wins: PAL here, and SVCD
    // below.
    prefsDefaultNTSCFormatRadio->setChecked(p.prefsNTSCFormatStored != 0);
    prefsDefaultPALFormatRadio->setChecked(p.prefsPALFormatStored != 0);
    prefsDefaultVCDRadio->setChecked(p.prefsVCDStored != 0);
    prefsDefaultSVCDRadio->setChecked(p.prefsSVCDStored != 0);
    prefsDefaultVCDAuthorField->setText(p.prefsVCDAuthorStored);
    prefsDefaultVCDTitleField->setText(p.prefsVCDTitleStored);
    prefsDefaultQualitySlider->setValue(int(p.prefsQualityStored));
    prefsDefaultLightnessSlider->setValue(int(p.prefsLightnessStored));
    prefsDefaultTVSafeCheckbox->setChecked(p.prefsTVSafeStored != 0);
    prefsDefaultKioskCheckbox->setChecked(p.prefsKioskStored != 0);
    // encoderName maps any stored value other than "ffmpeg" to mpeg2enc, so findData always
    // matches one of the two items.
    prefsDefaultEncoderPopup->setCurrentIndex(
        prefsDefaultEncoderPopup->findData(SettingsModel::encoderName(p.prefsEncoderStored)));
    prefsDefaultAppleDRButton->setChecked(p.prefsAppleDRStored != 0);
    prefsDefaultCdrdaoButton->setChecked(p.prefsCdrdaoStored != 0);
    prefsWarnSpaceCheckbox->setChecked(p.prefsWarnSpaceCheckStored != 0);
    prefsWarnSpaceCombo->setValue(p.prefsWarnSpaceComboStored);
    prefsWarnMoreCheckbox->setChecked(p.prefsWarnMoreCheckStored != 0);
    prefsWarnMoreCombo->setValue(p.prefsWarnMoreComboStored);
    prefsIncludeJolietCheckbox->setChecked(p.prefsIncludeJolietStored != 0);
    prefsAudioLanguagesField->setText(p.preferredAudioLanguages);
    prefsSubtitleLanguagesField->setText(p.preferredSubtitleLanguages);
    // Only exactly 74 selects 74 minutes. Any other stored value, 0 included, shows 80, and
    // prefsRead writes back only 74 or 80.
    prefsDisc74Radio->setChecked(p.prefsDiscMinutesStored == 74);
    prefsDisc80Radio->setChecked(p.prefsDiscMinutesStored != 74);
    prefsReopenLastCheckbox->setChecked(p.prefsReopenLastStored != 0);
    // The controls now equal what is stored, so there is nothing to revert.
    prefsRevertButton->setEnabled(false);
}

void PreferencesWindow::prefsRead()
{
    Preferences &p = *mPreferences;
    // Only copies the controls into Preferences. Nothing is stored until Preferences::prefsSave
    // runs.
    p.prefsNTSCFormatStored = prefsDefaultNTSCFormatRadio->isChecked();
    p.prefsPALFormatStored = prefsDefaultPALFormatRadio->isChecked();
    p.prefsVCDStored = prefsDefaultVCDRadio->isChecked();
    p.prefsSVCDStored = prefsDefaultSVCDRadio->isChecked();
    p.prefsVCDAuthorStored = prefsDefaultVCDAuthorField->text();
    p.prefsVCDTitleStored = prefsDefaultVCDTitleField->text();
    p.prefsQualityStored = prefsDefaultQualitySlider->value();
    p.prefsLightnessStored = prefsDefaultLightnessSlider->value();
    p.prefsTVSafeStored = prefsDefaultTVSafeCheckbox->isChecked();
    p.prefsKioskStored = prefsDefaultKioskCheckbox->isChecked();
    p.prefsEncoderStored = prefsDefaultEncoderPopup->currentData().toString();
    p.prefsAppleDRStored = prefsDefaultAppleDRButton->isChecked();
    p.prefsCdrdaoStored = prefsDefaultCdrdaoButton->isChecked();
    p.prefsWarnSpaceCheckStored = prefsWarnSpaceCheckbox->isChecked();
    p.prefsWarnSpaceComboStored = prefsWarnSpaceCombo->value();
    p.prefsWarnMoreCheckStored = prefsWarnMoreCheckbox->isChecked();
    p.prefsWarnMoreComboStored = prefsWarnMoreCombo->value();
    p.prefsIncludeJolietStored = prefsIncludeJolietCheckbox->isChecked();
    // The language lists are trimmed, so a field holding only spaces stores an empty string.
    p.preferredAudioLanguages = prefsAudioLanguagesField->text().trimmed();
    p.preferredSubtitleLanguages = prefsSubtitleLanguagesField->text().trimmed();
    p.prefsDiscMinutesStored = prefsDisc74Radio->isChecked() ? 74 : 80;
    p.prefsReopenLastStored = prefsReopenLastCheckbox->isChecked();
    // The bit rate has no control here, and every save sets the stored default to 2500 kbit/s.
    p.prefsBitRateStored = 2500;
}

void PreferencesWindow::prefsSave()
{
    // Reads first, so what is stored is what the controls show.
    prefsRead();
    mPreferences->prefsSave();
    prefsRevertButton->setEnabled(false);
}

void PreferencesWindow::prefsDefaults()
{
    // The controls are not touched here. They are refilled only through the preferencesChanged
    // connection made in the constructor.
    mPreferences->prefsDefaults(true);
}

void PreferencesWindow::done(int result)
{
    // Accept, reject and Escape all end in done, so each drops unsaved edits before the dialog
    // hides.
    prefsRevert();
    QDialog::done(result);
}

void PreferencesWindow::closeEvent(QCloseEvent *event)
{
    // Closing from the title bar also reverts, so unsaved edits are dropped either way.
    prefsRevert();
    QDialog::closeEvent(event);
}
