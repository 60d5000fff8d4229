#include "settings/Preferences.h"

#include "platform/FileSafety.h"
#include "platform/LanguageCodes.h"
#include "platform/NumberRange.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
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
    return QCoreApplication::translate("Preferences", "Unspecified Author");
}

QString settingsPath(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(Preferences::kSettingsFileName));
}

} // namespace

Preferences::Preferences(SettingsModel *settings, QObject *parent)
    : QObject(parent)
    , prefsVCDAuthorStored(unspecifiedAuthor())
    , mSettings(settings)
{ }

QVariantMap Preferences::defaultRecord()
{
    return {
        { QStringLiteral("Author"), unspecifiedAuthor() },
        { QStringLiteral("Title"), QStringLiteral("VIDEO_CD") },
        { QStringLiteral("FormatVCD"), qlonglong(0) },
        { QStringLiteral("FormatSVCD"), qlonglong(1) },
        { QStringLiteral("FormatPAL"), qlonglong(0) },
        { QStringLiteral("FormatNTSC"), qlonglong(1) },
        { QStringLiteral("BitRate"), qlonglong(2500) },
        { QStringLiteral("Quality"), 100.0 },
        { QStringLiteral("GenericMPEG"), qlonglong(0) },
        { QStringLiteral("Lightness"), 0.0 },
        { QStringLiteral("TVSafe"), qlonglong(0) },
        { QStringLiteral("Kiosk"), qlonglong(0) },
        { QStringLiteral("Interlaced"), qlonglong(0) },
        { QStringLiteral("MenuTab"), qlonglong(0) },
        { QStringLiteral("Discrecording"), qlonglong(1) },
        { QStringLiteral("Cdrdao"), qlonglong(0) },
    };
}

void Preferences::projectSettingsLoad(const QString &folder)
{
    mProjectSettings.reset();
    mSettingsRefusal.clear();
    const QString path = settingsPath(folder);
    if (!QFileInfo::exists(path)) {
        mProjectSettings = defaultRecord();
        writeRecord(folder);
    } else if (readRecord(path)) {
        writeRecord(folder);
    }
    projectSettingsShow();
}

// True when the record was taken and completed with keys the file lacked.
bool Preferences::readRecord(const QString &path)
{
    const SettingsFile::Read read = SettingsFile::read(path);
    if (!read.taken()) {
        qWarning("projectSettingsLoad: %s: %s", qPrintable(path), qPrintable(read.problem));
        mSettingsRefusal = read.refusal(path);
        return false;
    }
    mProjectSettings = read.record;
    return read.completed;
}

void Preferences::projectSettingsSave(const QString &folder)
{
    if (!mProjectSettings)
        return;
    gatherRecord();
    writeRecord(folder);
}

void Preferences::gatherRecord()
{
    QVariantMap &record = *mProjectSettings;
    const QVariantMap live = mSettings->values();
    for (const char *key : { "Author", "Title" })
        record.insert(QString::fromLatin1(key), live.value(QString::fromLatin1(key)).toString());
    for (const char *key : { "FormatVCD", "FormatSVCD", "FormatPAL", "FormatNTSC", "BitRate" })
        record.insert(QString::fromLatin1(key), live.value(QString::fromLatin1(key)).toLongLong());
    record.insert(QStringLiteral("Quality"), live.value(QStringLiteral("Quality")).toDouble());
    for (const char *key : { "GenericMPEG", "Framesize", "FramesizeW", "FramesizeH" })
        record.insert(QString::fromLatin1(key), live.value(QString::fromLatin1(key)).toLongLong());
    record.insert(QStringLiteral("Lightness"), live.value(QStringLiteral("Lightness")).toDouble());
    for (const char *key : { "TVSafe", "Kiosk", "Interlaced", "Subtitles" })
        record.insert(QString::fromLatin1(key), live.value(QString::fromLatin1(key)).toLongLong());
    record.insert(QStringLiteral("Encoder"), SettingsModel::encoderName(live.value(QStringLiteral("Encoder"))));
    // The menu tab is stored when it is chosen; a record that never had it
    // (a new project's) gets the tab shown. Keys without a control keep
    // what the record holds, or get their defaults.
    if (!record.contains(QStringLiteral("MenuTab")))
        record.insert(QStringLiteral("MenuTab"), live.value(QStringLiteral("MenuTab")).toLongLong());
    for (const char *key : { "Discrecording", "Cdrdao" })
        if (!record.contains(QString::fromLatin1(key)))
            record.insert(QString::fromLatin1(key), defaultRecord().value(QString::fromLatin1(key)));
}

