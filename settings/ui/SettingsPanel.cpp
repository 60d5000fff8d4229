/*
 * Builds the project settings panel from three group boxes and keeps it in step with SettingsModel
 * in both directions. Each control is wired once through a report helper that turns a person's
 * deliberate change into a single `edited(key, value)` signal: check boxes as 0/1 integers, fields
 * as text or integers, sliders as doubles, and popups as their item data. The panel never writes
 * the model itself. In the other direction, showValue reads a key's value from the model and sets
 * the matching control under a QSignalBlocker, so showing a value never reports it back. Enabling
 * of the frame size fields and the Fit to Disc button follows the values the model shows, not the
 * clicks.
 */
#include "settings/ui/SettingsPanel.h"

#include "settings/SettingKeys.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Offered before the person chooses a spacing of chapters.
constexpr int kFirstChapterMinutes = 5;

// Sets the object name and returns the same widget, so a control can be created, named and
// assigned in one expression. The name is what findChild looks the control up by.
template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Every slider starts at 0; only the top of its range differs. The slider has no parent until a
// layout it is added to takes it.
QSlider *makeSlider(const char *name, int maximum, const QString &tip)
{
    auto *slider = named(new QSlider(Qt::Horizontal), name);
    slider->setRange(0, maximum);
    slider->setToolTip(tip);
    return slider;
}

} // namespace

// mSettings must outlive the panel: the constructor reads it at once, and showValue reads it again
// at every change.
SettingsPanel::SettingsPanel(SettingsModel *settings, QWidget *parent)
    : QWidget(parent)
    , mSettings(settings)
{
    // The groups must be built before any value is shown, because showValue and the update helpers
    // dereference the control pointers that the make functions assign.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeDiscGroup());
    layout->addWidget(makeEncodingGroup());
    layout->addWidget(makePictureGroup());
    layout->addStretch();

    // Initial fill: each key the model holds is shown once, and keys with no control are ignored
    // by showValue. This runs before the connection below, so it does not depend on the model
    // emitting anything.
    for (const QString &key : mSettings->values().keys())
        showValue(key);
    // Called here as well because a model without a Framesize or format key would otherwise never
    // reach these helpers. The fields and the button would then keep their default enabled state.
    updateFrameSizeFields();
    updateFitToDiscButton();
    // Only the key is passed on; showValue re-reads the value from the model. A change the
    // receiver of `edited` does not apply leaves the control as the person set it, until the
    // model's value is shown again.
    connect(mSettings, &SettingsModel::valueChanged, this, [this](const QString &key) { showValue(key); });
}

