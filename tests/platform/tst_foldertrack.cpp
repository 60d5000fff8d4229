/*
 * Builds a small folder tree of real files under virtual folders, burns it as one folder track
 * through a BurnSession, and reads the resulting ISO image back with the isoinfo tool to check
 * names and contents. makeTree writes the source files and fills mContents with the path each file
 * should have on disc together with its bytes. verifyJolietImage then checks that every such path
 * appears in the Joliet listing and extracts to the same bytes. The same tree goes to the disc
 * image file recorder and to a libburn pseudo-drive backed by a file. A tree naming a missing file
 * must fail the burn.
 */
#include "common/IsoInfo.h"
#include "common/TestFiles.h"
#include "platform/discrecording/BurnSession.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DRFile.h"
#include "platform/discrecording/DRFolder.h"
#include "platform/discrecording/DRTrack.h"
#include "platform/discrecording/LibburnDevice.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Holds spaces and lower case, which the Joliet check expects to find as upper case and
// underscores in the ISO 9660 volume id.
const QString kVolumeName = QStringLiteral("Sonabel CD 2024123235959");

}

// A compilation as the data disc makes it: the volume folder holding the
// root group, with movies and a sub-group.
class TestFolderTrack : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    // Filled by makeTree. The keys are paths below the volume root, written as the Joliet listing
    // shows them.
    QMap<QString, QByteArray> mContents; // disc path -> bytes

    std::shared_ptr<DRFolder> makeTree()
    {
        // 3 MiB and 17 bytes, a size that is no multiple of 2048.
        const QByteArray big(3 * 1024 * 1024 + 17, 'm');
        QDir(mDir.path()).mkdir(QStringLiteral("other"));
        // Returns null if any source file cannot be written; callers QVERIFY the result.
        if (!TestFiles::write(mDir.filePath(QStringLiteral("A long movie name, café.mov")), big)
            || !TestFiles::write(mDir.filePath(QStringLiteral("short.mpg")), "tiny")
            || !TestFiles::write(mDir.filePath(QStringLiteral("other/short.mpg")), "another tiny"))
            return nullptr;

        // The root carries the volume name, and only its children appear in disc paths, so every
        // path starts with /My Movies.
        auto root = DRFolder::virtualFolderWithName(kVolumeName);
        auto group = DRFolder::virtualFolderWithName(QStringLiteral("My Movies"));
        auto holiday = DRFolder::virtualFolderWithName(QStringLiteral("Holiday in Ålesund 2023"));
        root->addChild(group);
        group->addChild(DRFile::fileWithPath(mDir.filePath(QStringLiteral("A long movie name, café.mov"))));
        group->addChild(holiday);
        holiday->addChild(DRFile::fileWithPath(mDir.filePath(QStringLiteral("short.mpg"))));
        // Both files are called short.mpg in one folder. mContents expects the second to appear as
        // short (2).mpg, so the track must rename duplicates this way.
        holiday->addChild(DRFile::fileWithPath(mDir.filePath(QStringLiteral("other/short.mpg"))));
        mContents = { { QStringLiteral("/My Movies/A long movie name, café.mov"), big },
            { QStringLiteral("/My Movies/Holiday in Ålesund 2023/short.mpg"), "tiny" },
            { QStringLiteral("/My Movies/Holiday in Ålesund 2023/short (2).mpg"), "another tiny" } };
        return root;
    }

    // An empty imageFile leaves the image path empty, which is how the libburn test calls it,
    // since its device names its own target file.
    JobResult burn(const std::shared_ptr<DRDevice> &device, const std::shared_ptr<DRFolder> &root,
        const QString &imageFile = QString())
    {
        auto burnObject = std::make_shared<DRBurn>(device);
        burnObject->setImageFile(imageFile);
        // The session takes the burn and one track made from the root folder. Its result, read
        // straight after run, carries the outcome and reason the tests check.
        BurnSession session(burnObject, { DRTrack::trackForRootFolder(root) });
        return session.run();
    }

    void verifyJolietImage(const QString &iso)
    {
        const QString description = IsoInfo::description(iso);
        QVERIFY2(description.contains(QStringLiteral("Joliet with UCS")), qPrintable(description));
        // ISO 9660 allows capitals, digits and underscores only.
        QVERIFY2(description.contains(QStringLiteral("Volume id: SONABEL_CD_2024123235959")), qPrintable(description));
        const QString listing = IsoInfo::jolietListing(iso);
        // Each expected path must be a whole line of the listing, not just a substring, and its
        // extracted bytes must equal what was written.
        for (auto entry = mContents.cbegin(); entry != mContents.cend(); ++entry) {
            QVERIFY2(listing.split(QLatin1Char('\n')).contains(entry.key()), qPrintable(listing));
            QVERIFY2(IsoInfo::extract(iso, entry.key()) == entry.value(), qPrintable(entry.key()));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("isoinfo")).isEmpty(),
            "isoinfo (Debian package genisoimage) is needed to read the images back");
    }

    void aJolietFolderTrackHoldsTheFilesUnderTheirNames()
    {
        auto root = makeTree();
        QVERIFY(root);
        // Only with the Joliet mask set does the image carry the Joliet tree that
        // verifyJolietImage reads.
        root->setExplicitFilesystemMask(DRFSObject::Joliet);
        const QString iso = mDir.filePath(QStringLiteral("compilation.iso"));
        const JobResult result = burn(DRDevice::discImageFileDevice(), root, iso);
        QVERIFY2(result.succeeded(), qPrintable(result.reason));
        verifyJolietImage(iso);
        // Writing a folder track to a .iso name leaves no cue sheet beside it.
        QVERIFY(!QFile::exists(mDir.filePath(QStringLiteral("compilation.cue"))));
    }

    void withoutTheJolietMaskTheImageHasRockRidgeNamesOnly()
    {
        auto root = makeTree();
        QVERIFY(root);
        const QString iso = mDir.filePath(QStringLiteral("plain.iso"));
        const JobResult result = burn(DRDevice::discImageFileDevice(), root, iso);
        QVERIFY2(result.succeeded(), qPrintable(result.reason));
        QVERIFY(!IsoInfo::description(iso).contains(QStringLiteral("Joliet with UCS")));
        // Reads the Rock Ridge listing, which keeps the long mixed-case name with its accented
        // letter.
        const QString listing = IsoInfo::run({ QStringLiteral("-R"), QStringLiteral("-f"), QStringLiteral("-i"), iso });
        QVERIFY2(listing.contains(QStringLiteral("/My Movies/A long movie name, café.mov")), qPrintable(listing));
    }

    void aMissingFileFailsTheBurnNamingIt()
    {
        auto root = DRFolder::virtualFolderWithName(kVolumeName);
        const QString gone = mDir.filePath(QStringLiteral("gone.mov"));
        // The file is named here but never created.
        root->addChild(DRFile::fileWithPath(gone));
        const QString iso = mDir.filePath(QStringLiteral("never.iso"));
        const JobResult result = burn(DRDevice::discImageFileDevice(), root, iso);
        QCOMPARE(result.outcome, JobResult::Outcome::Failed);
        QVERIFY2(result.reason.contains(gone), qPrintable(result.reason));
        // A failed burn leaves no image behind.
        QVERIFY(!QFile::exists(iso));
    }

    void libburnWritesTheFolderTrackToAPseudoDrive()
    {
        // libburn's pseudo-drive on a file stands in for a physical recorder,
        // which these machines lack; the writing path is libburn's own.
        auto root = makeTree();
        QVERIFY(root);
        root->setExplicitFilesystemMask(DRFSObject::Joliet);
        const QString iso = mDir.filePath(QStringLiteral("libburn.iso"));
        // The drive address is the stdio: prefix followed by the image path, so the pseudo-drive
        // writes into that file.
        auto device = std::make_shared<LibburnDevice>(
            QStringLiteral("stdio:") + iso, QStringLiteral("libburn"), QStringLiteral("pseudo-drive"));
        // The pseudo-drive must report free space before the burn is attempted.
        QVERIFY(device->mediaSpaceFree().totalFrames() > 0);
        const JobResult result = burn(device, root);
        QVERIFY2(result.succeeded(), qPrintable(result.reason));
        verifyJolietImage(iso);
    }
};

QTEST_GUILESS_MAIN(TestFolderTrack)
#include "tst_foldertrack.moc"