void Preferences::writeRecord(const QString &folder)
{
    QString error;
    if (!PropertyList::writeXmlFile(settingsPath(folder), *mProjectSettings, &error))
        qWarning("projectSettingsSave: %s", qPrintable(error));
}

void Preferences::projectSettingsShow()
{
    const QVariantMap record = mProjectSettings.value_or(QVariantMap());
    auto integer = [&](const char *key) { return record.value(QString::fromLatin1(key)).toLongLong(); };
    auto real = [&](const char *key) { return record.value(QString::fromLatin1(key)).toDouble(); };
    auto show = [&](const char *key, const QVariant &value) { mSettings->setValue(QString::fromLatin1(key), value); };

    for (const char *key : { "FormatVCD", "FormatSVCD", "FormatPAL", "FormatNTSC" })
        show(key, integer(key));
    const qlonglong bitRate = integer("BitRate");
    show("BitRate", bitRate != 0 ? bitRate : (integer("FormatVCD") != 0 ? 1152 : 2500));
    show("Author", record.value(QStringLiteral("Author")).toString());
    show("Title", record.value(QStringLiteral("Title")).toString());
    show("Quality", real("Quality"));
    for (const char *key : { "GenericMPEG", "Framesize", "FramesizeW", "FramesizeH" })
        show(key, integer(key));
    show("Lightness", real("Lightness"));
    for (const char *key : { "TVSafe", "Kiosk", "Interlaced", "Subtitles" })
        show(key, integer(key));
    show("Encoder", SettingsModel::encoderName(record.value(QStringLiteral("Encoder"))));
    const qlonglong menuTab = integer("MenuTab");
    show("MenuTab", menuTab);
    if (menuTab != 0)
        emit menusNeedSetup();
}

// Nothing of the project open before reaches a new one but the controls
// that keep what they show (generic, frame size, interlaced): the settings
// Kestrin added come from their preference or their default.
void Preferences::setProjectDefaults()
{
    auto show = [&](const char *key, const QVariant &value) { mSettings->setValue(QString::fromLatin1(key), value); };
    show("Author", prefsVCDAuthorStored);
    show("Title", prefsVCDTitleStored);
    // Each pair as a pair of radio buttons, whatever the preferences hold.
    const bool vcd = prefsVCDStored != 0;
    const bool pal = prefsPALFormatStored != 0;
    show("FormatVCD", qlonglong(vcd ? 1 : 0));
    show("FormatSVCD", qlonglong(vcd ? 0 : 1));
    show("FormatPAL", qlonglong(pal ? 1 : 0));
    show("FormatNTSC", qlonglong(pal ? 0 : 1));
    show("BitRate", qlonglong(vcd ? 1152 : 2500));
    show("Quality", prefsQualityStored);
    show("Lightness", prefsLightnessStored);
    show("TVSafe", qlonglong(prefsTVSafeStored));
    show("Kiosk", qlonglong(prefsKioskStored));
    show("Encoder", SettingsModel::encoderName(prefsEncoderStored));
    // No preference gives these a first value: no subtitles, no menus.
    show("Subtitles", qlonglong(0));
    show("MenuTab", qlonglong(0));
    if (!mProjectSettings)
        mProjectSettings = QVariantMap();
}

void Preferences::clearSettings()
{
    mProjectSettings.reset();
    mSettingsRefusal.clear();
}

