#include "authoring/DiscCapacity.h"
#include "authoring/ImageJob.h"
#include "authoring/KestrinMenu.h"
#include "common/Fixtures.h"
#include "common/TestProject.h"
#include "common/TocSize.h"
#include "conversion/ConversionJob.h"
#include "conversion/ConversionSettings.h"
#include "conversion/MovieSelection.h"
#include "platform/plist/PropertyList.h"
#include "platform/plist/UserDefaults.h"
#include "settings/SettingsModel.h"

#include <QDir>
#include <QTest>

namespace {

// 12 s of a grainy picture with MPEG-1 Layer II sound at 44100 Hz in stereo
// and 384 kbit/s: a Super Video CD takes the sound as it is.
QString copiedSoundMpg()
{
    return Fixtures::make(QStringLiteral("copied_sound_384k.mpg"),
        QString::fromLatin1("-f lavfi -i testsrc2=size=480x480:rate=25:duration=12,noise=alls=40:allf=t "
                            "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=12 -ac 2 "
                            "-c:v mpeg2video -b:v 3000k -c:a mp2 -b:a 384k -f vob")
            .split(QLatin1Char(' ')));
}

QString tinyClip()
{
    return Fixtures::tinyClip(QStringLiteral("59.9"));
}

} // namespace

// How much of a CD a Super Video CD takes, and the bit rate that fills it.
class TestDiscCapacity : public QObject
{
    Q_OBJECT

private slots:
    // What the free-space bar shows a disc holds: a Video CD's minutes
    // whatever its rate, or those a Super Video CD's bit rate (2500 when none
    // is set) leaves room for on the CD of the preferences.
    void movieMinutesFollowTheDiscFormat_data()
    {
        QTest::addColumn<int>("formatVCD");
        QTest::addColumn<int>("bitRate"); // 0: none set
        QTest::addColumn<int>("discMinutes");
        QTest::addColumn<int>("expected");
        QTest::newRow("Video CD") << 1 << 1152 << 80 << 74;
        QTest::newRow("Video CD on a 74-minute CD") << 1 << 0 << 74 << 74;
        QTest::newRow("Super Video CD without a rate") << 0 << 0 << 80 << 40;
        QTest::newRow("Super Video CD at 1152") << 0 << 1152 << 80 << 79;
        QTest::newRow("the same on a 74-minute CD") << 0 << 1152 << 74 << 73;
    }

    void movieMinutesFollowTheDiscFormat()
    {
        QFETCH(int, formatVCD);
        QFETCH(int, bitRate);
        QFETCH(int, discMinutes);
        QFETCH(int, expected);
        SettingsModel settings;
        settings.setValue(QStringLiteral("FormatVCD"), formatVCD);
        settings.setValue(QStringLiteral("FormatSVCD"), 1 - formatVCD);
        if (bitRate != 0)
            settings.setValue(QStringLiteral("BitRate"), bitRate);
        UserDefaults::setValue(QStringLiteral("prefsDiscMinutesStored"), discMinutes);
        QCOMPARE(DiscCapacity::movieMinutes(settings), expected);
    }

    // Movies whose durations the movie service reads from real files; the
    // rate found is the highest whose image still fits, and it leaves less
    // than 2 % of the disc unused.
    void fitToTheTree_data()
    {
        QTest::addColumn<QStringList>("seconds");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("limitedByTheFormat");
        QTest::newRow("50 minutes overflow an 80-minute CD at 2500") << QStringList { "1500", "1499.5" } << 80 << false;
        QTest::newRow("the same on a 74-minute CD") << QStringList { "1500", "1499.5" } << 74 << false;
        QTest::newRow("many short movies")
            << QStringList { "301", "302", "303", "304", "305", "306", "307", "308", "309", "310" } << 74 << false;
        QTest::newRow("one short movie: the format's highest rate") << QStringList { "59.9" } << 80 << true;
    }

    void fitToTheTree()
    {
        QFETCH(QStringList, seconds);
        QFETCH(int, minutes);
        QFETCH(bool, limitedByTheFormat);
        QStringList movies;
        for (const QString &length : seconds)
            movies.append(Fixtures::tinyClip(length));
        const QList<DiscCapacity::Track> durations = DiscCapacity::movieTracks(movies);
        QCOMPARE(durations.size(), seconds.size());

        const DiscCapacity::Fit fit = DiscCapacity::fitBitRate(durations, minutes);
        QVERIFY(fit.fits);
        QVERIFY(fit.videoRate <= 2600);
        QVERIFY(fit.videoRate + DiscCapacity::kAudioRate <= 2778);
        const qint64 disc = qint64(minutes) * 60 * 75;
        const qint64 image = DiscCapacity::imageSectors(durations, fit.videoRate);
        QVERIFY(image <= disc - 150);
        if (limitedByTheFormat) {
            QCOMPARE(fit.videoRate + DiscCapacity::kAudioRate, 2778);
            return;
        }
        QVERIFY(fit.videoRate < 2500);
        QVERIFY2(image > disc * 0.98, qPrintable(QStringLiteral("%1 of %2 sectors").arg(image).arg(disc)));
        QVERIFY(DiscCapacity::imageSectors(durations, fit.videoRate + 1) > disc - 150);
    }

