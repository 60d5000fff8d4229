#include "authoring/DiscCapacity.h"
#include "authoring/ImageJob.h"
#include "authoring/KestrinMenu.h"
#include "common/Fixtures.h"
#include "common/TestProject.h"
#include "conversion/ConversionJob.h"
#include "conversion/ConversionSettings.h"
#include "conversion/MovieSelection.h"
#include "platform/PropertyList.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// The image's length in sectors as cdrdao reads it from the TOC and its files.
qint64 cdrdaoTocSize(const QString &projectFolder)
{
    QProcess cdrdao;
    cdrdao.setWorkingDirectory(projectFolder);
    cdrdao.setProcessChannelMode(QProcess::MergedChannels);
    cdrdao.start(QStringLiteral("cdrdao"), { QStringLiteral("toc-size"), QStringLiteral("Kestrin.toc") });
    cdrdao.waitForFinished(60000);
    const QString output = QString::fromLocal8Bit(cdrdao.readAll());
    const QRegularExpressionMatch last = QRegularExpression(QStringLiteral("(\\d+)\\s*$")).match(output);
    return cdrdao.exitCode() == 0 && last.hasMatch() ? last.captured(1).toLongLong() : -1;
}

} // namespace

// How much of a CD a Super Video CD takes, and the bit rate that fills it.
class TestDiscCapacity : public QObject
{
    Q_OBJECT

private slots:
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
        const QList<double> durations = DiscCapacity::movieSeconds(movies);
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
        const QList<double> tenHours { 36000.0 };
        const DiscCapacity::Fit fit = DiscCapacity::fitBitRate(tenHours, 80);
        QVERIFY(!fit.fits);
        QVERIFY(DiscCapacity::fitBitRate({}, 80).fits);
    }

    void aMovieInTwoGroupsIsOneTrack()
    {
        const QString movie = Fixtures::tinyClip(QStringLiteral("59.9"));
        QCOMPARE(DiscCapacity::movieSeconds({ movie, movie }).size(), 1);
    }

    // The estimate against the image vcdxbuild really builds: two movies
    // converted at a rate the encoder uses up, with a menu, counted by cdrdao.
    void estimateMatchesTheBuiltImage()
    {
        const QString first = Fixtures::grainyAvi(QStringLiteral("12"));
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
        const ConversionReport converted = conversion.run(MovieSelection::select(mediaList, project.folder(), false).workList);
        QVERIFY2(converted.succeeded(), qPrintable(converted.failureText()));
        ImageJob image(project.tree(), project.settings(), &menus);
        const ImageReport built = image.run(mediaList);
        QVERIFY2(built.succeeded(), qPrintable(built.failureText()));

        const qint64 real = cdrdaoTocSize(project.folder());
        const qint64 estimate = DiscCapacity::imageSectors(DiscCapacity::movieSeconds(mediaList), rate);
        const QString figures = QStringLiteral("built %1, estimated %2 sectors").arg(real).arg(estimate);
        QVERIFY2(real > 0 && real <= estimate, qPrintable(figures));
        QVERIFY2(real > estimate * 0.98, qPrintable(figures));
    }
};

QTEST_GUILESS_MAIN(TestDiscCapacity)
#include "tst_disccapacity.moc"