void Preferences::prefsLoad()
{
    auto integer = [](const char *key) { return NumberRange::toInt(UserDefaults::value(QString::fromLatin1(key))); };
    auto real = [](const char *key) { return UserDefaults::value(QString::fromLatin1(key)).toDouble(); };
    auto text = [](const char *key) { return UserDefaults::value(QString::fromLatin1(key)).toString(); };
    prefsNTSCFormatStored = integer("prefsNTSCFormatStored");
    prefsPALFormatStored = integer("prefsPALFormatStored");
    prefsVCDStored = integer("prefsVCDStored");
    prefsSVCDStored = integer("prefsSVCDStored");
    prefsVCDAuthorStored = text("prefsVCDAuthorStored");
    prefsVCDTitleStored = text("prefsVCDTitleStored");
    prefsBitRateStored = integer("prefsBitRateStored");
    prefsQualityStored = real("prefsQualityStored");
    prefsLightnessStored = real("prefsLightnessStored");
    prefsTVSafeStored = integer("prefsTVSafeStored");
    prefsKioskStored = integer("prefsKioskStored");
    prefsAppleDRStored = integer("prefsAppleDRStored");
    prefsCdrdaoStored = integer("prefsCdrdaoStored");
    prefsInited = integer("prefsInited");
    loadDataDiscPrefs();
    loadEncoderPref();
    loadLanguagePrefs();
    prefsDiscMinutesStored = storedDiscMinutes();

    if (prefsAppleDRStored + prefsCdrdaoStored != 1) {
        prefsAppleDRStored = 1;
        prefsCdrdaoStored = 0;
    }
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
    PreferredAudioLanguages.clear();
    PreferredSubtitleLanguages.clear();
    prefsDiscMinutesStored = 80;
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
    setDataDiscDefaults();
    auto load = [](const char *key, int &member) {
        const QVariant value = UserDefaults::value(QString::fromLatin1(key));
        if (value.isValid())
            member = NumberRange::toInt(value, member);
    };
    load("prefsWarnSpaceCheckStored", prefsWarnSpaceCheckStored);
    load("prefsWarnSpaceComboStored", prefsWarnSpaceComboStored);
    load("prefsWarnMoreCheckStored", prefsWarnMoreCheckStored);
    load("prefsWarnMoreComboStored", prefsWarnMoreComboStored);
    load("prefsIncludeJolietStored", prefsIncludeJolietStored);
}

// Preferences stored before there was a choice of encoder keep mpeg2enc.
void Preferences::loadEncoderPref()
{
    prefsEncoderStored = SettingsModel::encoderName(UserDefaults::value(QStringLiteral("prefsEncoderStored")));
}

void Preferences::loadLanguagePrefs()
{
    PreferredAudioLanguages = UserDefaults::value(QStringLiteral("PreferredAudioLanguages")).toString();
    PreferredSubtitleLanguages = UserDefaults::value(QStringLiteral("PreferredSubtitleLanguages")).toString();
}

// Absent or not a size CDs come in: the common disc.
int Preferences::storedDiscMinutes()
{
    const int minutes = int(UserDefaults::value(QStringLiteral("prefsDiscMinutesStored")).toLongLong());
    return minutes == 74 ? 74 : 80;
}

QStringList Preferences::storedLanguages(const QString &key)
{
    return LanguageCodes::parseList(UserDefaults::value(key).toString());
}

void Preferences::prefsDefaults(bool fromButton)
{
    if (fromButton || prefsInited == 0)
        setFactoryDefaults();
    emit preferencesChanged();
    prefsSave();
}

