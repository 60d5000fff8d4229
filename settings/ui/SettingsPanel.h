#pragma once

#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class SettingsModel;

// The project settings controls (the settings "drawer"). It mirrors the
// SettingsModel: the model's values are shown, and each deliberate change a
// person makes (a click, finished editing, a released slider) is reported
// once through `edited`, whose receiver decides whether it takes effect.
class SettingsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsPanel(SettingsModel *settings, QWidget *parent = nullptr);

    QRadioButton *mVCDFormatRadio;
    QRadioButton *mSVCDFormatRadio;
    QRadioButton *mNTSCFormatRadio;
    QRadioButton *mPALFormatRadio;
    QLineEdit *mVCDTitleField;
    QLineEdit *mVCDAuthorField;
    QLineEdit *mBitRateField;
    QPushButton *mFitToDiscButton;
    QSlider *mQualitySlider;
    QComboBox *mEncoderPopup;
    QCheckBox *mGenericCheckbox;
    QCheckBox *mChaptersCheckbox; // chapters every so many minutes
    QSpinBox *mChapterMinutesField;
    QCheckBox *mMovieChaptersCheckbox; // chapters where the movie marks its own
    QCheckBox *mInterlacedCheckbox;
    QCheckBox *mFramesizeCheckbox;
    QLineEdit *mFramesizeWField;
    QLineEdit *mFramesizeHField;
    QSlider *mLightnessSlider;
    QCheckBox *mTVSafeCheckbox;
    QCheckBox *mKioskCheckbox;
    QComboBox *mSubtitlesPopup; // "Off" or "When present"

    // Shows the model's value of `key` in its control.
    void showValue(const QString &key);
    // A bit rate worked out for the person, shown and reported as if typed.
    void offerBitRate(int rate);

signals:
    void edited(const QString &key, const QVariant &value);
    void fitToDiscRequested();

private:
    QWidget *makeDiscGroup();
    QWidget *makeEncodingGroup();
    QWidget *makePictureGroup();
    void reportButton(QAbstractButton *button, const QString &key);
    void reportField(QLineEdit *field, const QString &key, bool integer);
    void reportSlider(QSlider *slider, const QString &key);
    void reportPopup(QComboBox *popup, const QString &key);
    QLayout *makeChaptersRow();
    void reportChapterMinutes();
    void showChapterMinutes(const QVariant &value);
    void updateFrameSizeFields();
    void updateFitToDiscButton();

    SettingsModel *mSettings;
};