// Format and TV system are each a pair of radio buttons reported under separate keys, so the model
// holds four 0/1 values rather than one choice per pair.
QWidget *SettingsPanel::makeDiscGroup()
{
    auto *group = new QGroupBox(tr("Disc"));
    mVCDFormatRadio = named(new QRadioButton(tr("&VCD")), "mVCDFormatRadio");
    mVCDFormatRadio->setToolTip(tr("Video CD: MPEG-1 video at 352×240 (NTSC) or 352×288 (PAL)"));
    mSVCDFormatRadio = named(new QRadioButton(tr("SV&CD")), "mSVCDFormatRadio");
    mSVCDFormatRadio->setToolTip(tr("Super Video CD: MPEG-2 video at 480×480 (NTSC) or 480×576 (PAL)"));
    mNTSCFormatRadio = named(new QRadioButton(tr("&NTSC")), "mNTSCFormatRadio");
    mNTSCFormatRadio->setToolTip(tr("Television system of North America and Japan: 29.97 frames per second"));
    mPALFormatRadio = named(new QRadioButton(tr("&PAL")), "mPALFormatRadio");
    mPALFormatRadio->setToolTip(tr("Television system of most of Europe: 25 frames per second"));
    mVCDTitleField = named(new QLineEdit, "mVCDTitleField");
    mVCDTitleField->setToolTip(tr("The disc's title, which players show as its album name"));
    mVCDAuthorField = named(new QLineEdit, "mVCDAuthorField");
    mVCDAuthorField->setToolTip(tr("Who made the disc"));

    // Each pair is exclusive on its own.
    auto *formats = new QButtonGroup(group);
    formats->addButton(mVCDFormatRadio);
    formats->addButton(mSVCDFormatRadio);
    auto *systems = new QButtonGroup(group);
    systems->addButton(mNTSCFormatRadio);
    systems->addButton(mPALFormatRadio);

    // The trailing stretch keeps each pair at the left instead of spreading it across the form's
    // width.
    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(mVCDFormatRadio);
    formatRow->addWidget(mSVCDFormatRadio);
    formatRow->addStretch();
    auto *systemRow = new QHBoxLayout;
    systemRow->addWidget(mNTSCFormatRadio);
    systemRow->addWidget(mPALFormatRadio);
    systemRow->addStretch();

    auto *form = new QFormLayout(group);
    form->addRow(tr("Format:"), formatRow);
    form->addRow(tr("TV system:"), systemRow);
    form->addRow(tr("&Title:"), mVCDTitleField);
    form->addRow(tr("&Author:"), mVCDAuthorField);

    // Only the clicked radio reports, as 1; the partner that its group unchecks emits no clicked
    // and reports nothing.
    reportButton(mVCDFormatRadio, SettingKeys::FormatVCD);
    reportButton(mSVCDFormatRadio, SettingKeys::FormatSVCD);
    reportButton(mNTSCFormatRadio, SettingKeys::FormatNTSC);
    reportButton(mPALFormatRadio, SettingKeys::FormatPAL);
    // The false makes these report their text as a string rather than as a number.
    reportField(mVCDTitleField, SettingKeys::Title, false);
    reportField(mVCDAuthorField, SettingKeys::Author, false);
    return group;
}

QWidget *SettingsPanel::makeEncodingGroup()
{
    auto *group = new QGroupBox(tr("Encoding"));
    mBitRateField = named(new QLineEdit, "mBitRateField");
    // Digits only; a rate the disc format does not allow is refused when the
    // edit ends, with the reason.
    mBitRateField->setValidator(new QIntValidator(0, 9999, mBitRateField));
    mBitRateField->setToolTip(tr("Video bit rate in kbit/s. A VCD player expects 1152; SVCD allows up to 2600."));
    // The slider's top is SettingsCheck::kHighestQuality, so the slider cannot offer a quality
    // beyond that bound.
    mQualitySlider = makeSlider("mQualitySlider", SettingsCheck::kHighestQuality,
        tr("Encoding quality: higher searches motion more thoroughly and takes longer"));
    mEncoderPopup = named(new QComboBox, "mEncoderPopup");
    // Each item carries, as its data, the encoder name that the model stores. reportPopup reports
    // that data rather than the index, and showValue finds the item by it, so the item order is
    // free to change.
    mEncoderPopup->addItem(tr("mpeg2enc"), QString::fromLatin1(SettingsModel::kEncoderMpeg2enc));
    mEncoderPopup->addItem(tr("FFmpeg"), QString::fromLatin1(SettingsModel::kEncoderFfmpeg));
    mEncoderPopup->setToolTip(
        tr("mpeg2enc: the mjpegtools encoder, slow (an SVCD takes several times the movie's length) and careful. "
           "FFmpeg: encodes inside Kestrin on every core, many times faster at about the same picture quality."));
    mInterlacedCheckbox = named(new QCheckBox(tr("&Interlaced")), "mInterlacedCheckbox");
    mInterlacedCheckbox->setToolTip(tr("Encode the picture as interlaced fields, for interlaced sources"));
    mGenericCheckbox = named(new QCheckBox(tr("&Generic MPEG stream")), "mGenericCheckbox");
    mGenericCheckbox->setToolTip(tr("Multiplex as a generic MPEG file instead of a disc stream"));
    mFitToDiscButton = named(new QPushButton(tr("Fit to Disc")), "mFitToDiscButton");
    mFitToDiscButton->setToolTip(tr("The highest bit rate at which every movie of the tree fits on one CD (Super "
                                    "Video CD; the CD's size is a preference)"));
    // The button only emits a request; no rate is worked out in this class. A rate that comes back
    // is shown through offerBitRate.
    connect(mFitToDiscButton, &QPushButton::clicked, this, &SettingsPanel::fitToDiscRequested);
    auto *bitRateRow = new QHBoxLayout;
    bitRateRow->addWidget(mBitRateField);
    bitRateRow->addWidget(mFitToDiscButton);

    auto *form = new QFormLayout(group);
    // A row of two controls gets no buddy of its own: Alt+B reaches the field.
    auto *bitRateLabel = new QLabel(tr("&Bit rate:"));
    bitRateLabel->setBuddy(mBitRateField);
    form->addRow(bitRateLabel, bitRateRow);
    form->addRow(tr("&Quality:"), mQualitySlider);
    form->addRow(tr("Encoder:"), mEncoderPopup);
    // One row for both, so that the box is no taller for the encoder's row.
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(mInterlacedCheckbox);
    boxes->addWidget(mGenericCheckbox);
    boxes->addStretch();
    // A row given only a layout spans both form columns, so the two boxes sit under the labels as
    // well as the fields.
    form->addRow(boxes);
    // Must come before the buddy is set below, because makeChaptersRow is what creates
    // mChaptersCheckbox.
    QLayout *chaptersRow = makeChaptersRow();
    auto *chaptersLabel = new QLabel(tr("Chapters:"));
    chaptersLabel->setBuddy(mChaptersCheckbox);
    form->addRow(chaptersLabel, chaptersRow);

    // Reported as an integer; the validator limits the text to 0 to 9999.
    reportField(mBitRateField, SettingKeys::BitRate, true);
    reportSlider(mQualitySlider, SettingKeys::Quality);
    reportPopup(mEncoderPopup, SettingKeys::Encoder);
    reportButton(mInterlacedCheckbox, SettingKeys::Interlaced);
    reportButton(mGenericCheckbox, SettingKeys::GenericMPEG);
    return group;
}

