/*
 * Keeps the application's preferences and moves a project's settings between its settings file and
 * the SettingsModel the controls show. Loading a project reads or creates the record in
 * mProjectSettings, and projectSettingsShow() then copies it into the model. Saving gathers the
 * model's values back into the record and writes it as an XML property list. A refused file leaves
 * no record, with its refusal kept in the model, so a later save writes nothing. Preferences are
 * read into the prefs*Stored members, fall back to factory values on a first start, and are saved
 * as one list of key and value pairs. A marker file in the project folder records whether its MPEG
 * files are out of date.
 */
#include "settings/Preferences.h"

#include "platform/FileSafety.h"
#include "platform/LanguageCodes.h"
#include "platform/NumberRange.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/plist/PropertyList.h"
#include "platform/plist/UserDefaults.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsModel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString unspecifiedAuthor()
{
    // Used both as the author preference's first value and in the default record.
    return QCoreApplication::translate("Preferences", "Unspecified Author");
}

QString settingsPath(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(Preferences::kSettingsFileName));
}

} // namespace

// The author preference starts as the translated default, so it is not empty before prefsLoad().
Preferences::Preferences(SettingsModel *settings, QObject *parent)
    : QObject(parent)
    , prefsVCDAuthorStored(unspecifiedAuthor())
    , mSettings(settings)
{ }

QVariantMap Preferences::defaultRecord()
{
    // Integers are stored as qlonglong and reals as double, as gatherRecord() writes them. Frame
    // size, subtitles, chapters and encoder are absent from a new record until the first save
    // gathers them.
    return {
        { SettingKeys::Author, unspecifiedAuthor() },
        { SettingKeys::Title, QStringLiteral("VIDEO_CD") },
        { SettingKeys::FormatVCD, qlonglong(0) },
        { SettingKeys::FormatSVCD, qlonglong(1) },
        { SettingKeys::FormatPAL, qlonglong(0) },
        { SettingKeys::FormatNTSC, qlonglong(1) },
        { SettingKeys::BitRate, qlonglong(2500) },
        { SettingKeys::Quality, 100.0 },
        { SettingKeys::GenericMPEG, qlonglong(0) },
        { SettingKeys::Lightness, 0.0 },
        { SettingKeys::TVSafe, qlonglong(0) },
        { SettingKeys::Kiosk, qlonglong(0) },
        { SettingKeys::Interlaced, qlonglong(0) },
        { SettingKeys::MenuTab, qlonglong(0) },
        { SettingKeys::Discrecording, qlonglong(1) },
        { SettingKeys::Cdrdao, qlonglong(0) },
    };
}

void Preferences::projectSettingsLoad(const QString &folder)
{
    // Cleared first, so neither the previous project's record nor its refusal outlives a failed
    // read.
    mProjectSettings.reset();
    mSettings->setRefusal({});
    const QString path = settingsPath(folder);
    // A missing file gets the default record written at once. A read file is rewritten only when
    // keys had to be added, and a refused file is neither taken nor rewritten.
    if (!QFileInfo::exists(path)) {
        mProjectSettings = defaultRecord();
        writeRecord(folder);
    } else if (readRecord(path)) {
        writeRecord(folder);
    }
    // Also runs after a refusal: with no record every control gets 0 or empty text, and the bit
    // rate shows 2500.
    projectSettingsShow();
}

// True when the record was taken and completed with keys the file lacked.
bool Preferences::readRecord(const QString &path)
{
    const SettingsFile::Read read = SettingsFile::read(path);
    if (!read.taken()) {
        qWarning("projectSettingsLoad: %s: %s", qPrintable(path), qPrintable(read.problem));
        // The refusal goes to the model, where settingsRefusal() reads it.
        mSettings->setRefusal(read.refusal(path));
        return false;
    }
    mProjectSettings = read.record;
    return read.completed;
}

void Preferences::projectSettingsSave(const QString &folder)
{
    // Nothing is saved when no record is held, as after a refusal or clearSettings().
    if (!mProjectSettings)
        return;
    gatherRecord();
    writeRecord(folder);
}

