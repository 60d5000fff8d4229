#pragma once

#include "platform/NumberRange.h"
#include "settings/SettingKeys.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantMap>

// The live values of the open project's settings: what the settings panel
// shows and the user last set. Conversion and authoring read these at the
// moment they run, from any thread; the panel mirrors them. Keys are those of
// the settings file ("FormatVCD", "BitRate", "Quality", ...).
class SettingsModel : public QObject
{
    Q_OBJECT

public:
    explicit SettingsModel(QObject *parent = nullptr);

    // Thread-safe; an absent key reads as an invalid QVariant.
    QVariant value(const QString &key) const;
    QVariantMap values() const;

    // Main thread only. Emits valueChanged when the value really changes.
    void setValue(const QString &key, const QVariant &value);

    // Typed readers for the keys every part uses (absent keys read as 0 or "").
    QString author() const { return value(SettingKeys::Author).toString(); }
    QString title() const { return value(SettingKeys::Title).toString(); }
    bool formatVCD() const { return intValue(SettingKeys::FormatVCD) != 0; }
    bool formatSVCD() const { return intValue(SettingKeys::FormatSVCD) != 0; }
    bool formatPAL() const { return intValue(SettingKeys::FormatPAL) != 0; }
    bool formatNTSC() const { return intValue(SettingKeys::FormatNTSC) != 0; }
    int bitRate() const { return intValue(SettingKeys::BitRate); }
    double quality() const { return value(SettingKeys::Quality).toDouble(); }
    bool genericMPEG() const { return intValue(SettingKeys::GenericMPEG) != 0; }
    bool framesize() const { return intValue(SettingKeys::Framesize) != 0; }
    int framesizeW() const { return intValue(SettingKeys::FramesizeW); }
    int framesizeH() const { return intValue(SettingKeys::FramesizeH); }
    double lightness() const { return value(SettingKeys::Lightness).toDouble(); }
    bool tvSafe() const { return intValue(SettingKeys::TVSafe) != 0; }
    bool kiosk() const { return intValue(SettingKeys::Kiosk) != 0; }
    bool interlaced() const { return intValue(SettingKeys::Interlaced) != 0; }
    bool discSet() const { return intValue(SettingKeys::DiscSet) != 0; }
    int menuTab() const { return intValue(SettingKeys::MenuTab); }
    // The engine that makes the MPEG files: "mpeg2enc" or "ffmpeg".
    QString encoder() const { return encoderName(value(SettingKeys::Encoder)); }

    static constexpr const char *kEncoderMpeg2enc = "mpeg2enc";
    static constexpr const char *kEncoderFfmpeg = "ffmpeg";
    // A stored encoder value as one of the two names: anything but "ffmpeg"
    // (an absent key among them) means mpeg2enc, which every older project
    // was converted with.
    static QString encoderName(const QVariant &value);

    int intValue(const QString &key) const { return NumberRange::toInt(value(key)); }

    // The open project's folder; empty while none is open. Thread-safe.
    QString projectFolder() const;
    void setProjectFolder(const QString &folder);
    // projectFolder()/name.
    QString projectFile(const QString &name) const;

    // Why the open project's settings file was not taken; empty when it was.
    // While it is set the values shown are defaults, not the project's, so
    // nothing may be made from them. Thread-safe.
    QString refusal() const;
    void setRefusal(const QString &refusal);

signals:
    void valueChanged(const QString &key, const QVariant &value);
    void projectFolderChanged(const QString &folder);

private:
    mutable QMutex mLock;
    QVariantMap mValues;
    QString mProjectFolder;
    QString mRefusal;
};
