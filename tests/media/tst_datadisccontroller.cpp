/*
 * Drives the data disc commands through a new application window made for each test. Main-window
 * actions open warning sheets, the burn setup panel, progress and verify panels, and save and open
 * file panels. The tests reach these through the DataDiscController's accessors and answer them by
 * clicking, accepting or rejecting. Burns go to a recorder that writes an image file, which the
 * isoinfo tool reads back; a test double recorder holds its free-space answer to show where the
 * query runs. Throughout, the tests follow the controller's ignoreInsert flag, which is on while a
 * burn is being set up and off once it is cancelled, refused or under way. They also check that
 * the shown tree comes through a burn unchanged.
 */
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MyController.h"
#include "common/Fixtures.h"
#include "common/IsoInfo.h"
#include "common/TestDoubleRecorder.h"
#include "common/TestFiles.h"
#include "media/CompilationFile.h"
#include "media/MediaTree.h"
#include "media/TreeFile.h"
#include "media/ui/DataDiscController.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DRFolder.h"
#include "platform/discrecording/DiscJob.h"
#include "platform/plist/UserDefaults.h"
#include "platform/discrecording/ui/DRBurnSetupPanel.h"
#include "platform/discrecording/ui/DRVerifyProgressPanel.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// Dictionary form of one group node: its "Group" name and an "Entries" list of paths or nested
// groups, as treeFromDictionary expects.
QVariantMap group(const QString &name, const QVariantList &entries)
{
    return { { QStringLiteral("Group"), name }, { QStringLiteral("Entries"), entries } };
}

// A file that claims `size` bytes without taking the disc space.
bool makeSparseFile(const QString &path, qint64 size)
{
    // Resizing a freshly opened, empty file gives it the requested size without writing data. The
    // helper fails if either the open or the resize fails.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// QVERIFY in a helper returns only from the helper on failure; the test is marked failed, but the
// caller's next line still runs.
void clickButton(QMessageBox *sheet, QMessageBox::StandardButton button)
{
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    QTest::mouseClick(sheet->button(button), Qt::LeftButton);
}

} // namespace

// The data disc commands in the real window: size warnings, the burn of the
// media files to the disc image recorder read back with isoinfo, the
// free-space test, and compilation files saved and opened through the panels.
class TestDataDiscController : public QObject
{
    Q_OBJECT

    std::unique_ptr<KestrinApp> mApp;
    // Shared by every test and removed only when the test object goes, so file names used by one
    // test stay taken for the rest.
    QTemporaryDir mDir;

    DataDiscController *dataDisc() const { return mApp->dataDisc.get(); }
    MediaTree *tree() const { return mApp->mediaTree.get(); }
    MP3DataSource *dataSource() const { return mApp->controller->dataSource(); }
    // Replaces the window's tree with one built from the dictionary, as if the user had made it.
    void showTree(const QVariantMap &dictionary)
    {
        tree()->setTreeData(SimpleTreeNode::treeFromDictionary(dictionary));
    }
    // Reads the window's current tree back into dictionary form, so it can be compared with what
    // was shown or saved.
    QVariantMap shownTree() const { return TreeFile::treeToDictionary(tree()->treeData()); }
    // The name column's header: "Name" until a compilation is saved or opened, then that file's
    // base name, as the save and open tests check.
    QString header() const { return dataSource()->headerData(MP3DataSource::NameColumn, Qt::Horizontal).toString(); }

    // Sets the four stored preferences the burn command consults: whether to warn below a size,
    // that size in MB, whether to warn above a size, and that size in MB.
    void setWarnings(bool warnSpace, int spaceMb, bool warnMore, int moreMb)
    {
        Preferences &prefs = *mApp->preferences;
        prefs.prefsWarnSpaceCheckStored = warnSpace;
        prefs.prefsWarnSpaceComboStored = spaceMb;
        prefs.prefsWarnMoreCheckStored = warnMore;
        prefs.prefsWarnMoreComboStored = moreMb;
    }