void Preferences::gatherRecord()
{
    // The model's values overwrite the record's, each converted to the type the file keeps: text,
    // qlonglong or double.
    QVariantMap &record = *mProjectSettings;
    const QVariantMap live = mSettings->values();
    for (const char *key : { SettingKeys::Author, SettingKeys::Title })
        record.insert(QString::fromLatin1(key), live.value(QString::fromLatin1(key)).toString());
    for (const char *key : { SettingKeys::FormatVCD, SettingKeys::FormatSVCD, SettingKeys::FormatPAL,
             SettingKeys::FormatNTSC, SettingKeys::BitRate })
        record.insert(QString::fromLatin1(key), live.value(QString::fromLatin1(key)).toLongLong());
    record.insert(SettingKeys::Quality, live.value(SettingKeys::Quality).toDouble());
    for (const char *key :
        { SettingKeys::GenericMPEG, SettingKeys::Framesize, SettingKeys::FramesizeW, SettingKeys::FramesizeH })
        record.insert(QString::fromLatin1(key), live.value(QString::fromLatin1(key)).toLongLong());
    record.insert(SettingKeys::Lightness, live.value(SettingKeys::Lightness).toDouble());
    for (const char *key : { SettingKeys::TVSafe, SettingKeys::Kiosk, SettingKeys::Interlaced, SettingKeys::Subtitles,
             SettingKeys::ChapterMinutes, SettingKeys::MovieChapters, SettingKeys::DiscSet })
        record.insert(QString::fromLatin1(key), live.value(QString::fromLatin1(key)).toLongLong());
    // The encoder is stored by the name encoderName() gives it, the same form used when showing
    // it.
    record.insert(SettingKeys::Encoder, SettingsModel::encoderName(live.value(SettingKeys::Encoder)));
    // The menu tab is stored when it is chosen; a record that never had it
    // (a new project's) gets the tab shown. Keys without a control keep
    // what the record holds, or get their defaults.
    if (!record.contains(SettingKeys::MenuTab))
        record.insert(SettingKeys::MenuTab, live.value(SettingKeys::MenuTab).toLongLong());
    for (const char *key : { SettingKeys::Discrecording, SettingKeys::Cdrdao })
        if (!record.contains(QString::fromLatin1(key)))
            record.insert(QString::fromLatin1(key), defaultRecord().value(QString::fromLatin1(key)));
}

void Preferences::writeRecord(const QString &folder)
{
    QString error;
    // A failed write is only logged, and the record in memory stays as it is.
    if (!PropertyList::writeXmlFile(settingsPath(folder), *mProjectSettings, &error))
        qWarning("projectSettingsSave: %s", qPrintable(error));
}

void Preferences::projectSettingsShow()
{
    // With no record an empty map is used, so each lookup gives an invalid variant that converts
    // to 0 or empty text.
    const QVariantMap record = mProjectSettings.value_or(QVariantMap());
    auto integer = [&](const char *key) { return record.value(QString::fromLatin1(key)).toLongLong(); };
    auto real = [&](const char *key) { return record.value(QString::fromLatin1(key)).toDouble(); };
    auto show = [&](const char *key, const QVariant &value) { mSettings->setValue(QString::fromLatin1(key), value); };

    for (const char *key :
        { SettingKeys::FormatVCD, SettingKeys::FormatSVCD, SettingKeys::FormatPAL, SettingKeys::FormatNTSC })
        show(key, integer(key));
    const qlonglong bitRate = integer(SettingKeys::BitRate);
    // A stored bit rate of 0 is replaced by the format's rate: 1152 when FormatVCD is set, 2500
    // otherwise.
    show(SettingKeys::BitRate, bitRate != 0 ? bitRate : (integer(SettingKeys::FormatVCD) != 0 ? 1152 : 2500));
    show(SettingKeys::Author, record.value(SettingKeys::Author).toString());
    show(SettingKeys::Title, record.value(SettingKeys::Title).toString());
    show(SettingKeys::Quality, real(SettingKeys::Quality));
    for (const char *key :
        { SettingKeys::GenericMPEG, SettingKeys::Framesize, SettingKeys::FramesizeW, SettingKeys::FramesizeH })
        show(key, integer(key));
    show(SettingKeys::Lightness, real(SettingKeys::Lightness));
    for (const char *key : { SettingKeys::TVSafe, SettingKeys::Kiosk, SettingKeys::Interlaced, SettingKeys::Subtitles,
             SettingKeys::ChapterMinutes, SettingKeys::MovieChapters, SettingKeys::DiscSet })
        show(key, integer(key));
    show(SettingKeys::Encoder, SettingsModel::encoderName(record.value(SettingKeys::Encoder)));
    const qlonglong menuTab = integer(SettingKeys::MenuTab);
    show(SettingKeys::MenuTab, menuTab);
    // Menu setup is asked for only for a non-zero tab, after every value has been shown.
    if (menuTab != 0)
        emit menusNeedSetup();
}