// Every few minutes, the movie's own, or both: the movie's own where it
// marks some, every few minutes in the others.
QLayout *SettingsPanel::makeChaptersRow()
{
    mChaptersCheckbox = named(new QCheckBox(tr("every")), "mChaptersCheckbox");
    mChaptersCheckbox->setToolTip(tr("An entry point every so many minutes, where a player's Next and Previous "
                                     "jump"));
    mChapterMinutesField = named(new QSpinBox, "mChapterMinutesField");
    // The spin box runs from 1, because 0 is not a spacing but the value reported when the box is
    // unticked.
    mChapterMinutesField->setRange(1, SettingsCheck::kLongestChapterMinutes);
    // The value shown before the model has given a spacing; it stays while the model says off.
    mChapterMinutesField->setValue(kFirstChapterMinutes);
    mChapterMinutesField->setSuffix(tr(" min"));
    // Typed minutes count once the typing ends, not at every digit.
    mChapterMinutesField->setKeyboardTracking(false);
    // Starts disabled. Only showChapterMinutes enables the field, once a positive value comes back
    // from the model, not the click on the box.
    mChapterMinutesField->setEnabled(false);
    mMovieChaptersCheckbox = named(new QCheckBox(tr("the movie's own")), "mMovieChaptersCheckbox");
    mMovieChaptersCheckbox->setToolTip(tr("The chapters a Matroska or MP4 movie marks; a movie that marks none "
                                          "gets one every so many minutes when that is on"));
    auto *row = new QHBoxLayout;
    row->addWidget(mChaptersCheckbox);
    row->addWidget(mChapterMinutesField);
    row->addWidget(mMovieChaptersCheckbox);
    row->addStretch();
    // The box and the field both report the single ChapterMinutes key through the same function.
    connect(mChaptersCheckbox, &QCheckBox::clicked, this, &SettingsPanel::reportChapterMinutes);
    connect(mChapterMinutesField, &QSpinBox::valueChanged, this, &SettingsPanel::reportChapterMinutes);
    reportButton(mMovieChaptersCheckbox, SettingKeys::MovieChapters);
    return row;
}

