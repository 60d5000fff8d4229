#include "common/TestFiles.h"
#include "movtoy4m/VideoSettings.h"
#include "platform/PropertyList.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QVariantMap readSettingsFile(const QString &folder)
{
    return PropertyList::readFile(folder + QStringLiteral("/Kestrin.settings")).value.toMap();
}

} // namespace

class TestProjectSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir mFolder;
    SettingsModel *mModel = nullptr;
    Preferences *mPrefs = nullptr;

    QString settingsPath() const { return mFolder.filePath(QStringLiteral("Kestrin.settings")); }

private slots:
    void init()
    {
        QFile::remove(settingsPath());
        mModel = new SettingsModel(this);
        mPrefs = new Preferences(mModel, this);
    }

    void cleanup()
    {
        delete mPrefs;
        delete mModel;
    }

    void missingFileGivesTheDefaults()
    {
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
        QCOMPARE(file.size(), 16);
        QCOMPARE(file, Preferences::defaultRecord());
        QCOMPARE(file.value(QStringLiteral("Quality")).typeId(), QMetaType::Double);
        QCOMPARE(file.value(QStringLiteral("Lightness")).typeId(), QMetaType::Double);
        QCOMPARE(file.value(QStringLiteral("BitRate")).typeId(), QMetaType::LongLong);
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
        QTest::newRow("unknown name") << QVariant(QStringLiteral("x264")) << "mpeg2enc";
    }

    void encoderChoice()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QVariantMap record = Preferences::defaultRecord();
        if (stored.isValid())
            record.insert(QStringLiteral("Encoder"), stored);
        const QByteArray original = PropertyList::toXml(record) + "<!-- mine -->\n";
        writeBytes(settingsPath(), original);

        mPrefs->projectSettingsLoad(mFolder.path());
        QCOMPARE(mModel->encoder(), shown);
        QCOMPARE(TestFiles::read(settingsPath()), original);

        mPrefs->projectSettingsSave(mFolder.path());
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
        QTest::newRow("Discrecording and Cdrdao") << QStringList { "Discrecording", "Cdrdao" };
        QTest::newRow("Lightness alone") << QStringList { "Lightness" };
    }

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

    // A new project's file, written by gathering, reopens with every setting
    // the user made.
    void newProjectReopensWithItsSettings()
    {
        mPrefs->setProjectDefaults();
        mModel->setValue(QStringLiteral("Lightness"), 40.0);
        mModel->setValue(QStringLiteral("TVSafe"), qlonglong(1));
        mModel->setValue(QStringLiteral("Kiosk"), qlonglong(1));
        mPrefs->projectSettingsSave(mFolder.path());
        const QByteArray written = TestFiles::read(settingsPath());
        const QVariantMap file = readSettingsFile(mFolder.path());
        for (const QString &key : Preferences::defaultRecord().keys())
            QVERIFY2(file.contains(key), qPrintable(key));

        SettingsModel reopened;
        Preferences again(&reopened);
        again.projectSettingsLoad(mFolder.path());
        QCOMPARE(reopened.lightness(), 40.0);
        QVERIFY(reopened.tvSafe());
        QVERIFY(reopened.kiosk());
        QCOMPARE(TestFiles::read(settingsPath()), written);
    }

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

    // Numbers a file holds that no int can hold are read as nothing, never
    // wrapped or cast into undefined values.
    void numbersBeyondAnIntReadAsNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("quality NaN") << "Quality" << QVariant(qQNaN());
        QTest::newRow("quality huge") << "Quality" << QVariant(1e300);
        QTest::newRow("lightness -infinity") << "Lightness" << QVariant(-qInf());
        QTest::newRow("bit rate beyond int") << "BitRate" << QVariant(qlonglong(9999999999));
    }

    void numbersBeyondAnIntReadAsNothing()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QVariantMap record = Preferences::defaultRecord();
        record.insert(key, stored);
        QVERIFY(PropertyList::writeXmlFile(settingsPath(), record));
        mPrefs->projectSettingsLoad(mFolder.path());
        const VideoSettings video = VideoSettings::fromModel(*mModel);
        const QHash<QString, int> read { { QStringLiteral("Quality"), video.quality },
            { QStringLiteral("Lightness"), video.lightness }, { QStringLiteral("BitRate"), video.bitRate },
            { QStringLiteral("Interlaced"), int(video.interlaced) } };
        QCOMPARE(read.value(key), 0);
    }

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

    void brokenFileIsLeftAlone()
    {
        QFETCH(QByteArray, bytes);
        writeBytes(settingsPath(), bytes);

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

QTEST_GUILESS_MAIN(TestProjectSettings)
#include "tst_projectsettings.moc"