// Nothing of the project open before reaches a new one but the controls
// that keep what they show (generic, frame size, interlaced): the settings
// Kestrin added come from their preference or their default.
void Preferences::setProjectDefaults()
{
    auto show = [&](const char *key, const QVariant &value) { mSettings->setValue(QString::fromLatin1(key), value); };
    show(SettingKeys::Author, prefsVCDAuthorStored);
    show(SettingKeys::Title, prefsVCDTitleStored);
    // Each pair as a pair of radio buttons, whatever the preferences hold.
    const bool vcd = prefsVCDStored != 0;
    const bool pal = prefsPALFormatStored != 0;
    show(SettingKeys::FormatVCD, qlonglong(vcd ? 1 : 0));
    show(SettingKeys::FormatSVCD, qlonglong(vcd ? 0 : 1));
    show(SettingKeys::FormatPAL, qlonglong(pal ? 1 : 0));
    show(SettingKeys::FormatNTSC, qlonglong(pal ? 0 : 1));
    // The bit rate follows the chosen format, not prefsBitRateStored: 1152 for VCD, 2500 for SVCD.
    show(SettingKeys::BitRate, qlonglong(vcd ? 1152 : 2500));
    show(SettingKeys::Quality, prefsQualityStored);
    show(SettingKeys::Lightness, prefsLightnessStored);
    show(SettingKeys::TVSafe, qlonglong(prefsTVSafeStored));
    show(SettingKeys::Kiosk, qlonglong(prefsKioskStored));
    show(SettingKeys::Encoder, SettingsModel::encoderName(prefsEncoderStored));
    // No preference gives these a first value: no subtitles, no chapters,
    // one disc, no menus.
    show(SettingKeys::Subtitles, qlonglong(0));
    show(SettingKeys::ChapterMinutes, qlonglong(0));
    show(SettingKeys::MovieChapters, qlonglong(0));
    show(SettingKeys::DiscSet, qlonglong(0));
    show(SettingKeys::MenuTab, qlonglong(0));
    // A record is started when none is held, so the next save writes a file. It starts empty and
    // gatherRecord() fills it.
    if (!mProjectSettings)
        mProjectSettings = QVariantMap();
}

void Preferences::clearSettings()
{
    // Drops both the record and any refusal, so saving does nothing until a project is loaded or
    // defaults are set.
    mProjectSettings.reset();
    mSettings->setRefusal({});
}

QString Preferences::settingsRefusal() const
{
    return mSettings->refusal();
}

void Preferences::prefsLoad()
{
    auto integer = [](const char *key) { return NumberRange::toInt(UserDefaults::value(QString::fromLatin1(key))); };
    auto real = [](const char *key) { return UserDefaults::value(QString::fromLatin1(key)).toDouble(); };
    auto text = [](const char *key) { return UserDefaults::value(QString::fromLatin1(key)).toString(); };
    prefsNTSCFormatStored = integer(SettingKeys::prefsNTSCFormatStored);
    prefsPALFormatStored = integer(SettingKeys::prefsPALFormatStored);
    prefsVCDStored = integer(SettingKeys::prefsVCDStored);
    prefsSVCDStored = integer(SettingKeys::prefsSVCDStored);
    prefsVCDAuthorStored = text(SettingKeys::prefsVCDAuthorStored);
    prefsVCDTitleStored = text(SettingKeys::prefsVCDTitleStored);
    prefsBitRateStored = integer(SettingKeys::prefsBitRateStored);
    prefsQualityStored = real(SettingKeys::prefsQualityStored);
    prefsLightnessStored = real(SettingKeys::prefsLightnessStored);
    prefsTVSafeStored = integer(SettingKeys::prefsTVSafeStored);
    prefsKioskStored = integer(SettingKeys::prefsKioskStored);
    prefsAppleDRStored = integer(SettingKeys::prefsAppleDRStored);
    prefsCdrdaoStored = integer(SettingKeys::prefsCdrdaoStored);
    // Zero marks a first start, handled below.
    prefsInited = integer(SettingKeys::prefsInited);
    loadDataDiscPrefs();
    loadEncoderPref();
    loadLanguagePrefs();
    prefsDiscMinutesStored = storedDiscMinutes();
    // Preferences stored before there was the choice open the last project.
    prefsReopenLastStored = NumberRange::toInt(UserDefaults::value(SettingKeys::prefsReopenLastStored), 1) != 0;

    // Exactly one burner must be chosen. Both on (1 + 1) or both off (0 + 0) resets to AppleDR on
    // and cdrdao off.
    if (prefsAppleDRStored + prefsCdrdaoStored != 1) {
        prefsAppleDRStored = 1;
        prefsCdrdaoStored = 0;
    }
    // On a first start, factory values are set, announced and saved. Otherwise listeners are only
    // told the loaded values.
    if (prefsInited == 0)
        prefsDefaults(false);
    else
        emit preferencesChanged();
}