// Folds the two controls into one number: the spin box's minutes while the box is ticked,
// otherwise 0. For example, ticked with 7 in the field reports 7, and unticked reports 0 whatever
// the field shows.
void SettingsPanel::reportChapterMinutes()
{
    emit edited(
        SettingKeys::ChapterMinutes, qlonglong(mChaptersCheckbox->isChecked() ? mChapterMinutesField->value() : 0));
}

// Off keeps the minutes shown, ready for the box to be ticked again.
void SettingsPanel::showChapterMinutes(const QVariant &value)
{
    const int minutes = NumberRange::toInt(value, 0, 0, SettingsCheck::kLongestChapterMinutes);
    // Both controls are blocked. setChecked emits no clicked, but setValue emits valueChanged,
    // which would report the shown spacing back as an edit.
    const QSignalBlocker blockBox(mChaptersCheckbox);
    const QSignalBlocker blockField(mChapterMinutesField);
    mChaptersCheckbox->setChecked(minutes > 0);
    if (minutes > 0)
        mChapterMinutesField->setValue(minutes);
    // Editable exactly while the model's value is positive, so the minutes cannot be changed while
    // the box stands for 0.
    mChapterMinutesField->setEnabled(minutes > 0);
}

QWidget *SettingsPanel::makePictureGroup()
{
    auto *group = new QGroupBox(tr("Picture"));
    mFramesizeCheckbox = named(new QCheckBox(tr("Own frame si&ze")), "mFramesizeCheckbox");
    mFramesizeCheckbox->setToolTip(tr("Encode at the width and height below instead of the disc's own size"));
    mFramesizeWField = named(new QLineEdit, "mFramesizeWField");
    mFramesizeHField = named(new QLineEdit, "mFramesizeHField");
    const QString sizeTip = tr("In pixels; 0 keeps the disc's size. A width that is not a multiple of 4 or an "
                               "odd height is rounded down, and nothing goes below 16 × 16.");
    // Both fields share one range and one tooltip. The validator only admits digits up to
    // SettingsCheck::kHighestFrameSize; the panel reports the digits as typed and applies none of
    // the rounding the tooltip describes.
    for (QLineEdit *field : { mFramesizeWField, mFramesizeHField }) {
        field->setValidator(new QIntValidator(0, SettingsCheck::kHighestFrameSize, field));
        field->setToolTip(sizeTip);
    }
    mLightnessSlider = makeSlider(
        "mLightnessSlider", SettingsCheck::kHighestLightness, tr("Lightens the picture; 0 and 1 leave it as it is"));
    mTVSafeCheckbox = named(new QCheckBox(tr("Fit into the TV-&safe area")), "mTVSafeCheckbox");
    mTVSafeCheckbox->setToolTip(tr("Shrink the picture so no part of it is hidden under a television's frame"));
    mKioskCheckbox = named(new QCheckBox(tr("&Kiosk mode")), "mKioskCheckbox");
    mKioskCheckbox->setToolTip(tr("After a movie, the player returns to the menu instead of stopping"));

    mSubtitlesPopup = named(new QComboBox, "mSubtitlesPopup");
    // These items carry no data: the index itself is the reported value, 0 for Off and 1 for When
    // present.
    mSubtitlesPopup->addItems({ tr("Off"), tr("When present") });
    mSubtitlesPopup->setToolTip(tr("Burn into the picture the subtitles of a movie that has some: movie.srt, .ass, "
                                   ".ssa or .vtt beside it (movie.eng.srt and the like by the preferred language), "
                                   "or a text subtitle stream inside it"));

    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(mFramesizeWField);
    sizeRow->addWidget(new QLabel(QStringLiteral("×")));
    sizeRow->addWidget(mFramesizeHField);

    auto *form = new QFormLayout(group);
    // The check box is the size row's label: one row fewer leaves room for
    // the chapters without a scroll bar at 1280x800.
    form->addRow(mFramesizeCheckbox, sizeRow);
    form->addRow(tr("&Lightness:"), mLightnessSlider);
    // A check box added without a label spans both columns of the form.
    form->addRow(mTVSafeCheckbox);
    // One row for both, so that the panel needs no scroll bar at 1280x800.
    auto *subtitlesLabel = new QLabel(tr("Subtitles:"));
    subtitlesLabel->setBuddy(mSubtitlesPopup);
    auto *kioskRow = new QHBoxLayout;
    kioskRow->addWidget(mKioskCheckbox);
    kioskRow->addStretch();
    kioskRow->addWidget(subtitlesLabel);
    kioskRow->addWidget(mSubtitlesPopup);
    form->addRow(kioskRow);

    // Framesize is only reported here. The W and H fields are enabled or disabled when the model's
    // value is shown back through showValue.
    reportButton(mFramesizeCheckbox, SettingKeys::Framesize);
    reportField(mFramesizeWField, SettingKeys::FramesizeW, true);
    reportField(mFramesizeHField, SettingKeys::FramesizeH, true);
    reportSlider(mLightnessSlider, SettingKeys::Lightness);
    reportButton(mTVSafeCheckbox, SettingKeys::TVSafe);
    reportButton(mKioskCheckbox, SettingKeys::Kiosk);
    // activated comes only from a person's choice, not from setCurrentIndex, so a shown value is
    // not reported back.
    connect(mSubtitlesPopup, &QComboBox::activated, this,
        [this](int index) { emit edited(SettingKeys::Subtitles, qlonglong(index)); });
    return group;
}

