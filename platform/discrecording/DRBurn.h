#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

class DRDevice;

// Burn property keys.
inline const QString DRBurnVerifyDiscKey = QStringLiteral("DRBurnVerifyDiscKey");
inline const QString DRBurnAppendableKey = QStringLiteral("DRBurnAppendableKey");
inline const QString DRBurnStrategyKey = QStringLiteral("DRBurnStrategyKey");
inline const QString DRBurnStrategyIsRequiredKey = QStringLiteral("DRBurnStrategyIsRequiredKey");
inline const QString DRBurnStrategyCDSAO = QStringLiteral("DRBurnStrategyCDSAO");
// Path of the file the "Disc Image File" recorder writes (a string).
inline const QString DRBurnImageFileKey = QStringLiteral("DRBurnImageFileKey");
// The write speed in kB/s (1000 bytes a second); absent or
// DRDeviceBurnSpeedMax: as fast as the recorder and disc allow.
inline const QString DRBurnRequestedSpeedKey = QStringLiteral("DRBurnRequestedSpeedKey");
inline constexpr int DRDeviceBurnSpeedMax = 0;
// True: a test burn, with the laser off; nothing is written to the disc.
inline const QString DRBurnTestingKey = QStringLiteral("DRBurnTestingKey");
// True: the disc is read back and compared with what was written once the
// burn has ended well (Kestrin's own check; the layer's DRBurnVerifyDiscKey
// stays off).
inline const QString DRBurnVerifyAfterWritingKey = QStringLiteral("DRBurnVerifyAfterWritingKey");
// What the recorder does with the disc when the burn ends.
inline const QString DRBurnCompletionActionKey = QStringLiteral("DRBurnCompletionActionKey");
inline const QString DRBurnCompletionActionEject = QStringLiteral("DRBurnCompletionActionEject");
inline const QString DRBurnCompletionActionMount = QStringLiteral("DRBurnCompletionActionMount");

// The user's defaults keys under which the burn setup keeps its choices:
// whether burns leave the disc appendable, the write speed (kB/s, 0 for the
// maximum), test burns, ejecting the disc when done, and verifying it after
// writing.
inline const QString DRBurnOptionsAppendable = QStringLiteral("DRBurnOptionsAppendable");
inline const QString DRBurnOptionsSpeed = QStringLiteral("DRBurnOptionsSpeed");
inline const QString DRBurnOptionsTest = QStringLiteral("DRBurnOptionsTest");
inline const QString DRBurnOptionsEject = QStringLiteral("DRBurnOptionsEject");
inline const QString DRBurnOptionsVerify = QStringLiteral("DRBurnOptionsVerify");

// One burn as set up by the user: the recorder and the burn's properties.
// Made by the burn setup panel (or directly by a batch command or a test)
// and handed to a BurnSession or the burn progress panel, which read it once
// when the burn starts.
class DRBurn
{
public:
    explicit DRBurn(std::shared_ptr<DRDevice> device);

    std::shared_ptr<DRDevice> device() const { return mDevice; }

    QVariantMap properties() const { return mProperties; }
    void setProperties(const QVariantMap &properties) { mProperties = properties; }

    bool appendable() const { return mProperties.value(DRBurnAppendableKey).toBool(); }
    void setAppendable(bool appendable) { mProperties.insert(DRBurnAppendableKey, appendable); }

    QString imageFile() const { return mProperties.value(DRBurnImageFileKey).toString(); }
    void setImageFile(const QString &path) { mProperties.insert(DRBurnImageFileKey, path); }

    // kB/s; DRDeviceBurnSpeedMax for the fastest.
    int requestedSpeed() const { return mProperties.value(DRBurnRequestedSpeedKey, DRDeviceBurnSpeedMax).toInt(); }
    void setRequestedSpeed(int kilobytesPerSecond) { mProperties.insert(DRBurnRequestedSpeedKey, kilobytesPerSecond); }

    bool isTest() const { return mProperties.value(DRBurnTestingKey).toBool(); }
    void setTest(bool test) { mProperties.insert(DRBurnTestingKey, test); }

    bool verifiesAfterWriting() const { return mProperties.value(DRBurnVerifyAfterWritingKey).toBool(); }
    void setVerifiesAfterWriting(bool verify) { mProperties.insert(DRBurnVerifyAfterWritingKey, verify); }

    bool ejectsWhenDone() const { return mProperties.value(DRBurnCompletionActionKey) == DRBurnCompletionActionEject; }
    // A disc to be read back stays in the drive until it has been; the
    // verification ejects it then.
    bool isVerifiedAfterWriting() const { return verifiesAfterWriting() && !isTest(); }
    bool ejectsRightAfterWriting() const { return ejectsWhenDone() && !isVerifiedAfterWriting(); }
    void setEjectWhenDone(bool eject)
    {
        mProperties.insert(
            DRBurnCompletionActionKey, eject ? DRBurnCompletionActionEject : DRBurnCompletionActionMount);
    }

    // The burn setup's remembered speed, test and eject choices, applied to
    // this burn (the command line burns as the window last did).
    void applyStoredOptions();

    // The user's stored choice for DRBurnOptionsAppendable (false when it was
    // never made), in the user's defaults.
    static bool storedAppendableOption();
    static void storeAppendableOption(bool appendable);

private:
    std::shared_ptr<DRDevice> mDevice;
    QVariantMap mProperties;
};