void Preferences::setFactoryDefaults()
{
    prefsNTSCFormatStored = 1;
    prefsPALFormatStored = 0;
    prefsVCDStored = 0;
    prefsSVCDStored = 1;
    prefsVCDAuthorStored = unspecifiedAuthor();
    prefsVCDTitleStored = QStringLiteral("VIDEO_CD");
    prefsBitRateStored = 2500;
    prefsQualityStored = 100.0;
    prefsLightnessStored = 0.0;
    prefsTVSafeStored = 0;
    prefsKioskStored = 0;
    prefsAppleDRStored = 1;
    prefsCdrdaoStored = 0;
    prefsEncoderStored = QString::fromLatin1(SettingsModel::kEncoderMpeg2enc);
    setDataDiscDefaults();
    preferredAudioLanguages.clear();
    preferredSubtitleLanguages.clear();
    prefsDiscMinutesStored = 80;
    prefsReopenLastStored = 1;
    // A non-zero mark, so the next prefsLoad() does not take this for a first start.
    prefsInited = kPreferencesGeneration;
}

void Preferences::setDataDiscDefaults()
{
    prefsWarnSpaceCheckStored = 0;
    prefsWarnSpaceComboStored = 600;
    prefsWarnMoreCheckStored = 1;
    prefsWarnMoreComboStored = 700;
    prefsIncludeJolietStored = 1;
}

// Preferences stored before data discs had settings lack these keys; each
// one missing keeps its factory value instead of reading as 0.
void Preferences::loadDataDiscPrefs()
{
    // Factory values are set first, so a key that is absent leaves its member unchanged.
    setDataDiscDefaults();
    auto load = [](const char *key, int &member) {
        const QVariant value = UserDefaults::value(QString::fromLatin1(key));
        // An invalid variant means the key is absent from the user defaults.
        if (value.isValid())
            member = NumberRange::toInt(value, member);
    };
    load(SettingKeys::prefsWarnSpaceCheckStored, prefsWarnSpaceCheckStored);
    load(SettingKeys::prefsWarnSpaceComboStored, prefsWarnSpaceComboStored);
    load(SettingKeys::prefsWarnMoreCheckStored, prefsWarnMoreCheckStored);
    load(SettingKeys::prefsWarnMoreComboStored, prefsWarnMoreComboStored);
    load(SettingKeys::prefsIncludeJolietStored, prefsIncludeJolietStored);
}

// Preferences stored before there was a choice of encoder keep mpeg2enc.
void Preferences::loadEncoderPref()
{
    prefsEncoderStored = SettingsModel::encoderName(UserDefaults::value(SettingKeys::prefsEncoderStored));
}

void Preferences::loadLanguagePrefs()
{
    preferredAudioLanguages = UserDefaults::value(SettingKeys::PreferredAudioLanguages).toString();
    preferredSubtitleLanguages = UserDefaults::value(SettingKeys::PreferredSubtitleLanguages).toString();
}

// Absent or not a size CDs come in: the common disc.
int Preferences::storedDiscMinutes()
{
    const int minutes = int(UserDefaults::value(SettingKeys::prefsDiscMinutesStored).toLongLong());
    // A stored 74 stays 74; 0 from an absent key, 650 and 99 all give 80.
    return minutes == 74 ? 74 : 80;
}

QStringList Preferences::storedLanguages(const QString &key)
{
    return LanguageCodes::parseList(UserDefaults::value(key).toString());
}

void Preferences::prefsDefaults(bool fromButton)
{
    // From the button, factory values always replace the current ones; from loading, only on a
    // first start. Both paths notify listeners and save.
    if (fromButton || prefsInited == 0)
        setFactoryDefaults();
    emit preferencesChanged();
    prefsSave();
}

