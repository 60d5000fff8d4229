/*
 * Checks how Preferences loads, completes, checks and saves a project's settings property list in
 * a temporary folder, and how the values reach SettingsModel. Most tests write a record, often
 * defaultRecord with some keys changed, to the settings file. They then call projectSettingsLoad
 * and compare the model, Preferences::record() and the file's bytes, and some also check whether
 * projectSettingsSave rewrites the file. init builds a new model and Preferences for every test
 * and data row and removes the file, so rows share only the folder. A refused or unreadable file
 * leaves hasRecord false, and a later save then leaves the file alone. setProjectDefaults builds a
 * new project's record from the prefs…Stored fields.
 */
#include "common/TestFiles.h"
#include "movtoy4m/VideoSettings.h"
#include "platform/plist/PropertyList.h"
#include "settings/Preferences.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes raw bytes, not a property list, so a test can append a trailing XML comment or store
// broken content; comparing bytes later then shows whether a load or save rewrote the file. A
// failed QVERIFY here returns only from this helper, so the calling test goes on and fails at its
// own comparisons.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Uses the same file name as settingsPath, so it reads back exactly what projectSettingsLoad or
// projectSettingsSave wrote into that folder.
QVariantMap readSettingsFile(const QString &folder)
{
    return PropertyList::readFile(folder + QStringLiteral("/Kestrin.settings")).value.toMap();
}

} // namespace

// The QTemporaryDir lives as long as this object, for the whole run, so every test function and
// data row works in the same folder.
class TestProjectSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir mFolder;
    // Both objects are recreated in init and deleted in cleanup. Each data row therefore gets a
    // model and Preferences with no values left over from the previous row, even though both also
    // have this object as parent.
    SettingsModel *mModel = nullptr;
    Preferences *mPrefs = nullptr;

    // Gives the full path of the settings file inside the shared folder.
    QString settingsPath() const { return mFolder.filePath(QStringLiteral("Kestrin.settings")); }

