/*
 * Runs one movie through every stage to a burned disc and checks the result. It converts the
 * movie, builds the Video CD image, writes that image through the disc image file recorder, and
 * reads the written cue sheet back. Each stage must succeed before the next one starts, because
 * each stage works on what the one before left in the project folder.
 */
#include "authoring/ImageJob.h"
#include "burning/BurnJob.h"
#include "common/Fixtures.h"
#include "common/TestProject.h"
#include "common/VcdInfo.h"
#include "conversion/ConversionJob.h"
#include "conversion/ConversionSettings.h"
#include "conversion/MovieSelection.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The whole road from a movie to a disc: convert, build the image, burn it
// to the disc image recorder, and read the burned disc back with vcd-info.
class TestBurnChain : public QObject
{
    Q_OBJECT

private slots:
    void convertImageBurnToDiscImageFile();
};

void TestBurnChain::convertImageBurnToDiscImageFile()
{
    const QString movie = Fixtures::h264AacMov();
    QVERIFY(!movie.isEmpty());
    TestProject project(TestProject::group(QStringLiteral("Movies"), { movie }));
    QVERIFY(project.isValid());
    // Only the Video CD format is set, so the final checks can expect the VIDEO_CD id.
    project.setFormatVCD(true);

    const QStringList mediaList = ImageJob::mediaList(project.tree());
    ConversionJob conversion(project.folder(), ConversionSettings::fromModel(project.settings()));
    // Conversion runs only on the work list that MovieSelection picks from the media list. The
    // image stage below then uses the whole media list.
    const ConversionReport converted = conversion.run(MovieSelection::select(mediaList, project.folder()).workList);
    QVERIFY2(converted.succeeded(), qPrintable(converted.failureText()));

    ImageJob image(project.tree(), project.settings());
    const ImageReport imaged = image.run(mediaList);
    QVERIFY2(imaged.succeeded(), qPrintable(imaged.failureText()));
    // The image stage must leave an image file that BurnJob recognises, or the burn that follows
    // would have nothing to write.
    QVERIFY(BurnJob::projectHasDiscImage(project.folder()));

    QTemporaryDir output;
    auto burn = std::make_shared<DRBurn>(DRDevice::discImageFileDevice());
    // The recorder writes disc.bin and also a disc.cue beside it, which is the file read back at
    // the end.
    burn->setImageFile(output.filePath(QStringLiteral("disc.bin")));
    // The false argument means cdrdao is not preferred. An image file recorder goes through the
    // disc recording layer either way, as the engine choice rows in tst_burnjob show.
    BurnJob job(project.folder(), burn, false);
    const JobResult burned = job.run();
    QVERIFY2(burned.succeeded(), qPrintable(burned.reason));

    const VcdInfo disc = VcdInfo::readCueImage(output.filePath(QStringLiteral("disc.cue")));
    QVERIFY2(disc.read, qPrintable(disc.output));
    QCOMPARE(disc.id, QStringLiteral("VIDEO_CD"));
    // A single movie group on the disc should produce exactly one play list.
    QCOMPARE(disc.playLists, 1);
}

QTEST_MAIN(TestBurnChain)
#include "tst_burnchain.moc"