// Reports the state after the click as 0 or 1. clicked is not emitted by setChecked, nor by a
// group unchecking a partner, so changes made by code never report.
void SettingsPanel::reportButton(QAbstractButton *button, const QString &key)
{
    connect(button, &QAbstractButton::clicked, this,
        [this, button, key] { emit edited(key, qlonglong(button->isChecked() ? 1 : 0)); });
}

// editingFinished also fires when focus merely leaves the field. The modified flag, which typing
// sets and setText clears, filters those cases out. Clearing the flag after a report stops Return
// followed by a focus change from reporting the same text twice. With a validator set,
// editingFinished is not emitted for text the validator does not accept, so an emptied bit rate or
// size field reports nothing.
void SettingsPanel::reportField(QLineEdit *field, const QString &key, bool integer)
{
    connect(field, &QLineEdit::editingFinished, this, [this, field, key, integer] {
        if (!field->isModified())
            return;
        field->setModified(false);
        // Integers are sent as qlonglong; toLongLong yields 0 for text it cannot parse.
        emit edited(key, integer ? QVariant(field->text().toLongLong()) : QVariant(field->text()));
    });
}

void SettingsPanel::reportSlider(QSlider *slider, const QString &key)
{
    // One report per deliberate change: at the release of a drag, or for a
    // step taken with the keyboard or a click on the groove.
    connect(slider, &QSlider::sliderReleased, this, [this, slider, key] { emit edited(key, double(slider->value())); });
    // While a drag is under way, isSliderDown is true and the in-between values are dropped. A
    // keyboard step or a click on the groove reports at once. The release itself reports even when
    // the drag ends where it began.
    connect(slider, &QSlider::valueChanged, this, [this, slider, key](int value) {
        if (!slider->isSliderDown())
            emit edited(key, double(value));
    });
}

// Sends the item's data, the encoder name, rather than its index.
void SettingsPanel::reportPopup(QComboBox *popup, const QString &key)
{
    connect(popup, &QComboBox::activated, this,
        [this, popup, key](int index) { emit edited(key, popup->itemData(index)); });
}