QList<QPair<QString, QVariant>> Preferences::storedValues() const
{
    // One list serves both saving and prefsIntForKey(), so a key added here is saved and can be
    // looked up.
    return {
        { SettingKeys::prefsNTSCFormatStored, prefsNTSCFormatStored },
        { SettingKeys::prefsPALFormatStored, prefsPALFormatStored },
        { SettingKeys::prefsVCDStored, prefsVCDStored },
        { SettingKeys::prefsSVCDStored, prefsSVCDStored },
        { SettingKeys::prefsVCDAuthorStored, prefsVCDAuthorStored },
        { SettingKeys::prefsVCDTitleStored, prefsVCDTitleStored },
        { SettingKeys::prefsBitRateStored, prefsBitRateStored },
        { SettingKeys::prefsQualityStored, prefsQualityStored },
        { SettingKeys::prefsLightnessStored, prefsLightnessStored },
        { SettingKeys::prefsTVSafeStored, prefsTVSafeStored },
        { SettingKeys::prefsKioskStored, prefsKioskStored },
        { SettingKeys::prefsAppleDRStored, prefsAppleDRStored },
        { SettingKeys::prefsCdrdaoStored, prefsCdrdaoStored },
        { SettingKeys::prefsWarnSpaceCheckStored, prefsWarnSpaceCheckStored },
        { SettingKeys::prefsWarnSpaceComboStored, prefsWarnSpaceComboStored },
        { SettingKeys::prefsWarnMoreCheckStored, prefsWarnMoreCheckStored },
        { SettingKeys::prefsWarnMoreComboStored, prefsWarnMoreComboStored },
        { SettingKeys::prefsIncludeJolietStored, prefsIncludeJolietStored },
        { SettingKeys::prefsEncoderStored, SettingsModel::encoderName(prefsEncoderStored) },
        { SettingKeys::PreferredAudioLanguages, preferredAudioLanguages },
        { SettingKeys::PreferredSubtitleLanguages, preferredSubtitleLanguages },
        { SettingKeys::prefsDiscMinutesStored, prefsDiscMinutesStored },
        { SettingKeys::prefsReopenLastStored, prefsReopenLastStored },
        { SettingKeys::prefsInited, prefsInited },
    };
}

void Preferences::prefsSave()
{
    // Every save stores a bit rate of 2500, whatever the member held before. New projects take
    // their rate from the format in setProjectDefaults().
    prefsBitRateStored = 2500;
    UserDefaults::setValues(storedValues());
}

// The numbers among the stored values; the marker of a first start is none
// of the preferences.
int Preferences::prefsIntForKey(const QString &key) const
{
    if (key == QLatin1String(SettingKeys::prefsInited))
        return -1;
    for (const auto &[name, value] : storedValues()) {
        // Only Int and Double values count, while text and other types give -1. A stored quality
        // of 99.7 gives 99.
        const bool number = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Double;
        if (name == key && number)
            return int(value.toDouble()); // drops the fraction
    }
    return -1;
}

void Preferences::prefsClearAppendibleCheckbox()
{
    // Written straight to the user defaults under the disc burning option's key.
    UserDefaults::setValue(DRBurnOptionsAppendable, false);
}

bool Preferences::getValidMPEGs() const
{
    return getValidMPEGs(mSettings->projectFolder());
}

bool Preferences::getValidMPEGs(const QString &folder)
{
    // With no folder the MPEGs count as valid. Otherwise they are valid while no marker file
    // exists in the folder.
    return folder.isEmpty() || !QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(kInvalidMPEGsFileName)));
}

void Preferences::deleteMPEGs()
{
    // Without a project folder there is nowhere to put the marker.
    if (mSettings->projectFolder().isEmpty())
        return;
    QFile marker;
    // Opening for appending creates the file or leaves its content; the
    // explicit time is for a marker that existed already.
    if (FileSafety::open(marker, mSettings->projectFile(QString::fromLatin1(kInvalidMPEGsFileName)), QIODevice::Append))
        marker.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
}

void Preferences::setValidMPEGs()
{
    setValidMPEGs(mSettings->projectFolder());
}

void Preferences::setValidMPEGs(const QString &folder)
{
    // Removing the marker marks the MPEGs valid again. With no folder nothing is done.
    if (!folder.isEmpty())
        QFile::remove(QDir(folder).filePath(QString::fromLatin1(kInvalidMPEGsFileName)));
}

void Preferences::setRecordValue(const QString &key, const QVariant &value)
{
    // With no record held the value is dropped and not kept for later.
    if (mProjectSettings)
        mProjectSettings->insert(key, value);
}