private slots:
    void init()
    {
        // Runs before every test function and every data row; without it a file saved by an
        // earlier row would be loaded instead of the file this row expects.
        QFile::remove(settingsPath());
        mModel = new SettingsModel(this);
        mPrefs = new Preferences(mModel, this);
    }

    // Preferences is deleted before the model it was constructed with, so it never outlives it.
    void cleanup()
    {
        delete mPrefs;
        delete mModel;
    }

    // With no file, the load fills the model with defaults, writes exactly defaultRecord to disk,
    // and emits no menusNeedSetup because MenuTab stays 0.
    void missingFileGivesTheDefaults()
    {
        // The spy is attached before the load, so any emission during projectSettingsLoad is
        // counted.
        QSignalSpy menus(mPrefs, &Preferences::menusNeedSetup);
        mPrefs->projectSettingsLoad(mFolder.path());

        QVERIFY(mModel->formatSVCD() && !mModel->formatVCD());
        QVERIFY(mModel->formatNTSC() && !mModel->formatPAL());
        QCOMPARE(mModel->bitRate(), 2500);
        QCOMPARE(mModel->quality(), 100.0);
        QCOMPARE(mModel->lightness(), 0.0);
        QVERIFY(!mModel->genericMPEG() && !mModel->framesize() && !mModel->tvSafe() && !mModel->kiosk()
            && !mModel->interlaced());
        QCOMPARE(mModel->author(), QStringLiteral("Unspecified Author"));
        QCOMPARE(mModel->title(), QStringLiteral("VIDEO_CD"));
        QCOMPARE(mModel->menuTab(), 0);
        QCOMPARE(menus.count(), 0);

        const QVariantMap file = readSettingsFile(mFolder.path());
        // Sixteen keys: the written file holds defaultRecord and nothing more.
        QCOMPARE(file.size(), 16);
        QCOMPARE(file, Preferences::defaultRecord());
        // Property lists keep reals and integers apart, so these checks show that Quality and
        // Lightness are written as reals and BitRate as an integer.
        QCOMPARE(file.value(QStringLiteral("Quality")).typeId(), QMetaType::Double);
        QCOMPARE(file.value(QStringLiteral("Lightness")).typeId(), QMetaType::Double);
        QCOMPARE(file.value(QStringLiteral("BitRate")).typeId(), QMetaType::LongLong);
        // The default record has no Framesize key; see fileLackingOnlyTheFrameSizeIsNotRewritten
        // for why its absence forces no rewrite.
        QVERIFY(!file.contains(QStringLiteral("Framesize")));
    }

    // Older projects have no "Encoder": they keep mpeg2enc, and the file is
    // not rewritten for it. Whatever the file holds, the model shows one of
    // the two names, and gathering stores it.
    void encoderChoice_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("absent") << QVariant() << "mpeg2enc";
        QTest::newRow("ffmpeg") << QVariant(QStringLiteral("ffmpeg")) << "ffmpeg";
        QTest::newRow("mpeg2enc") << QVariant(QStringLiteral("mpeg2enc")) << "mpeg2enc";
        // A name that is neither encoder is still accepted at load (see the "unknown encoder name"
        // row of valuesAtTheEdgesAreTaken), yet the model shows mpeg2enc and the next save writes
        // mpeg2enc.
        QTest::newRow("unknown name") << QVariant(QStringLiteral("x264")) << "mpeg2enc";
    }

    void encoderChoice()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QVariantMap record = Preferences::defaultRecord();
        // The "absent" row leaves the record without an Encoder key, as in an older project.
        if (stored.isValid())
            record.insert(QStringLiteral("Encoder"), stored);
        // The appended XML comment cannot survive a rewrite, so the byte comparison after the load
        // proves the load did not touch the file, even for an unknown or absent encoder.
        const QByteArray original = PropertyList::toXml(record) + "<!-- mine -->\n";
        writeBytes(settingsPath(), original);

        mPrefs->projectSettingsLoad(mFolder.path());
        QCOMPARE(mModel->encoder(), shown);
        QCOMPARE(TestFiles::read(settingsPath()), original);

        mPrefs->projectSettingsSave(mFolder.path());
        // Only the save puts the shown name in the file: for the "x264" row the stored value
        // becomes "mpeg2enc".
        QCOMPARE(readSettingsFile(mFolder.path()).value(QStringLiteral("Encoder")), QVariant(shown));
    }

    // Completion adds what is missing and never resets what is there.
    void missingKeysAreAddedAndPresentOnesKept_data()
    {
        QTest::addColumn<QStringList>("removed");
        QTest::newRow("MenuTab") << QStringList { "MenuTab" };
        QTest::newRow("Quality") << QStringList { "Quality" };
        QTest::newRow("GenericMPEG") << QStringList { "GenericMPEG" };
        QTest::newRow("Interlaced") << QStringList { "Interlaced" };
        // Two keys removed at once, so completion must restore each without disturbing the other.
        QTest::newRow("Discrecording and Cdrdao") << QStringList { "Discrecording", "Cdrdao" };
        QTest::newRow("Lightness alone") << QStringList { "Lightness" };
    }

    // Every key gets a non-default value first, so any reset to defaults would show in the
    // comparison. Each removed key is expected back at its default: for the "Quality" row, 60.0 is
    // removed and the default Quality appears while BitRate stays 1152. The file is compared too,
    // so a completed record is also written to disk.
    void missingKeysAreAddedAndPresentOnesKept()
    {
        QFETCH(QStringList, removed);
        QVariantMap old = Preferences::defaultRecord();
        old.insert(QStringLiteral("FormatVCD"), qlonglong(1));
        old.insert(QStringLiteral("FormatSVCD"), qlonglong(0));
        old.insert(QStringLiteral("BitRate"), qlonglong(1152));
        old.insert(QStringLiteral("Quality"), 60.0);
        old.insert(QStringLiteral("GenericMPEG"), qlonglong(1));
        old.insert(QStringLiteral("Lightness"), 12.5);
        old.insert(QStringLiteral("TVSafe"), qlonglong(1));
        old.insert(QStringLiteral("Kiosk"), qlonglong(1));
        old.insert(QStringLiteral("Interlaced"), qlonglong(1));
        old.insert(QStringLiteral("MenuTab"), qlonglong(1));
        old.insert(QStringLiteral("Discrecording"), qlonglong(0));
        old.insert(QStringLiteral("Cdrdao"), qlonglong(1));
        QVariantMap expected = old;
        for (const QString &key : removed) {
            old.remove(key);
            expected.insert(key, Preferences::defaultRecord().value(key));
        }
        QVERIFY(PropertyList::writeXmlFile(settingsPath(), old));

        mPrefs->projectSettingsLoad(mFolder.path());

        QCOMPARE(mPrefs->record(), expected);
        QCOMPARE(readSettingsFile(mFolder.path()), expected);
    }

    // A radio pair is completed as a pair: the member present decides the
    // other, so the panel, the conversion and the disc agree. An absent bit
    // rate is the standard rate of the format.
    void aRadioPairIsCompletedAsAPair_data()
    {
        QTest::addColumn<QVariantMap>("present");
        QTest::addColumn<QVariantMap>("completed");
        const auto on = qlonglong(1);
        const auto off = qlonglong(0);
        QTest::newRow("VCD alone") << QVariantMap { { "FormatVCD", on } }
                                   << QVariantMap { { "FormatVCD", on }, { "FormatSVCD", off } };
        QTest::newRow("VCD off alone") << QVariantMap { { "FormatVCD", off } }
                                       << QVariantMap { { "FormatVCD", off }, { "FormatSVCD", on } };
        QTest::newRow("SVCD off alone") << QVariantMap { { "FormatSVCD", off } }
                                        << QVariantMap { { "FormatVCD", on }, { "FormatSVCD", off } };
        QTest::newRow("SVCD alone") << QVariantMap { { "FormatSVCD", on } }
                                    << QVariantMap { { "FormatVCD", off }, { "FormatSVCD", on } };
        QTest::newRow("PAL alone") << QVariantMap { { "FormatPAL", on } }
                                   << QVariantMap { { "FormatPAL", on }, { "FormatNTSC", off } };
        QTest::newRow("NTSC off alone") << QVariantMap { { "FormatNTSC", off } }
                                        << QVariantMap { { "FormatPAL", on }, { "FormatNTSC", off } };
        QTest::newRow("PAL as a boolean")
            << QVariantMap { { "FormatPAL", true } } << QVariantMap { { "FormatPAL", true }, { "FormatNTSC", off } };
        QTest::newRow("neither pair") << QVariantMap {}
                                      << QVariantMap { { "FormatVCD", off }, { "FormatSVCD", on }, { "FormatPAL", off },
                                             { "FormatNTSC", on } };
        QTest::newRow("VCD without a bit rate")
            << QVariantMap { { "FormatVCD", on }, { "BitRate", QVariant() } }
            << QVariantMap { { "FormatVCD", on }, { "FormatSVCD", off }, { "BitRate", qlonglong(1152) } };
    }

    // Starts from defaults with Quality 70. It removes all four format keys, then applies the row:
    // a valid value is inserted and an invalid one removes the key. The expected record is the
    // defaults for the four keys, overridden by the row's completion. For "SVCD off alone" the
    // file holds only FormatSVCD 0, and the load adds FormatVCD 1 while PAL and NTSC keep their
    // defaults.
    void aRadioPairIsCompletedAsAPair()
    {
        QFETCH(QVariantMap, present);
        QFETCH(QVariantMap, completed);
        QVariantMap old = Preferences::defaultRecord();
        old.insert(QStringLiteral("Quality"), 70.0);
        for (const char *key : { "FormatVCD", "FormatSVCD", "FormatPAL", "FormatNTSC" })
            old.remove(QString::fromLatin1(key));
        // A non-default rate that the load accepts and keeps for either format, so only a row that
        // removes BitRate shows the format's own rate being filled in (1152 for "VCD without a bit
        // rate").
        if (!present.contains(QStringLiteral("BitRate")))
            old.insert(QStringLiteral("BitRate"), qlonglong(1100));
        // A row's invalid QVariant means the key is absent from the file, not stored as an empty
        // value.
        for (auto it = present.cbegin(); it != present.cend(); ++it) {
            if (it.value().isValid())
                old.insert(it.key(), it.value());
            else
                old.remove(it.key());
        }
        QVERIFY(PropertyList::writeXmlFile(settingsPath(), old));

        mPrefs->projectSettingsLoad(mFolder.path());

        QVariantMap expected = old;
        const QVariantMap defaults = Preferences::defaultRecord();
        for (const char *key : { "FormatVCD", "FormatSVCD", "FormatPAL", "FormatNTSC" })
            expected.insert(QString::fromLatin1(key), defaults.value(QString::fromLatin1(key)));
        for (auto it = completed.cbegin(); it != completed.cend(); ++it)
            expected.insert(it.key(), it.value());
        // For "PAL as a boolean" the record keeps true as a boolean, and only the added partner
        // FormatNTSC is the integer 0.
        QCOMPARE(mPrefs->record(), expected);
        QCOMPARE(readSettingsFile(mFolder.path()), expected);
        // What the panel shows is what the conversion and the disc read.
        QCOMPARE(mModel->formatSVCD(), !mModel->formatVCD());
        QCOMPARE(mModel->formatNTSC(), !mModel->formatPAL());
        QCOMPARE(mModel->formatVCD(), expected.value(QStringLiteral("FormatVCD")).toLongLong() != 0);
        QCOMPARE(mModel->formatPAL(), expected.value(QStringLiteral("FormatPAL")).toLongLong() != 0);
    }

    // A new project starts from the preferences and the defaults, never from
    // what the project open before had chosen.
    void newProjectTakesNothingOfThePreviousProject_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("previous");
        QTest::addColumn<QVariant>("fresh");
        QTest::newRow("subtitles") << "Subtitles" << QVariant(qlonglong(1)) << QVariant(qlonglong(0));
        QTest::newRow("disc set") << "DiscSet" << QVariant(qlonglong(1)) << QVariant(qlonglong(0));
        QTest::newRow("menu tab") << "MenuTab" << QVariant(qlonglong(1)) << QVariant(qlonglong(0));
        QTest::newRow("encoder") << "Encoder" << QVariant(QStringLiteral("ffmpeg"))
                                 << QVariant(QStringLiteral("mpeg2enc"));
    }

    // The previous project is loaded, given a non-default value for the row's key and saved.
    // setProjectDefaults is then called after clearSettings, as between projects, and must give
    // the fresh value both in the model and in a file saved to a separate folder.
    void newProjectTakesNothingOfThePreviousProject()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, previous);
        QFETCH(QVariant, fresh);
        mPrefs->projectSettingsLoad(mFolder.path());
        mModel->setValue(key, previous);
        mPrefs->projectSettingsSave(mFolder.path());
        mPrefs->clearSettings();

        // A second folder, so saving the new project cannot overwrite or read the previous
        // project's file.
        QTemporaryDir next;
        mPrefs->setProjectDefaults();
        QCOMPARE(mModel->value(key), fresh);
        mPrefs->projectSettingsSave(next.path());
        QCOMPARE(readSettingsFile(next.path()).value(key), fresh);
    }

    // The preferences hold each pair as the preferences window saves it; a
    // pair broken there still gives a new project one member on.
    void newProjectHasOneMemberOfEachPairOn()
    {
        // Both formats on and both TV systems off: broken pairs. The saved file shows VCD winning
        // when both formats are on and NTSC being switched on when both systems are off.
        // SettingsFile::read must then take the file, which it would refuse if both members were
        // on or both off.
        mPrefs->prefsVCDStored = 1;
        mPrefs->prefsSVCDStored = 1;
        mPrefs->prefsPALFormatStored = 0;
        mPrefs->prefsNTSCFormatStored = 0;
        mPrefs->setProjectDefaults();
        mPrefs->projectSettingsSave(mFolder.path());
        const QVariantMap file = readSettingsFile(mFolder.path());
        QCOMPARE(file.value(QStringLiteral("FormatVCD")).toLongLong(), 1);
        QCOMPARE(file.value(QStringLiteral("FormatSVCD")).toLongLong(), 0);
        QCOMPARE(file.value(QStringLiteral("FormatPAL")).toLongLong(), 0);
        QCOMPARE(file.value(QStringLiteral("FormatNTSC")).toLongLong(), 1);
        QVERIFY(SettingsFile::read(settingsPath()).taken());
    }

    // A new project's file, written by gathering, reopens with every setting
    // the user made.
    void newProjectReopensWithItsSettings()
    {
        // After gathering, the file holds every key of defaultRecord. A separate model and
        // Preferences then load it, show the user's values, and leave the bytes unchanged, so the
        // gathered file needed no completion.
        mPrefs->setProjectDefaults();
        mModel->setValue(QStringLiteral("Lightness"), 40.0);
        mModel->setValue(QStringLiteral("TVSafe"), qlonglong(1));
        mModel->setValue(QStringLiteral("Kiosk"), qlonglong(1));
        mPrefs->projectSettingsSave(mFolder.path());
        const QByteArray written = TestFiles::read(settingsPath());
        const QVariantMap file = readSettingsFile(mFolder.path());
        for (const QString &key : Preferences::defaultRecord().keys())
            QVERIFY2(file.contains(key), qPrintable(key));

        // Built on the stack, independent of the fixture's objects, as when the project is opened
        // later.
        SettingsModel reopened;
        Preferences again(&reopened);
        again.projectSettingsLoad(mFolder.path());
        QCOMPARE(reopened.lightness(), 40.0);
        QVERIFY(reopened.tvSafe());
        QVERIFY(reopened.kiosk());
        QCOMPARE(TestFiles::read(settingsPath()), written);
    }

    // A file of exactly defaultRecord lacks Framesize. The trailing XML comment shows the load
    // leaves it unrewritten, while the model shows the frame size off and 0 by 0.
    void fileLackingOnlyTheFrameSizeIsNotRewritten()
    {
        const QByteArray original = PropertyList::toXml(Preferences::defaultRecord()) + "<!-- mine -->\n";
        writeBytes(settingsPath(), original);

        mPrefs->projectSettingsLoad(mFolder.path());

        QCOMPARE(TestFiles::read(settingsPath()), original);
        QVERIFY(!mModel->framesize());
        QCOMPARE(mModel->framesizeW(), 0);
        QCOMPARE(mModel->framesizeH(), 0);
    }

    void zeroBitRateIsShownAsTheFormatsRate_data()
    {
        QTest::addColumn<int>("vcd");
        QTest::addColumn<int>("shown");
        QTest::newRow("VCD") << 1 << 1152;
        QTest::newRow("SVCD") << 0 << 2500;
    }

    // A stored BitRate of 0 is shown as the format's rate, is kept as 0 in the record, and becomes
    // the shown rate at the next save. For the VCD row the file holds 0, the model shows 1152, and
    // the saved file holds 1152.
    void zeroBitRateIsShownAsTheFormatsRate()
    {
        QFETCH(int, vcd);
        QFETCH(int, shown);
        QVariantMap old = Preferences::defaultRecord();
        old.insert(QStringLiteral("FormatVCD"), qlonglong(vcd));
        old.insert(QStringLiteral("FormatSVCD"), qlonglong(1 - vcd));
        old.insert(QStringLiteral("BitRate"), qlonglong(0));
        QVERIFY(PropertyList::writeXmlFile(settingsPath(), old));

        mPrefs->projectSettingsLoad(mFolder.path());
        QCOMPARE(mModel->bitRate(), shown);
        QCOMPARE(mPrefs->record().value(QStringLiteral("BitRate")).toLongLong(), 0);

        mPrefs->projectSettingsSave(mFolder.path());
        QCOMPARE(readSettingsFile(mFolder.path()).value(QStringLiteral("BitRate")).toLongLong(), shown);
    }

    // A value Kestrin cannot work with refuses the whole file, as an
    // unreadable one: no record, so nothing is written over it, and the
    // refusal names the file and the value. Numbers beyond an int are among
    // them, never wrapped or cast into undefined values.
    void aValueKestrinCannotUseRefusesTheFile_data()
    {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QString>("named");
        const auto vcd = [](const QVariant &bitRate) {
            return QVariantMap { { "FormatVCD", qlonglong(1) }, { "FormatSVCD", qlonglong(0) },
                { "BitRate", bitRate } };
        };
        QTest::newRow("bit rate as text") << QVariantMap { { "BitRate", "abc" } } << "“abc”";
        QTest::newRow("bit rate as a huge real") << QVariantMap { { "BitRate", 1e308 } } << "1e+308";
        // Refused though 2500 is within the SVCD range: BitRate must be an integer, while Quality
        // given as an integer is taken (the "qualities" row of valuesAtTheEdgesAreTaken).
        QTest::newRow("bit rate as a real") << QVariantMap { { "BitRate", 2500.0 } } << "“BitRate”";
        QTest::newRow("bit rate beyond int") << QVariantMap { { "BitRate", qlonglong(9999999999) } } << "9999999999";
        QTest::newRow("negative bit rate") << QVariantMap { { "BitRate", qlonglong(-5) } } << "Bit rate -5 is below";
        QTest::newRow("SVCD rate above the format's")
            << QVariantMap { { "BitRate", qlonglong(99999) } }
            << "Bit rate 99999 is above the 2600 kbit/s that a Super Video CD allows.";
        QTest::newRow("SVCD rate just above") << QVariantMap { { "BitRate", qlonglong(2601) } } << "Bit rate 2601";
        QTest::newRow("SVCD rate too low") << QVariantMap { { "BitRate", qlonglong(150) } } << "Bit rate 150";
        QTest::newRow("VCD rate above the format's") << vcd(qlonglong(2700)) << "2600 kbit/s that a Video CD";
        // FormatVCD is removed, so completion from FormatSVCD 0 turns VCD on, and 2700 is then
        // checked against the Video CD limit; the check uses the completed pair, not the order of
        // the keys.
        QTest::newRow("VCD rate given before its format") << QVariantMap { { "FormatSVCD", qlonglong(0) },
            { "FormatVCD", QVariant() }, { "BitRate", qlonglong(2700) } }
                                                          << "a Video CD";
        QTest::newRow("quality NaN") << QVariantMap { { "Quality", qQNaN() } } << "“Quality” is nan";
        QTest::newRow("quality huge") << QVariantMap { { "Quality", 1e300 } } << "“Quality” is 1e+300";
        QTest::newRow("quality above 100") << QVariantMap { { "Quality", 100.5 } } << "100.5";
        QTest::newRow("quality as text") << QVariantMap { { "Quality", "best" } } << "“best”";
        QTest::newRow("lightness -infinity") << QVariantMap { { "Lightness", -qInf() } } << "“Lightness” is -inf";
        QTest::newRow("lightness above the slider") << QVariantMap { { "Lightness", 256.0 } } << "256";
        QTest::newRow("width too large") << QVariantMap { { "FramesizeW", qlonglong(5000) } } << "5000";
        QTest::newRow("negative height") << QVariantMap { { "FramesizeH", qlonglong(-2) } } << "“FramesizeH” is -2";
        QTest::newRow("format 2") << QVariantMap { { "FormatVCD", qlonglong(2) } } << "“FormatVCD” is 2";
        QTest::newRow("TV-safe 7") << QVariantMap { { "TVSafe", qlonglong(7) } } << "“TVSafe” is 7";
        QTest::newRow("subtitles -1") << QVariantMap { { "Subtitles", qlonglong(-1) } } << "“Subtitles” is -1";
        QTest::newRow("disc set 2") << QVariantMap { { "DiscSet", qlonglong(2) } } << "“DiscSet” is 2";
        QTest::newRow("interlaced as text") << QVariantMap { { "Interlaced", "yes" } } << "“Interlaced”";
        QTest::newRow("chapters every 31 minutes")
            << QVariantMap { { "ChapterMinutes", qlonglong(31) } } << "“ChapterMinutes” is 31, outside 0 to 30";
        QTest::newRow("chapters every -1 minutes")
            << QVariantMap { { "ChapterMinutes", qlonglong(-1) } } << "“ChapterMinutes” is -1";
        // Refused as a real, like BitRate: ChapterMinutes must be an integer.
        QTest::newRow("chapter minutes as a real") << QVariantMap { { "ChapterMinutes", 5.0 } } << "“ChapterMinutes”";
        QTest::newRow("movie chapters 2")
            << QVariantMap { { "MovieChapters", qlonglong(2) } } << "“MovieChapters” is 2";
        QTest::newRow("menu tab 5") << QVariantMap { { "MenuTab", qlonglong(5) } } << "“MenuTab” is 5";
        QTest::newRow("title a number") << QVariantMap { { "Title", qlonglong(5) } } << "“Title” holds 5";
        QTest::newRow("author a dictionary")
            << QVariantMap { { "Author", QVariantMap { { "a", 1 } } } } << "“Author” holds a dictionary";
        QTest::newRow("encoder a number") << QVariantMap { { "Encoder", qlonglong(1) } } << "“Encoder”";
        // The pair checks look at present members only when both are given; a single member is
        // completed instead, as in aRadioPairIsCompletedAsAPair.
        QTest::newRow("both formats on") << QVariantMap { { "FormatVCD", qlonglong(1) },
            { "FormatSVCD", qlonglong(1) } }
                                         << "“FormatVCD” and “FormatSVCD” are both 1";
        QTest::newRow("neither TV system on")
            << QVariantMap { { "FormatNTSC", qlonglong(0) }, { "FormatPAL", qlonglong(0) } } << "are both 0";
    }

    // Applies the row to defaultRecord, with an invalid value removing the key, writes it
    // unchanged and loads it. The refusal text must start with the full path and " cannot be used:
    // " and must contain the row's value, such as "9999999999" for a rate beyond an int.
    void aValueKestrinCannotUseRefusesTheFile()
    {
        QFETCH(QVariantMap, changes);
        QFETCH(QString, named);
        QVariantMap record = Preferences::defaultRecord();
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            if (it.value().isValid())
                record.insert(it.key(), it.value());
            else
                record.remove(it.key());
        }
        const QByteArray bytes = PropertyList::toXml(record);
        writeBytes(settingsPath(), bytes);

        // ignoreMessage also requires the warning: the test fails if projectSettingsLoad emits
        // none.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^projectSettingsLoad: .*")));
        mPrefs->projectSettingsLoad(mFolder.path());
        QVERIFY(!mPrefs->hasRecord());
        QVERIFY2(mPrefs->settingsRefusal().startsWith(settingsPath() + QStringLiteral(" cannot be used: ")),
            qPrintable(mPrefs->settingsRefusal()));
        QVERIFY2(mPrefs->settingsRefusal().contains(named), qPrintable(mPrefs->settingsRefusal()));
        // Shown as for an unreadable file: nothing of it reaches the work.
        const VideoSettings video = VideoSettings::fromModel(*mModel);
        QCOMPARE(video.quality, 0);
        QCOMPARE(video.lightness, 0);
        QCOMPARE(mModel->framesizeW(), 0);
        QCOMPARE(mModel->framesizeH(), 0);

        // A change in the model followed by a save still leaves the file's bytes as written,
        // because there is no record to save.
        mModel->setValue(QStringLiteral("Title"), QStringLiteral("CHANGED"));
        mPrefs->projectSettingsSave(mFolder.path());
        QCOMPARE(TestFiles::read(settingsPath()), bytes);

        // The next project's load starts afresh.
        QFile::remove(settingsPath());
        // A refusal does not carry over: once the file is gone, the next load builds a record and
        // clears the refusal text.
        mPrefs->projectSettingsLoad(mFolder.path());
        QVERIFY(mPrefs->hasRecord());
        QCOMPARE(mPrefs->settingsRefusal(), QString());
    }

    // What the controls offer, and the rates each format allows, are taken.
    void valuesAtTheEdgesAreTaken_data()
    {
        QTest::addColumn<QVariantMap>("changes");
        const auto vcd = [](qlonglong bitRate) {
            return QVariantMap { { "FormatVCD", qlonglong(1) }, { "FormatSVCD", qlonglong(0) },
                { "BitRate", bitRate } };
        };
        // A BitRate of 0 is taken and means the format's standard rate.
        QTest::newRow("SVCD standard rate") << QVariantMap { { "BitRate", qlonglong(0) } };
        QTest::newRow("SVCD lowest") << QVariantMap { { "BitRate", qlonglong(200) } };
        QTest::newRow("SVCD highest") << QVariantMap { { "BitRate", qlonglong(2600) } };
        QTest::newRow("VCD 1152") << vcd(1152);
        // 1150, just below the standard 1152, is still a rate a Video CD accepts.
        QTest::newRow("VCD 1150") << vcd(1150);
        QTest::newRow("VCD highest") << vcd(2600);
        QTest::newRow("VCD at the rate an empty field converts at") << vcd(2500);
        QTest::newRow("VCD standard rate") << vcd(0);
        // Quality as an integer is taken, and Lightness at 255 is the slider's top.
        QTest::newRow("qualities") << QVariantMap { { "Quality", qlonglong(0) }, { "Lightness", 255.0 } };
        QTest::newRow("largest frame") << QVariantMap { { "FramesizeW", qlonglong(4096) },
            { "FramesizeH", qlonglong(0) } };
        QTest::newRow("switches as booleans") << QVariantMap { { "TVSafe", true }, { "Kiosk", false } };
        QTest::newRow("a disc set") << QVariantMap { { "DiscSet", qlonglong(1) } };
        QTest::newRow("unknown encoder name") << QVariantMap { { "Encoder", "x264" } };
        QTest::newRow("chapters at the edges")
            << QVariantMap { { "ChapterMinutes", qlonglong(30) }, { "MovieChapters", qlonglong(1) } };
        QTest::newRow("no chapters") << QVariantMap { { "ChapterMinutes", qlonglong(0) },
            { "MovieChapters", qlonglong(0) } };
        QTest::newRow("keys Kestrin does not know") << QVariantMap { { "FutureRate", "fast" }, { "Other", 1e308 } };
    }

    // Each row's record must load with no refusal and come back from record() exactly as written.
    // Accepted values are therefore not rewritten in the record: 0 stays 0, booleans stay
    // booleans, and unknown keys stay.
    void valuesAtTheEdgesAreTaken()
    {
        QFETCH(QVariantMap, changes);
        QVariantMap record = Preferences::defaultRecord();
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            record.insert(it.key(), it.value());
        QVERIFY(PropertyList::writeXmlFile(settingsPath(), record));
        mPrefs->projectSettingsLoad(mFolder.path());
        QVERIFY(mPrefs->hasRecord());
        QCOMPARE(mPrefs->settingsRefusal(), QString());
        QCOMPARE(mPrefs->record(), record);
    }

    // Three load-and-save rounds each change Title. Unknown keys, including a list mixing an
    // integer and a real, must come back unchanged, while Title holds the last round's "ROUND 2".
    void unknownKeysSurviveLoadsAndSaves()
    {
        QVariantMap old = Preferences::defaultRecord();
        old.insert(QStringLiteral("FutureKey"), QStringLiteral("kept"));
        old.insert(QStringLiteral("FutureList"), QVariantList { qlonglong(1), 2.5 });
        QVERIFY(PropertyList::writeXmlFile(settingsPath(), old));

        for (int round = 0; round < 3; ++round) {
            mPrefs->projectSettingsLoad(mFolder.path());
            mModel->setValue(QStringLiteral("Title"), QStringLiteral("ROUND %1").arg(round));
            mPrefs->projectSettingsSave(mFolder.path());
        }
        const QVariantMap file = readSettingsFile(mFolder.path());
        QCOMPARE(file.value(QStringLiteral("FutureKey")).toString(), QStringLiteral("kept"));
        QCOMPARE(file.value(QStringLiteral("FutureList")), QVariant(QVariantList { qlonglong(1), 2.5 }));
        QCOMPARE(file.value(QStringLiteral("Title")).toString(), QStringLiteral("ROUND 2"));
    }

    // An empty Author is saved as an empty string, not dropped, and reals and integers keep their
    // types. A second Preferences on the same model then loads a record equal to the file.
    void savedFileReadsBackWithTheSameTypes()
    {
        mPrefs->projectSettingsLoad(mFolder.path());
        mModel->setValue(QStringLiteral("Author"), QString());
        mModel->setValue(QStringLiteral("Quality"), 87.5);
        mModel->setValue(QStringLiteral("Framesize"), qlonglong(1));
        mModel->setValue(QStringLiteral("FramesizeW"), qlonglong(320));
        mPrefs->projectSettingsSave(mFolder.path());

        const QVariantMap file = readSettingsFile(mFolder.path());
        QCOMPARE(file.value(QStringLiteral("Author")).typeId(), QMetaType::QString);
        QCOMPARE(file.value(QStringLiteral("Author")).toString(), QString());
        QCOMPARE(file.value(QStringLiteral("Quality")), QVariant(87.5));
        QCOMPARE(file.value(QStringLiteral("Framesize")), QVariant(qlonglong(1)));
        QCOMPARE(file.value(QStringLiteral("FramesizeW")), QVariant(qlonglong(320)));

        Preferences again(mModel);
        again.projectSettingsLoad(mFolder.path());
        QCOMPARE(again.record(), file);
    }

    // The last two rows hold a single key with the wrong type; they are refused for that type
    // rather than completed from defaults.
    void brokenFileIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray xml = PropertyList::toXml(Preferences::defaultRecord());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << xml.left(xml.size() / 2);
        QTest::newRow("not a property list") << QByteArray("hello, world\n");
        QTest::newRow("root is an array") << PropertyList::toXml(QVariantList { qlonglong(1) });
        QTest::newRow("bit rate is text")
            << PropertyList::toXml(QVariantMap { { QStringLiteral("BitRate"), QStringLiteral("fast") } });
        QTest::newRow("title is a number")
            << PropertyList::toXml(QVariantMap { { QStringLiteral("Title"), qlonglong(5) } });
    }

    // After the refusal the model shows bit rate 2500, an empty title rather than the default
    // "VIDEO_CD", and menu tab 0, so the default record did not reach the model. A save then
    // leaves the bytes untouched.
    void brokenFileIsLeftAlone()
    {
        QFETCH(QByteArray, bytes);
        writeBytes(settingsPath(), bytes);

        // The pattern is anchored at the start only, so any warning that begins with this prefix
        // matches.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^projectSettingsLoad: ")));
        mPrefs->projectSettingsLoad(mFolder.path());
        QVERIFY(!mPrefs->hasRecord());
        QCOMPARE(mModel->bitRate(), 2500);
        QCOMPARE(mModel->title(), QString());
        QCOMPARE(mModel->menuTab(), 0);

        mModel->setValue(QStringLiteral("Title"), QStringLiteral("CHANGED"));
        mPrefs->projectSettingsSave(mFolder.path());
        QCOMPARE(TestFiles::read(settingsPath()), bytes);
    }

    // Controls that the preferences do not cover are set in the model beforehand; the format and
    // other choices come from the prefs fields. The saved file has VCD and PAL on, BitRate 1152
    // from the VCD choice, the preference values, and still the model's GenericMPEG, Interlaced
    // and FramesizeW.
    void newProjectTakesThePreferencesButKeepsTheOtherControls()
    {
        mModel->setValue(QStringLiteral("GenericMPEG"), qlonglong(1));
        mModel->setValue(QStringLiteral("Interlaced"), qlonglong(1));
        mModel->setValue(QStringLiteral("FramesizeW"), qlonglong(320));
        mPrefs->prefsVCDStored = 1;
        mPrefs->prefsSVCDStored = 0;
        mPrefs->prefsPALFormatStored = 1;
        mPrefs->prefsNTSCFormatStored = 0;
        mPrefs->prefsVCDAuthorStored = QStringLiteral("Ada");
        mPrefs->prefsQualityStored = 60.0;
        mPrefs->prefsKioskStored = 1;
        mPrefs->prefsEncoderStored = QStringLiteral("ffmpeg");

        mPrefs->setProjectDefaults();
        QVERIFY(mPrefs->hasRecord());
        mPrefs->projectSettingsSave(mFolder.path());

        const QVariantMap file = readSettingsFile(mFolder.path());
        QCOMPARE(file.value(QStringLiteral("FormatVCD")).toLongLong(), 1);
        QCOMPARE(file.value(QStringLiteral("FormatPAL")).toLongLong(), 1);
        QCOMPARE(file.value(QStringLiteral("BitRate")).toLongLong(), 1152);
        QCOMPARE(file.value(QStringLiteral("Author")).toString(), QStringLiteral("Ada"));
        QCOMPARE(file.value(QStringLiteral("Quality")).toDouble(), 60.0);
        QCOMPARE(file.value(QStringLiteral("Kiosk")).toLongLong(), 1);
        QCOMPARE(file.value(QStringLiteral("Encoder")).toString(), QStringLiteral("ffmpeg"));
        QCOMPARE(file.value(QStringLiteral("GenericMPEG")).toLongLong(), 1);
        QCOMPARE(file.value(QStringLiteral("Interlaced")).toLongLong(), 1);
        QCOMPARE(file.value(QStringLiteral("FramesizeW")).toLongLong(), 320);
    }

    // MenuTab 1 in the file reaches the model and emits menusNeedSetup once; with MenuTab 0
    // (missingFileGivesTheDefaults) nothing is emitted.
    void otherMenuTabAsksForTheMenus()
    {
        QVariantMap old = Preferences::defaultRecord();
        old.insert(QStringLiteral("MenuTab"), qlonglong(1));
        QVERIFY(PropertyList::writeXmlFile(settingsPath(), old));
        QSignalSpy menus(mPrefs, &Preferences::menusNeedSetup);
        mPrefs->projectSettingsLoad(mFolder.path());
        QCOMPARE(mModel->menuTab(), 1);
        QCOMPARE(menus.count(), 1);
    }
};

// Runs the tests with a QCoreApplication and no GUI; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestProjectSettings)
#include "tst_projectsettings.moc"