void Preferences::prefsSave()
{
    prefsBitRateStored = 2500;
    UserDefaults::setValues({
        { QStringLiteral("prefsNTSCFormatStored"), prefsNTSCFormatStored },
        { QStringLiteral("prefsPALFormatStored"), prefsPALFormatStored },
        { QStringLiteral("prefsVCDStored"), prefsVCDStored },
        { QStringLiteral("prefsSVCDStored"), prefsSVCDStored },
        { QStringLiteral("prefsVCDAuthorStored"), prefsVCDAuthorStored },
        { QStringLiteral("prefsVCDTitleStored"), prefsVCDTitleStored },
        { QStringLiteral("prefsBitRateStored"), prefsBitRateStored },
        { QStringLiteral("prefsQualityStored"), prefsQualityStored },
        { QStringLiteral("prefsLightnessStored"), prefsLightnessStored },
        { QStringLiteral("prefsTVSafeStored"), prefsTVSafeStored },
        { QStringLiteral("prefsKioskStored"), prefsKioskStored },
        { QStringLiteral("prefsAppleDRStored"), prefsAppleDRStored },
        { QStringLiteral("prefsCdrdaoStored"), prefsCdrdaoStored },
        { QStringLiteral("prefsWarnSpaceCheckStored"), prefsWarnSpaceCheckStored },
        { QStringLiteral("prefsWarnSpaceComboStored"), prefsWarnSpaceComboStored },
        { QStringLiteral("prefsWarnMoreCheckStored"), prefsWarnMoreCheckStored },
        { QStringLiteral("prefsWarnMoreComboStored"), prefsWarnMoreComboStored },
        { QStringLiteral("prefsIncludeJolietStored"), prefsIncludeJolietStored },
        { QStringLiteral("prefsEncoderStored"), SettingsModel::encoderName(prefsEncoderStored) },
        { QStringLiteral("PreferredAudioLanguages"), PreferredAudioLanguages },
        { QStringLiteral("PreferredSubtitleLanguages"), PreferredSubtitleLanguages },
        { QStringLiteral("prefsDiscMinutesStored"), prefsDiscMinutesStored },
        { QStringLiteral("prefsInited"), prefsInited },
    });
}

int Preferences::prefsIntForKey(const QString &key) const
{
    const QList<QPair<const char *, double>> values {
        { "prefsNTSCFormatStored", prefsNTSCFormatStored },
        { "prefsPALFormatStored", prefsPALFormatStored },
        { "prefsVCDStored", prefsVCDStored },
        { "prefsSVCDStored", prefsSVCDStored },
        { "prefsBitRateStored", prefsBitRateStored },
        { "prefsQualityStored", prefsQualityStored },
        { "prefsLightnessStored", prefsLightnessStored },
        { "prefsTVSafeStored", prefsTVSafeStored },
        { "prefsKioskStored", prefsKioskStored },
        { "prefsAppleDRStored", prefsAppleDRStored },
        { "prefsCdrdaoStored", prefsCdrdaoStored },
        { "prefsWarnSpaceCheckStored", prefsWarnSpaceCheckStored },
        { "prefsWarnSpaceComboStored", prefsWarnSpaceComboStored },
        { "prefsWarnMoreCheckStored", prefsWarnMoreCheckStored },
        { "prefsWarnMoreComboStored", prefsWarnMoreComboStored },
        { "prefsIncludeJolietStored", prefsIncludeJolietStored },
        { "prefsDiscMinutesStored", prefsDiscMinutesStored },
    };
    for (const auto &[name, value] : values)
        if (key == QLatin1String(name))
            return int(value); // drops the fraction
    return -1;
}

void Preferences::prefsClearAppendibleCheckbox()
{
    UserDefaults::setValue(QStringLiteral("DRBurnOptionsAppendable"), false);
}

bool Preferences::getValidMPEGs() const
{
    return getValidMPEGs(mSettings->projectFolder());
}

bool Preferences::getValidMPEGs(const QString &folder)
{
    return folder.isEmpty() || !QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(kInvalidMPEGsFileName)));
}

void Preferences::deleteMPEGs()
{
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
    if (!folder.isEmpty())
        QFile::remove(QDir(folder).filePath(QString::fromLatin1(kInvalidMPEGsFileName)));
}

void Preferences::setRecordValue(const QString &key, const QVariant &value)
{
    if (mProjectSettings)
        mProjectSettings->insert(key, value);
}