    void tooLongForAnyRate()
    {
        const QList<DiscCapacity::Track> tenHours { { 36000.0 } };
        const DiscCapacity::Fit fit = DiscCapacity::fitBitRate(tenHours, 80);
        QVERIFY(!fit.fits);
        QVERIFY(DiscCapacity::fitBitRate({}, 80).fits);
    }

    void aMovieInTwoGroupsIsOneTrack()
    {
        const QString movie = Fixtures::tinyClip(QStringLiteral("59.9"));
        QCOMPARE(DiscCapacity::movieTracks({ movie, movie }).size(), 1);
    }

    // Sound copied from an MPEG file at 384 kbit/s leaves the video less:
    // of the room and of what the format allows beside it.
    void copiedSoundCountsAtItsRate()
    {
        const QList<DiscCapacity::Track> tracks = DiscCapacity::movieTracks({ copiedSoundMpg(), tinyClip() });
        QCOMPARE(tracks.size(), 2);
        QCOMPARE(tracks[0].soundRate, 384);
        QCOMPARE(tracks[1].soundRate, DiscCapacity::kAudioRate);
        QCOMPARE(DiscCapacity::fitBitRate(tracks, 80).videoRate, 2778 - 384);
        const QList<DiscCapacity::Track> encoded { { 1500 }, { 1500 } };
        const QList<DiscCapacity::Track> copied { { 1500, 384, {} }, { 1500, DiscCapacity::kAudioRate, {} } };
        const DiscCapacity::Fit fit = DiscCapacity::fitBitRate(copied, 80);
        QVERIFY(fit.fits);
        QVERIFY(fit.videoRate < DiscCapacity::fitBitRate(encoded, 80).videoRate);
        QVERIFY(DiscCapacity::imageSectors(copied, fit.videoRate) <= DiscCapacity::discSectors(80));
    }

    // The estimate against the image vcdxbuild really builds: two movies
    // converted at a rate the encoder uses up, with a menu, counted by cdrdao.
    void estimateMatchesTheBuiltImage_data()
    {
        QTest::addColumn<QString>("first");
        QTest::newRow("sound encoded") << Fixtures::grainyAvi(QStringLiteral("12"));
        QTest::newRow("sound copied at 384 kbit/s") << copiedSoundMpg();
    }

    void estimateMatchesTheBuiltImage()
    {
        QFETCH(QString, first);
        const QString second = Fixtures::grainyAvi(QStringLiteral("8"));
        TestProject project(TestProject::group(QStringLiteral("Movies"), { first, second }));
        project.setFormatVCD(false);
        const int rate = 2000;
        project.settings().setValue(QStringLiteral("BitRate"), qlonglong(rate));
        project.settings().setValue(QStringLiteral("Quality"), 20.0);
        project.settings().setValue(QStringLiteral("MenuTab"), qlonglong(1));
        project.saveSettings();
        const QVariantMap menu { { QStringLiteral("Title"), first }, { QStringLiteral("1"), second } };
        QVERIFY(PropertyList::writeXmlFile(project.file(QStringLiteral("Kestrin.menu")), QVariantList { menu }));
        KestrinMenu menus;
        menus.setupMenus(project.folder());

        const QStringList mediaList = ImageJob::mediaList(project.tree());
        ConversionJob conversion(project.folder(), ConversionSettings::fromModel(project.settings()));
        const ConversionReport converted = conversion.run(MovieSelection::select(mediaList, project.folder()).workList);
        QVERIFY2(converted.succeeded(), qPrintable(converted.failureText()));
        ImageJob image(project.tree(), project.settings(), &menus);
        const ImageReport built = image.run(mediaList);
        QVERIFY2(built.succeeded(), qPrintable(built.failureText()));

        const qint64 real = TocSize::sectors(QDir(project.folder()).filePath(QStringLiteral("Kestrin.toc")));
        const qint64 estimate = DiscCapacity::imageSectors(DiscCapacity::movieTracks(mediaList), rate);
        const QString figures = QStringLiteral("built %1, estimated %2 sectors").arg(real).arg(estimate);
        QVERIFY2(real > 0 && real <= estimate, qPrintable(figures));
        QVERIFY2(real > estimate * 0.98, qPrintable(figures));
    }
};

QTEST_GUILESS_MAIN(TestDiscCapacity)
#include "tst_disccapacity.moc"