    // Stands in for a user picking a file: selects the path, then accepts. Returns null when no
    // panel is shown, which the callers verify.
    QFileDialog *chooseInPanel(QFileDialog *panel, const QString &path)
    {
        if (!panel || !panel->isVisible())
            return nullptr;
        panel->selectFile(path);
        static_cast<QDialog *>(panel)->accept(); // QFileDialog hides it
        return panel;
    }

private slots:
    // Every test writes into mDir. A missing isoinfo fails the run here, once, rather than in each
    // burn test.
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("isoinfo")).isEmpty(),
            "isoinfo (Debian package genisoimage) is needed to read the images back");
    }

    // Each test gets a fresh application with default preferences and a visible window; cleanup
    // destroys it so no panel or sheet carries over.
    void init()
    {
        mApp = std::make_unique<KestrinApp>();
        mApp->preferences->prefsDefaults(true);
        mApp->window->show();
    }

    void cleanup() { mApp.reset(); }

    // Whole megabytes are compared, truncated. 3,145,727 bytes counts as 2 MB: below the 3 MB
    // floor it warns "consume 2mb", but it is not above the 2 MB ceiling. 3,145,728 bytes is 3 MB:
    // not below 3, but above 2, so it warns "consume 3mb".
    void sizeWarnings_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("warnSpace");
        QTest::addColumn<bool>("warnMore");
        QTest::addColumn<QString>("sheet"); // empty: straight to the burn setup
        QTest::addColumn<QString>("figure");
        // 3 × 1,048,576 = 3,145,728 bytes.
        const qint64 threeMb = 3 * (1 << 20);
        // Thresholds of 3 MB below and 2 MB above.
        QTest::newRow("one byte short of 3 MB is 2 MB, too little")
            << threeMb - 1 << true << false << "mNotEnoughMusicSheet"
            << "consume 2mb";
        QTest::newRow("3 MB is not too little") << threeMb << true << false << QString() << QString();
        QTest::newRow("3 MB is too much") << threeMb << false << true << "mTooMuchMusicSheet"
                                          << "consume 3mb";
        QTest::newRow("one byte short of 3 MB is not too much")
            << threeMb - 1 << false << true << QString() << QString();
    }

    void sizeWarnings()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, warnSpace);
        QFETCH(bool, warnMore);
        QFETCH(QString, sheet);
        QFETCH(QString, figure);
        const QString file = mDir.filePath(QStringLiteral("sized.mov"));
        QVERIFY(makeSparseFile(file, bytes));
        showTree(group(QStringLiteral("Media"), { file }));
        setWarnings(warnSpace, 3, warnMore, 2);

        mApp->window->mBurnDataDiscAction->trigger();
        // With no warning the setup panel opens at once; rejecting it must leave ignoreInsert off.
        if (sheet.isEmpty()) {
            QVERIFY(!dataDisc()->warningSheet());
            QVERIFY(dataDisc()->setupPanel());
            dataDisc()->setupPanel()->reject();
            QVERIFY(!mApp->controller->ignoreInsert());
            return;
        }
        QMessageBox *warning = dataDisc()->warningSheet();
        QVERIFY(warning);
        QCOMPARE(warning->objectName(), sheet);
        QVERIFY2(warning->informativeText().contains(figure), qPrintable(warning->informativeText()));
        QVERIFY(!dataDisc()->setupPanel());

        // No: nothing is set up. Yes: the burn setup follows.
        clickButton(warning, QMessageBox::No);
        // The sheet closes after the click returns, so the test polls for it to go.
        QTRY_VERIFY(!dataDisc()->warningSheet());
        QVERIFY(!dataDisc()->setupPanel());
        QVERIFY(!mApp->controller->ignoreInsert());
        // After a refusal the same command warns again, and Yes opens the setup panel.
        mApp->window->mBurnDataDiscAction->trigger();
        clickButton(dataDisc()->warningSheet(), QMessageBox::Yes);
        QTRY_VERIFY(dataDisc()->setupPanel());
        // ignoreInsert is on only while the setup panel is open and is cleared by rejecting it; no
        // burn ever starts, so no progress panel appears.
        QVERIFY(mApp->controller->ignoreInsert());
        dataDisc()->setupPanel()->reject();
        QVERIFY(!mApp->controller->ignoreInsert());
        QVERIFY(!dataDisc()->progressPanel());
    }

    // The file system is made again for the comparison: it must come out
    // the same, byte for byte, a second later.
    void aBurnSetToVerifyReadsTheDataDiscBack()
    {
        // The space in the name must survive into the disc's path, which is extracted below.
        const QString clip = mDir.filePath(QStringLiteral("verified clip.mp4"));
        QVERIFY(QFile::copy(Fixtures::tinyClip(QStringLiteral("1")), clip));
        showTree(group(QStringLiteral("Checked"), { clip }));

        mApp->window->mBurnDataDiscAction->trigger();
        DRBurnSetupPanel *setup = dataDisc()->setupPanel();
        QVERIFY(setup);
        const QString iso = mDir.filePath(QStringLiteral("verified.iso"));
        // The image file recorder writes to this path, and the verify option makes a verify pass
        // follow the burn.
        setup->setImageFile(iso);
        setup->mVerifyBox->setChecked(true);
        setup->accept();
        // The burn runs asynchronously, so the panels are polled with a generous timeout.
        QTRY_VERIFY_WITH_TIMEOUT(dataDisc()->progressPanel(), 30000);
        DRBurnProgressPanel *progress = dataDisc()->progressPanel();
        QTRY_VERIFY_WITH_TIMEOUT(progress->isFinished(), 30000);
        QVERIFY2(progress->job()->result().succeeded(), qPrintable(progress->job()->result().reason));
        // Waits just over a second before closing the progress panel, which starts the verify
        // pass, so that the file system is rebuilt in a later second than the burn.
        QTest::qWait(1100);
        progress->reject();

        DRVerifyProgressPanel *verify = dataDisc()->verifyPanel();
        QVERIFY(verify);
        QTRY_VERIFY_WITH_TIMEOUT(verify->isFinished(), 30000);
        // The image's size divided by 2048-byte sectors must equal the count the verify panel
        // reports, so every sector of the image was compared.
        const qint64 sectors = QFileInfo(iso).size() / 2048;
        QCOMPARE(verify->outcomeText(), QStringLiteral("Disc verified: %1 sectors match.").arg(sectors));
        verify->reject();
        QTRY_VERIFY(!dataDisc()->verifyPanel());
        // An independent reader takes the file system for one.
        QVERIFY2(IsoInfo::extract(iso, QStringLiteral("/Checked/verified clip.mp4")) == TestFiles::read(clip),
            "the clip does not read back");
        // Turns the stored verify option back off so that later burns in this run do not verify.
        UserDefaults::setValue(DRBurnOptionsVerify, false);
    }

    void burnWritesTheTreeToADiscImageWithJolietNames()
    {
        const QString movies = mDir.filePath(QStringLiteral("Holiday in Ålesund 2023"));
        QVERIFY(QDir().mkpath(movies));
        const QString clip = mDir.filePath(QStringLiteral("A clip with a rather long name.mp4"));
        const QString beach = movies + QStringLiteral("/beach at sunset.mpg");
        QVERIFY(QFile::copy(Fixtures::tinyClip(QStringLiteral("1")), clip));
        QVERIFY(QFile::copy(Fixtures::mpeg1Mp2Mpg(), beach));
        // The nested group is named by its folder path with a trailing slash; on the disc it
        // appears under the folder's last component alone.
        showTree(group(QStringLiteral("My Movies"), { clip, group(movies + QLatin1Char('/'), { beach }) }));
        const QVariantMap before = shownTree();
        // Set on so the test can see the setup panel clear it.
        UserDefaults::setValue(DRBurnOptionsAppendable, true);

        mApp->window->mBurnDataDiscAction->trigger();
        DRBurnSetupPanel *setup = dataDisc()->setupPanel();
        QVERIFY(setup);
        QVERIFY(mApp->controller->ignoreInsert());
        // The disc's root folder name begins with a fixed prefix; the volume id checked below
        // carries it in upper case with underscores.
        QVERIFY(dataDisc()->rootFolderName().startsWith(QStringLiteral("Sonabel CD ")));
        // Joliet discs are closed: the appendable choice is cleared and stored.
        QCOMPARE(UserDefaults::value(DRBurnOptionsAppendable), QVariant(false));
        // The recorder selected by default writes an image file, so no drive is needed.
        QVERIFY(setup->selectedDevice()->writesImageFile());
        const QString iso = mDir.filePath(QStringLiteral("data disc.iso"));
        setup->setImageFile(iso);
        setup->accept();
        // Accepting closes the setup panel at once; the progress panel comes only after the
        // free-space answer.
        QVERIFY(!dataDisc()->setupPanel());
        // The recorder's free space is asked off the window's thread.
        QTRY_VERIFY_WITH_TIMEOUT(dataDisc()->progressPanel(), 30000);
        // ignoreInsert is cleared once the burn is under way.
        QVERIFY(!mApp->controller->ignoreInsert());

        DRBurnProgressPanel *progress = dataDisc()->progressPanel();
        QTRY_VERIFY_WITH_TIMEOUT(progress->isFinished(), 30000);
        QVERIFY2(progress->job()->result().succeeded(), qPrintable(progress->job()->result().reason));
        progress->reject();
        QTRY_VERIFY(!dataDisc()->progressPanel());
        // Burning must not alter the tree shown in the window.
        QCOMPARE(shownTree(), before);

        const QString description = IsoInfo::description(iso);
        QVERIFY2(description.contains(QStringLiteral("Joliet with UCS")), qPrintable(description));
        QVERIFY2(description.contains(QStringLiteral("Volume id: SONABEL_CD_")), qPrintable(description));
        // Lines are sorted on both sides so the listing's order does not matter; it must hold
        // exactly the two folders and the two files.
        const QStringList listing = IsoInfo::jolietListing(iso).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QMap<QString, QString> expected {
            { QStringLiteral("/My Movies/A clip with a rather long name.mp4"), clip },
            { QStringLiteral("/My Movies/Holiday in Ålesund 2023/beach at sunset.mpg"), beach },
        };
        QStringList expectedListing { QStringLiteral("/My Movies"),
            QStringLiteral("/My Movies/Holiday in Ålesund 2023") };
        expectedListing += expected.keys();
        expectedListing.sort();
        QStringList sortedListing = listing;
        sortedListing.sort();
        QCOMPARE(sortedListing, expectedListing);
        // Each file on the disc must read back byte for byte equal to its source.
        for (auto entry = expected.cbegin(); entry != expected.cend(); ++entry)
            QVERIFY2(IsoInfo::extract(iso, entry.key()) == TestFiles::read(entry.value()), qPrintable(entry.key()));
    }

    void aCompilationTooBigForTheMediumIsNotBurned()
    {
        // More than the 80-minute disc of the disc image recorder holds.
        const QString big = mDir.filePath(QStringLiteral("big.mov"));
        // 800 << 20 bytes is 838,860,800, and the sparse file costs no real space. With default
        // preferences this size also raises the too-much sheet.
        QVERIFY(makeSparseFile(big, qint64(800) << 20));
        showTree(group(QStringLiteral("Media"), { big }));
        const QVariantMap before = shownTree();

        mApp->window->mBurnDataDiscAction->trigger();
        QCOMPARE(dataDisc()->warningSheet()->objectName(), QStringLiteral("mTooMuchMusicSheet"));
        clickButton(dataDisc()->warningSheet(), QMessageBox::Yes);
        QTRY_VERIFY(dataDisc()->setupPanel());
        const QString iso = mDir.filePath(QStringLiteral("too big.iso"));
        dataDisc()->setupPanel()->setImageFile(iso);
        dataDisc()->setupPanel()->accept();

        // The free-space check refuses the burn: a no-space sheet appears and no progress panel
        // does.
        QTRY_VERIFY_WITH_TIMEOUT(dataDisc()->errorSheet(), 30000);
        QMessageBox *noSpace = dataDisc()->errorSheet();
        QCOMPARE(noSpace->objectName(), QStringLiteral("mNoSpaceSheet"));
        QCOMPARE(noSpace->text(), QStringLiteral("Not Enough Free Space on Media"));
        QVERIFY(!dataDisc()->progressPanel());
        QVERIFY(!mApp->controller->ignoreInsert());
        clickButton(noSpace, QMessageBox::Ok);
        QTRY_VERIFY(!dataDisc()->errorSheet());
        // Nothing was written: no image file exists and the tree is unchanged.
        QVERIFY(!QFile::exists(iso));
        QCOMPARE(shownTree(), before);
    }

    // A drive may take seconds to tell its disc's free space: the window
    // goes on meanwhile, with the burn still being set up, and the answer
    // decides the burn when it comes.
    void theFreeSpaceIsAskedOffTheWindowsThread_testDoubleRecorder()
    {
        const QString clip = mDir.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(QFile::copy(Fixtures::tinyClip(QStringLiteral("1")), clip));
        showTree(group(QStringLiteral("Media"), { clip }));
        // While holdSpaceQuery is set, this recorder does not answer the free-space query.
        auto recorder = std::make_shared<TestDoubleRecorder>(QStringLiteral("slow drive"));
        recorder->holdSpaceQuery = true;
        DRDevice::addRecorder(recorder);
        mApp->window->mBurnDataDiscAction->trigger();
        DRBurnSetupPanel *setup = dataDisc()->setupPanel();
        QVERIFY(setup);
        // Waits until the panel's device scan has finished and has selected the test double.
        const bool chosen
            = QTest::qWaitFor([&] { return !setup->isScanning() && setup->selectedDevice() == recorder; }, 30000);
        // The recorder is unregistered before the check so that a failed check does not leave it
        // registered for later tests; the setup panel still holds it as its selection.
        DRDevice::removeRecorder(recorder);
        QVERIFY(chosen);

        setup->accept();
        // spaceAskedOn records the thread that asked, which must not be the test's, and so not the
        // window's.
        QTRY_VERIFY_WITH_TIMEOUT(recorder->spaceAskedOn.load(), 30000);
        QVERIFY(recorder->spaceAskedOn.load() != QThread::currentThread());
        // While the answer is held, no sheet or progress panel appears and ignoreInsert stays on.
        QVERIFY(!dataDisc()->errorSheet());
        QVERIFY(!dataDisc()->progressPanel());
        QVERIFY(mApp->controller->ignoreInsert());
        // No second burn while the first is being set up.
        mApp->window->mBurnDataDiscAction->trigger();
        QVERIFY(!dataDisc()->setupPanel());

        // Releasing the query lets the answer arrive, and it leads to the no-space sheet, which
        // clears ignoreInsert.
        recorder->holdSpaceQuery = false;
        QTRY_VERIFY_WITH_TIMEOUT(dataDisc()->errorSheet(), 30000);
        QCOMPARE(dataDisc()->errorSheet()->objectName(), QStringLiteral("mNoSpaceSheet"));
        QVERIFY(!dataDisc()->progressPanel());
        QVERIFY(!mApp->controller->ignoreInsert());
        clickButton(dataDisc()->errorSheet(), QMessageBox::Ok);
    }

    void compilationsAreSavedAndOpenedThroughThePanels()
    {
        // The clip exists, but "/gone/away.mov" does not, so the opened tree later counts one
        // missing item.
        const QString clip = Fixtures::tinyClip(QStringLiteral("1"));
        const QVariantMap saved = group(QStringLiteral("Media"),
            { clip, group(QStringLiteral("/Users/ann/The \"Best\" Bits"), { QStringLiteral("/gone/away.mov") }) });
        showTree(saved);
        QCOMPARE(header(), QStringLiteral("Name"));

        // "mix" is saved as mix.cd3, "mix.CD3" keeps its name.
        mApp->window->mSaveCompilationAction->trigger();
        QVERIFY(dataDisc()->savePanel());
        // The save panel starts in the home folder.
        QCOMPARE(dataDisc()->savePanel()->directory().absolutePath(), QDir::homePath());
        QVERIFY(chooseInPanel(dataDisc()->savePanel(), mDir.filePath(QStringLiteral("mix"))));
        QTRY_VERIFY(!dataDisc()->savePanel());
        QCOMPARE(
            TestFiles::read(mDir.filePath(QStringLiteral("mix.cd3"))), CompilationFile::printTree(tree()->treeData()));
        QCOMPARE(header(), QStringLiteral("mix"));
        mApp->window->mSaveCompilationAction->trigger();
        // An upper-case ".CD3" is kept, so no second extension is added.
        QVERIFY(chooseInPanel(dataDisc()->savePanel(), mDir.filePath(QStringLiteral("MIX2.CD3"))));
        QTRY_VERIFY(!dataDisc()->savePanel());
        QVERIFY(QFile::exists(mDir.filePath(QStringLiteral("MIX2.CD3"))));
        QVERIFY(!QFile::exists(mDir.filePath(QStringLiteral("MIX2.CD3.cd3"))));

        // Another tree, then the compilation back, with its totals.
        QTemporaryDir project;
        // Points the project folder at a temporary one so that the images file made on opening
        // lands there.
        mApp->settings->setProjectFolder(project.path());
        showTree(group(QStringLiteral("Other"), {}));
        QCOMPARE(header(), QStringLiteral("Name"));
        // The empty tree has no missing items, so the 1 checked after opening comes from the
        // opened compilation.
        QCOMPARE(tree()->missingItems(), 0);
        mApp->window->mLoadCompilationAction->trigger();
        QVERIFY(chooseInPanel(dataDisc()->openPanel(), mDir.filePath(QStringLiteral("mix.cd3"))));
        QTRY_VERIFY(!dataDisc()->openPanel());
        QCOMPARE(shownTree(), saved);
        QCOMPARE(header(), QStringLiteral("mix"));
        QCOMPARE(tree()->missingItems(), 1);
        // The seconds used are filled in after the open returns, so the test polls for them.
        QTRY_VERIFY(tree()->secondsUsed() > 0);
        // The disc image was made from the tree that went.
        QVERIFY(QFile::exists(QDir(project.path()).filePath(QString::fromLatin1(MediaTree::kInvalidImagesFileName))));
    }

    void cancelledPanelsChangeNothing()
    {
        const QVariantMap shown = group(QStringLiteral("Media"), { QStringLiteral("/a.mov") });
        showTree(shown);
        // The save panel starts in the home folder, so its file list shows whether a cancelled
        // save wrote anything there.
        const QStringList before = QDir(QDir::homePath()).entryList(QDir::Files);
        mApp->window->mSaveCompilationAction->trigger();
        dataDisc()->savePanel()->reject();
        QTRY_VERIFY(!dataDisc()->savePanel());
        mApp->window->mLoadCompilationAction->trigger();
        dataDisc()->openPanel()->reject();
        QTRY_VERIFY(!dataDisc()->openPanel());
        QCOMPARE(shownTree(), shown);
        QCOMPARE(header(), QStringLiteral("Name"));
        QCOMPARE(QDir(QDir::homePath()).entryList(QDir::Files), before);
    }

    void unreadableOrUnwritableCompilationsShowASheet()
    {
        const QVariantMap shown = group(QStringLiteral("Media"), { QStringLiteral("/a.mov") });
        showTree(shown);
        // Keeping the root pointer shows that a failed load does not even replace the tree object.
        const TreeNode *root = tree()->treeData();

        const QString broken = mDir.filePath(QStringLiteral("broken.cd3"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text stops inside the entries list, so it cannot be read.
        file.write("{\nGroup = \"R\";\nEntries = (\"/M/a.mov\", ");
        file.close();
        mApp->window->mLoadCompilationAction->trigger();
        QVERIFY(chooseInPanel(dataDisc()->openPanel(), broken));
        QTRY_VERIFY(dataDisc()->errorSheet());
        QCOMPARE(dataDisc()->errorSheet()->objectName(), QStringLiteral("mLoadFailedSheet"));
        QCOMPARE(tree()->treeData(), root);
        QCOMPARE(shownTree(), shown);
        QCOMPARE(header(), QStringLiteral("Name"));
        clickButton(dataDisc()->errorSheet(), QMessageBox::Ok);
        QTRY_VERIFY(!dataDisc()->errorSheet());

        // A folder stands where the compilation would be written.
        QVERIFY(QDir(mDir.path()).mkdir(QStringLiteral("taken.cd3")));
        mApp->window->mSaveCompilationAction->trigger();
        QVERIFY(chooseInPanel(dataDisc()->savePanel(), mDir.filePath(QStringLiteral("taken"))));
        QTRY_VERIFY(dataDisc()->errorSheet());
        QCOMPARE(dataDisc()->errorSheet()->objectName(), QStringLiteral("mSaveFailedSheet"));
        QCOMPARE(header(), QStringLiteral("Name"));
        QVERIFY(QFileInfo(mDir.filePath(QStringLiteral("taken.cd3"))).isDir());
    }
};

// Creates the GUI application that the window, sheets and panels need.
QTEST_MAIN(TestDataDiscController)
#include "tst_datadisccontroller.moc"