// Maps each key to the one control that shows it. The lambdas capture `value` by reference and run
// within this call, so the table is rebuilt on each call and never kept. A value the encoder popup
// cannot find gives index -1, which leaves no item selected.
void SettingsPanel::showValue(const QString &key)
{
    const QVariant value = mSettings->value(key);
    auto setChecked = [&](QAbstractButton *button) {
        const QSignalBlocker block(button);
        // Any nonzero integer checks the button; a value that does not read as a number gives 0
        // and unchecks it.
        button->setChecked(value.toLongLong() != 0);
    };
    auto setText = [&](QLineEdit *field) {
        const QSignalBlocker block(field);
        field->setText(value.toString());
        // Clearing the flag keeps a shown value from being reported the next time the field loses
        // focus.
        field->setModified(false);
    };
    auto setChoice = [&](QComboBox *popup) {
        const QSignalBlocker block(popup);
        popup->setCurrentIndex(popup->findData(SettingsModel::encoderName(value)));
    };
    auto setSlider = [&](QSlider *slider) {
        const QSignalBlocker block(slider);
        // QSlider::setValue clamps to the slider's range, so an out-of-range stored value shows at
        // one end.
        slider->setValue(NumberRange::toInt(value, slider->minimum()));
    };
    const QHash<QString, std::function<void()>> shows {
        { SettingKeys::FormatVCD,
            [&] {
                setChecked(mVCDFormatRadio);
                // Updated after the radio is set, because the button follows whichever format
                // radio is checked.
                updateFitToDiscButton();
            } },
        { SettingKeys::FormatSVCD,
            [&] {
                setChecked(mSVCDFormatRadio);
                updateFitToDiscButton();
            } },
        { SettingKeys::FormatNTSC, [&] { setChecked(mNTSCFormatRadio); } },
        { SettingKeys::FormatPAL, [&] { setChecked(mPALFormatRadio); } },
        { SettingKeys::Title, [&] { setText(mVCDTitleField); } },
        { SettingKeys::Author, [&] { setText(mVCDAuthorField); } },
        { SettingKeys::BitRate, [&] { setText(mBitRateField); } },
        { SettingKeys::Quality, [&] { setSlider(mQualitySlider); } },
        { SettingKeys::Encoder, [&] { setChoice(mEncoderPopup); } },
        { SettingKeys::Interlaced, [&] { setChecked(mInterlacedCheckbox); } },
        { SettingKeys::GenericMPEG, [&] { setChecked(mGenericCheckbox); } },
        { SettingKeys::Framesize,
            [&] {
                setChecked(mFramesizeCheckbox);
                // Runs after setChecked, because updateFrameSizeFields reads the box's new state.
                updateFrameSizeFields();
            } },
        { SettingKeys::FramesizeW, [&] { setText(mFramesizeWField); } },
        { SettingKeys::FramesizeH, [&] { setText(mFramesizeHField); } },
        { SettingKeys::Lightness, [&] { setSlider(mLightnessSlider); } },
        { SettingKeys::TVSafe, [&] { setChecked(mTVSafeCheckbox); } },
        { SettingKeys::Kiosk, [&] { setChecked(mKioskCheckbox); } },
        { SettingKeys::ChapterMinutes, [&] { showChapterMinutes(value); } },
        { SettingKeys::MovieChapters, [&] { setChecked(mMovieChaptersCheckbox); } },
        { SettingKeys::Subtitles,
            [&] {
                const QSignalBlocker block(mSubtitlesPopup);
                // The popup has two items, so any nonzero value selects When present.
                mSubtitlesPopup->setCurrentIndex(value.toLongLong() != 0 ? 1 : 0);
            } },
    };
    // Keys with no control are ignored.
    if (auto show = shows.find(key); show != shows.end())
        show.value()();
}

// Sets the text silently and marks it unmodified, so the field's own editingFinished cannot report
// it a second time. The single report is the explicit signal below.
void SettingsPanel::offerBitRate(int rate)
{
    {
        const QSignalBlocker block(mBitRateField);
        mBitRateField->setText(QString::number(rate));
        mBitRateField->setModified(false);
    }
    // Sent as qlonglong, the same type reportField uses for a typed rate, so the receiver handles
    // both alike.
    emit edited(SettingKeys::BitRate, qlonglong(rate));
}

// A Video CD's bit rate is fixed; only a Super Video CD's is fitted.
void SettingsPanel::updateFitToDiscButton()
{
    // Reads the radio rather than the model; showValue calls this after setting either format
    // radio.
    mFitToDiscButton->setEnabled(mSVCDFormatRadio->isChecked());
}

// The size fields keep their values while disabled and are editable only while the own-size box is
// checked.
void SettingsPanel::updateFrameSizeFields()
{
    const bool on = mFramesizeCheckbox->isChecked();
    mFramesizeWField->setEnabled(on);
    mFramesizeHField->setEnabled(on);
}
