/*
 * Exercises how Kestrin chooses, creates, opens and leaves a project folder by driving a fresh
 * KestrinApp offscreen through its select-project panel, file dialogs and alerts. Each test then
 * checks the folder's files, the lock and the settings model. Before building the app, init
 * deletes the user-defaults file and makes a new temporary root, so every test starts at the
 * select-project panel with nothing remembered. Panels and alerts appear after the event loop
 * runs, so the helpers poll for each one before clicking it, and they pick a path in a dialog by
 * accepting it directly.
 */
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MyController.h"
#include "app/SelectProjectPanel.h"
#include "common/DeepTree.h"
#include "common/Fixtures.h"
#include "media/MediaTree.h"
#include "platform/plist/PropertyList.h"
#include "platform/plist/UserDefaults.h"
#include "settings/Preferences.h"
#include "settings/ProjectFolder.h"
#include "settings/SettingsModel.h"

#include <QAction>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// Drives the real main window and its panels offscreen, as a person would.
using WindowAction = QAction *MainWindow::*;
// Registers the pointer-to-member type with Qt's meta-type system, so a QTest data column can
// carry which of the window's actions a row triggers.
Q_DECLARE_METATYPE(WindowAction)

class TestProjectOpening : public QObject
{
    Q_OBJECT

    QTemporaryDir *mRoot = nullptr;
    // Owns the whole application; the raw pointers below borrow from it.
    std::unique_ptr<KestrinApp> mApp;
    // Set in init from mApp and left dangling once cleanup resets it, so they are only usable
    // inside a test.
    SettingsModel *mSettings = nullptr;
    Preferences *mPreferences = nullptr;
    MainWindow *mWindow = nullptr;
    MyController *mController = nullptr;

    // Only builds the absolute path under this test's root; nothing is created on disk.
    QString path(const QString &name) const { return mRoot->filePath(name); }

    SelectProjectPanel *waitForSelectPanel()
    {
        // Polls for up to 10000 ms because the panel comes back only after the event loop has
        // handled the previous step.
        const bool shown = QTest::qWaitFor(
            [this] { return mController->selectProjectPanel() && mController->selectProjectPanel()->isVisible(); },
            10000);
        // qFatal ends the whole run here, because QVERIFY returns without a value and so cannot be
        // used in a function that returns a pointer.
        if (!shown)
            qFatal("the select-project panel did not come back");
        return mController->selectProjectPanel();
    }

    void chooseInPanel(QFileDialog *panel, const QString &chosen)
    {
        // A failed check here returns only from this helper, not from the calling test.
        QVERIFY(panel && panel->isVisible());
        panel->selectFile(chosen);
        // Accepted as the dialog's own button would, without its habit of
        // entering an existing folder.
        static_cast<QDialog *>(panel)->done(QDialog::Accepted);
    }

    void newProject(const QString &folder)
    {
        // Waiting for the panel first lets this be called right after a project was refused or
        // left.
        QTest::mouseClick(waitForSelectPanel()->mNewButton, Qt::LeftButton);
        // New shows the save dialog, so the folder is chosen there even when it already exists.
        chooseInPanel(mController->savePanel(), folder);
    }

    void openProject(const QString &folder)
    {
        QTest::mouseClick(waitForSelectPanel()->mOpenButton, Qt::LeftButton);
        // Open shows the open dialog instead.
        chooseInPanel(mController->openPanel(), folder);
    }

    // Finds the alert by object name among the window's children; it is null until the controller
    // has made it.
    QMessageBox *replaceAlert() { return mWindow->findChild<QMessageBox *>(QStringLiteral("mReplaceAlert")); }

private slots:
    void init()
    {
        // With no defaults file, no project is remembered from an earlier test, so launch cannot
        // reopen one and skip the panel.
        QFile::remove(UserDefaults::filePath());
        mRoot = new QTemporaryDir;
        mApp = std::make_unique<KestrinApp>();
        mSettings = mApp->settings.get();
        mPreferences = mApp->preferences.get();
        mWindow = mApp->window.get();
        mController = mApp->controller.get();
        // Launched with no folder, so the select-project panel is the first thing up.
        mController->applicationDidFinishLaunching();
    }

    void cleanup()
    {
        // The app is destroyed before its temporary root, so anything it writes while going away
        // still finds its folder.
        mApp.reset();
        delete mRoot;
    }

    void quitAtLaunchWritesNothing()
    {
        // The spy counts emissions of quitRequested from here on.
        QSignalSpy quit(mController, &MyController::quitRequested);
        QTest::mouseClick(waitForSelectPanel()->mQuitButton, Qt::LeftButton);
        QCOMPARE(quit.count(), 1);
        // Quitting from the panel creates nothing in the root: no project, lock or settings file.
        QVERIFY(QDir(mRoot->path()).isEmpty());
    }

    // Not the folder Kestrin happened to be started from.
    void newAndOpenStartInTheHomeFolder()
    {
        // Makes sure the home folder exists, since the test environment may point it somewhere not
        // yet made.
        QVERIFY(QDir().mkpath(QDir::homePath()));
        // Guards the check below: if the current folder were home, the dialog starting there would
        // prove nothing.
        QVERIFY(QDir::current() != QDir::home());
        QTest::mouseClick(waitForSelectPanel()->mNewButton, Qt::LeftButton);
        QCOMPARE(mController->savePanel()->directory(), QDir::home());
        // Rejecting the dialog brings back the select-project panel, which the next click needs.
        mController->savePanel()->reject();
        QTest::mouseClick(waitForSelectPanel()->mOpenButton, Qt::LeftButton);
        QCOMPARE(mController->openPanel()->directory(), QDir::home());
        mController->openPanel()->reject();
        waitForSelectPanel();
    }

    void openIsRefusedUntilAProjectFolderIsChosen()
    {
        // A plain folder holds none of Kestrin's files.
        QDir().mkpath(path(QStringLiteral("plain")));
        openProject(path(QStringLiteral("plain")));
        // Opening it does not open a project; the panel comes back instead.
        waitForSelectPanel();
        QTest::mouseClick(mController->selectProjectPanel()->mOpenButton, Qt::LeftButton);
        // Cancelling a second time must also leave no project chosen.
        mController->openPanel()->reject();
        waitForSelectPanel();
        QVERIFY(mSettings->projectFolder().isEmpty());
        // Nothing is written into the refused folder.
        QVERIFY(QDir(path(QStringLiteral("plain"))).isEmpty());
    }

    void newOverAnExistingFolderAsksThenReplacesIt()
    {
        const QString folder = path(QStringLiteral("Disc"));
        QDir().mkpath(folder + QStringLiteral("/old"));
        QFile old(folder + QStringLiteral("/old/movie.mpg"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        // A link inside pointing out of the folder must not be followed.
        const QString outside = path(QStringLiteral("outside"));
        QDir().mkpath(outside);
        QFile keep(outside + QStringLiteral("/keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        // The link points from inside the folder to a sibling outside it.
        QVERIFY(QFile::link(outside, folder + QStringLiteral("/link")));

        newProject(folder);
        // The alert shows only after the save dialog has returned, so it is polled for.
        QTRY_VERIFY(replaceAlert() && replaceAlert()->isVisible());
        // The alert names the folder about to be replaced.
        QVERIFY(replaceAlert()->informativeText().contains(folder));
        QTest::mouseClick(replaceAlert()->button(QMessageBox::Yes), Qt::LeftButton);

        // Yes replaces the folder, and the project opens there once the event loop has run.
        QTRY_COMPARE(mSettings->projectFolder(), folder);
        // Hidden entries are listed too, so any leftover of the old contents, the old folder or
        // the link would show up. QDir sorts by name by default, so the order is fixed.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({ QStringLiteral("Kestrin.lock"), QStringLiteral("Kestrin.settings"),
                QStringLiteral("Kestrin.tree") }));
        // Removing the link left the folder it pointed to untouched.
        QVERIFY(QFile::exists(outside + QStringLiteral("/keep.txt")));
        // The new project holds its folder's lock.
        QVERIFY(mController->holdsLock());
        QCOMPARE(mWindow->mCurrentProjectField->text(), folder);
    }

    void newOverAnExistingFolderCanBeCancelled()
    {
        const QString folder = path(QStringLiteral("Disc"));
        QDir().mkpath(folder);
        QFile mine(folder + QStringLiteral("/mine.txt"));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.close();
        newProject(folder);
        QTRY_VERIFY(replaceAlert() && replaceAlert()->isVisible());
        // Cancel on the same alert keeps the folder and its files.
        QTest::mouseClick(replaceAlert()->button(QMessageBox::Cancel), Qt::LeftButton);
        waitForSelectPanel();
        QVERIFY(QFile::exists(folder + QStringLiteral("/mine.txt")));
        // No project is open after cancelling.
        QVERIFY(mSettings->projectFolder().isEmpty());
    }

    void newNeverReplacesTheHomeFolder()
    {
        newProject(QDir::homePath());
        QTRY_VERIFY(replaceAlert() && replaceAlert()->isVisible());
        // For the home folder the alert offers no Yes, only Ok, so it cannot be replaced from
        // here.
        QVERIFY(!replaceAlert()->button(QMessageBox::Yes));
        replaceAlert()->button(QMessageBox::Ok)->click();
        waitForSelectPanel();
        // The home folder still exists after the refusal.
        QVERIFY(QDir::home().exists());
    }

    // A tree file nested deeply enough to overflow the stack of a reader that
    // recursed is unreadable: the project opens without its media, and the
    // file is kept aside before the tree is saved over it.
    void aTreeNestedTooDeeplyIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Both tree file formats are tried, each nested 200000 levels deep.
        QTest::newRow("xml") << DeepTree::xml(200000);
        QTest::newRow("binary") << DeepTree::binary(200000);
    }

    void aTreeNestedTooDeeplyIsKeptAside()
    {
        QFETCH(QByteArray, bytes);
        const QString folder = path(QStringLiteral("Deep"));
        QDir().mkpath(folder);
        QFile tree(folder + QStringLiteral("/Kestrin.tree"));
        QVERIFY(tree.open(QIODevice::WriteOnly));
        // Checks that all the bytes reached the file before the project is opened on it.
        QCOMPARE(tree.write(bytes), bytes.size());
        tree.close();

        openProject(folder);
        // The project still opens, with an empty tree.
        QTRY_COMPARE(mSettings->projectFolder(), folder);
        QCOMPARE(mApp->mediaTree->treeData()->numberOfChildren(), 0);

        // Quitting saves the tree, which is what moves the unreadable file aside.
        mController->menuQuit();
        QFile kept(tree.fileName() + QStringLiteral(".bad"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The file kept aside is the original byte for byte.
        QVERIFY(kept.readAll() == bytes);
        // The tree written in its place can be read back.
        QVERIFY(PropertyList::readFile(tree.fileName()).ok());
    }

    void leavingAProjectSavesItOnce()
    {
        const QString folder = path(QStringLiteral("First"));
        newProject(folder);
        QTRY_COMPARE(mSettings->projectFolder(), folder);
        const QString tree = folder + QStringLiteral("/Kestrin.tree");
        const QString settings = folder + QStringLiteral("/Kestrin.settings");

        // Removing both files means that their reappearing proves a later write.
        QVERIFY(QFile::remove(tree) && QFile::remove(settings));
        // The New action leaves the project and opens the save dialog directly.
        mWindow->mNewAction->trigger(); // leaves the project: both written
        QVERIFY(QFile::exists(tree) && QFile::exists(settings));
        QVERIFY(QFile::remove(tree) && QFile::remove(settings));

        // Rejecting the save dialog returns to the select-project panel with no project open.
        mController->savePanel()->reject();
        QSignalSpy quit(mController, &MyController::quitRequested);
        QTest::mouseClick(waitForSelectPanel()->mQuitButton, Qt::LeftButton);
        QCOMPARE(quit.count(), 1);
        QVERIFY(QFile::exists(tree)); // the tree once more
        QVERIFY(!QFile::exists(settings)); // but no settings: the record was dropped
        // The lock was released when the project was left.
        QVERIFY(!mController->holdsLock());
    }

    void openingAProjectLoadsItsSettingsAndLocksIt()
    {
        const QString folder = path(QStringLiteral("Existing"));
        QDir().mkpath(folder);
        // A minimal readable tree: a top-level group with no entries.
        QVERIFY(PropertyList::writeXmlFile(folder + QStringLiteral("/Kestrin.tree"),
            QVariantMap { { QStringLiteral("Group"), QStringLiteral("Existing") },
                { QStringLiteral("Entries"), QVariantList() } }));
        // Starts from the defaults and changes only Title, so a loaded value can be told from a
        // default.
        QVariantMap settings = Preferences::defaultRecord();
        settings.insert(QStringLiteral("Title"), QStringLiteral("HOLIDAY"));
        QVERIFY(PropertyList::writeXmlFile(folder + QStringLiteral("/Kestrin.settings"), settings));

        openProject(folder);
        QTRY_COMPARE(mSettings->projectFolder(), folder);
        // The title comes from the file, not from the preferences.
        QCOMPARE(mSettings->title(), QStringLiteral("HOLIDAY"));
        QVERIFY(mController->holdsLock());
        // The lock is visible from outside the app as well.
        QVERIFY(ProjectFolder::isInUse(folder));
    }

    // Another Kestrin has the folder open: opening it, or making a new
    // project over it, is refused with the folder named, and nothing in it
    // changes.
    void aProjectInUseIsRefusedAndLeftAlone_data()
    {
        QTest::addColumn<bool>("asNew");
        QTest::addColumn<QString>("alertName");
        // Both rows end in an alert; the object name tells which one is expected.
        QTest::newRow("Open") << false << "mInUseAlert";
        QTest::newRow("New over it") << true << "mReplaceAlert";
    }

    void aProjectInUseIsRefusedAndLeftAlone()
    {
        QFETCH(bool, asNew);
        QFETCH(QString, alertName);
        const QString folder = path(QStringLiteral("Busy"));
        QDir().mkpath(folder);
        QVERIFY(PropertyList::writeXmlFile(folder + QStringLiteral("/Kestrin.tree"),
            QVariantMap {
                { QStringLiteral("Group"), QStringLiteral("Busy") }, { QStringLiteral("Entries"), QVariantList() } }));
        QVERIFY(PropertyList::writeXmlFile(folder + QStringLiteral("/Kestrin.settings"), Preferences::defaultRecord()));
        // A second ProjectFolder in this process takes the lock first, so the app finds the folder
        // held.
        ProjectFolder otherKestrin;
        QCOMPARE(otherKestrin.takeLock(folder), ProjectFolder::Lock::Taken);
        // Records each entry's name, its modification time to the millisecond and its contents in
        // Base64, so any write, touch, new file or removed file changes the list.
        const auto snapshot = [&folder] {
            QStringList entries;
            for (const QFileInfo &entry :
                QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
                QFile file(entry.filePath());
                entries << entry.fileName() + QLatin1Char(' ') + entry.lastModified().toString(Qt::ISODateWithMs)
                        + QLatin1Char(' ')
                        + QString::fromLatin1(
                            (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()).toBase64());
            }
            return entries;
        };
        const QStringList before = snapshot();

        if (asNew)
            newProject(folder);
        else
            openProject(folder);
        QMessageBox *alert = nullptr;
        // The pointer is assigned inside the polled condition so it is kept for the checks below.
        QTRY_VERIFY((alert = mWindow->findChild<QMessageBox *>(alertName)) && alert->isVisible());
        // Both the Open alert and the New alert carry the same in-use message.
        QCOMPARE(alert->text(), ProjectFolder::inUseMessage(folder));
        QVERIFY(alert->text().contains(folder));
        // There is no Yes, so a project in use cannot be replaced or taken over from either alert.
        QVERIFY(!alert->button(QMessageBox::Yes));
        alert->button(QMessageBox::Ok)->click();
        waitForSelectPanel();
        QVERIFY(mSettings->projectFolder().isEmpty());
        QVERIFY(!mController->holdsLock());
        // The folder is exactly as it was before the attempt.
        QCOMPARE(snapshot(), before);
    }

    void newProjectTakesThePreferencesButKeepsSomeControls()
    {
        // The preferences pick VCD, not SVCD, and a disc title for new projects.
        mPreferences->prefsVCDStored = 1;
        mPreferences->prefsSVCDStored = 0;
        mPreferences->prefsVCDTitleStored = QStringLiteral("MY_DISC");
        // These controls are set on the model before any project exists.
        mSettings->setValue(QStringLiteral("Interlaced"), qlonglong(1));
        mSettings->setValue(QStringLiteral("GenericMPEG"), qlonglong(1));
        mSettings->setValue(QStringLiteral("Framesize"), qlonglong(1));
        mSettings->setValue(QStringLiteral("FramesizeW"), qlonglong(320));

        const QString folder = path(QStringLiteral("Fresh"));
        newProject(folder);
        QTRY_COMPARE(mSettings->projectFolder(), folder);
        // Read back from disk, so this checks what the new project actually wrote.
        const QVariantMap file = PropertyList::readFile(folder + QStringLiteral("/Kestrin.settings")).value.toMap();
        QCOMPARE(file.value(QStringLiteral("FormatVCD")).toLongLong(), 1);
        // BitRate is not set above, yet the file ends with 1152 once VCD is the chosen format.
        QCOMPARE(file.value(QStringLiteral("BitRate")).toLongLong(), 1152);
        QCOMPARE(file.value(QStringLiteral("Title")).toString(), QStringLiteral("MY_DISC"));
        // Interlaced, GenericMPEG and FramesizeW keep the values the controls had before the
        // project was made.
        QCOMPARE(file.value(QStringLiteral("Interlaced")).toLongLong(), 1);
        QCOMPARE(file.value(QStringLiteral("GenericMPEG")).toLongLong(), 1);
        QCOMPARE(file.value(QStringLiteral("FramesizeW")).toLongLong(), 320);
    }

    // A settings file with a value Kestrin cannot use is not taken: the
    // window says which file and which value, and leaves the file as it is.
    void settingsKestrinCannotUseAreToldAndLeftAlone_data()
    {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QString>("named");
        // 99999 is above the 2600 limit that the message names.
        QTest::newRow("bit rate 99999") << QVariantMap { { "BitRate", qlonglong(99999) } }
                                        << "Bit rate 99999 is above the 2600 kbit/s that a Super Video CD allows.";
        QTest::newRow("bit rate as text") << QVariantMap { { "BitRate", "abc" } } << "“abc”";
        // A double far too large for any bit rate; the message shows it as 1e+308.
        QTest::newRow("bit rate 1e308") << QVariantMap { { "BitRate", 1e308 } } << "1e+308";
        // Each of these flags is valid alone; having both set to 1 is what gets refused.
        QTest::newRow("both formats") << QVariantMap { { "FormatVCD", qlonglong(1) }, { "FormatSVCD", qlonglong(1) } }
                                      << "“FormatVCD” and “FormatSVCD” are both 1";
    }

    void settingsKestrinCannotUseAreToldAndLeftAlone()
    {
        QFETCH(QVariantMap, changes);
        QFETCH(QString, named);
        const QString folder = path(QStringLiteral("Odd"));
        QDir().mkpath(folder);
        QVERIFY(PropertyList::writeXmlFile(folder + QStringLiteral("/Kestrin.tree"),
            QVariantMap {
                { QStringLiteral("Group"), QStringLiteral("Odd") }, { QStringLiteral("Entries"), QVariantList() } }));
        QVariantMap settings = Preferences::defaultRecord();
        // Each change replaces the matching default, so only the value under test is out of range.
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            settings.insert(it.key(), it.value());
        const QString settingsPath = folder + QStringLiteral("/Kestrin.settings");
        QVERIFY(PropertyList::writeXmlFile(settingsPath, settings));
        QFile file(settingsPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Keeps the exact bytes so the file can later be shown to be unchanged.
        const QByteArray bytes = file.readAll();
        file.close();

        openProject(folder);
        QMessageBox *alert = nullptr;
        QTRY_VERIFY(
            (alert = mWindow->findChild<QMessageBox *>(QStringLiteral("mSettingsRefusedAlert"))) && alert->isVisible());
        // The alert names the settings file's path and the value refused.
        QVERIFY2(alert->informativeText().contains(settingsPath), qPrintable(alert->informativeText()));
        QVERIFY2(alert->informativeText().contains(named), qPrintable(alert->informativeText()));
        // The project itself still opens although its settings are refused.
        QCOMPARE(mSettings->projectFolder(), folder);
        alert->button(QMessageBox::Ok)->click();

        // A change made after the refusal must still not be written over the refused file.
        mSettings->setValue(QStringLiteral("Title"), QStringLiteral("CHANGED"));
        mController->menuQuit();
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Even quitting, which saves, leaves the file byte for byte as it was.
        QCOMPARE(file.readAll(), bytes);
    }

    // Nor is anything made from the defaults shown in its place: Convert,
    // the chained command and Build Image each refuse, saying why.
    void aRefusedSettingsFileMakesNothing_data()
    {
        QTest::addColumn<WindowAction>("action");
        // Each row names a window action through a pointer to the member that holds it.
        QTest::newRow("Convert") << &MainWindow::mConvertAction;
        QTest::newRow("Convert, Image and Burn") << &MainWindow::mConvertImageBurnAction;
        QTest::newRow("Build Image") << &MainWindow::mBuildImageAction;
    }

    void aRefusedSettingsFileMakesNothing()
    {
        QFETCH(WindowAction, action);
        // The folder name holds shell syntax and a quote, so the refusal is checked with a path
        // that is awkward to quote.
        const QString folder = path(QStringLiteral("Odd $(touch x) it's"));
        QDir().mkpath(folder);
        const QString movie = folder + QStringLiteral("/beach.mp4");
        // A real movie in the tree gives the actions something they could convert.
        QVERIFY(QFile::copy(Fixtures::h264AacMp4(), movie));
        QVERIFY(PropertyList::writeXmlFile(folder + QStringLiteral("/Kestrin.tree"),
            QVariantMap { { QStringLiteral("Group"), QStringLiteral("Odd") },
                { QStringLiteral("Entries"), QVariantList { movie } } }));
        QVariantMap settings = Preferences::defaultRecord();
        // Text where a number belongs, which the settings check refuses.
        settings.insert(QStringLiteral("BitRate"), QStringLiteral("abc"));
        QVERIFY(PropertyList::writeXmlFile(folder + QStringLiteral("/Kestrin.settings"), settings));

        openProject(folder);
        QMessageBox *alert = nullptr;
        QTRY_VERIFY(
            (alert = mWindow->findChild<QMessageBox *>(QStringLiteral("mSettingsRefusedAlert"))) && alert->isVisible());
        alert->button(QMessageBox::Ok)->click();
        // The first alert is closed before the action, so the only visible sheet later is the new
        // one.
        QTRY_VERIFY(!alert->isVisible());

        (mWindow->*action)->trigger();
        QMessageBox *refused = nullptr;
        QTRY_VERIFY(
            (refused = mWindow->findChild<QMessageBox *>(QStringLiteral("mSettingsRefusedSheet"))) && refused->isVisible());
        QVERIFY2(refused->informativeText().contains(QStringLiteral("abc")), qPrintable(refused->informativeText()));
        // The pause gives any sheet that would open late the time to appear before the check
        // below.
        QTest::qWait(500);
        // No progress sheet, no burn setup: the refusal is the only sheet up.
        for (const QDialog *sheet : mWindow->findChildren<QDialog *>())
            QVERIFY2(!sheet->isVisible() || sheet == refused, qPrintable(sheet->objectName()));
        // Any output these actions could leave, from movie files and disc images to the work
        // folder, would match one of these patterns.
        const QStringList made = QDir(folder).entryList(
            { "*.mpg", "*.xml", "*.img", "*.bin", "*.cue", "*.toc", "Kestrin.work" }, QDir::AllEntries | QDir::Hidden);
        QVERIFY2(made.isEmpty(), qPrintable(made.join(QStringLiteral(", "))));
        refused->button(QMessageBox::Ok)->click();
    }

    // What the project before had chosen beyond the preferences does not
    // reach a new one: no subtitles burned in, no menus.
    void newProjectTakesNoChoiceOfTheProjectBefore()
    {
        const QString first = path(QStringLiteral("First"));
        newProject(first);
        QTRY_COMPARE(mSettings->projectFolder(), first);
        // Choices made in the first project: subtitles on and the second menu tab shown.
        mSettings->setValue(QStringLiteral("Subtitles"), qlonglong(1));
        mWindow->mMenuTabView->setCurrentIndex(1);

        // Leaves the first project, writing its settings, and opens the save dialog for the new
        // one.
        mWindow->mNewAction->trigger();
        const QString second = path(QStringLiteral("Second"));
        chooseInPanel(mController->savePanel(), second);
        QTRY_COMPARE(mSettings->projectFolder(), second);

        const QVariantMap fresh = PropertyList::readFile(second + QStringLiteral("/Kestrin.settings")).value.toMap();
        // The new project starts with subtitles off and the first menu tab.
        QCOMPARE(fresh.value(QStringLiteral("Subtitles")).toLongLong(), 0);
        QCOMPARE(fresh.value(QStringLiteral("MenuTab")).toLongLong(), 0);
        // The window itself was reset as well, not only the file.
        QCOMPARE(mWindow->mMenuTabView->currentIndex(), 0);
        QCOMPARE(mSettings->intValue(QStringLiteral("Subtitles")), 0);
        const QVariantMap before = PropertyList::readFile(first + QStringLiteral("/Kestrin.settings")).value.toMap();
        // The first project's file kept its own choices from when it was left.
        QCOMPARE(before.value(QStringLiteral("Subtitles")).toLongLong(), 1);
        QCOMPARE(before.value(QStringLiteral("MenuTab")).toLongLong(), 1);
    }

    void closingTheWindowSavesLikeQuit()
    {
        const QString folder = path(QStringLiteral("Closing"));
        newProject(folder);
        QTRY_COMPARE(mSettings->projectFolder(), folder);
        // A change made only in the model, which closing must write out.
        mSettings->setValue(QStringLiteral("Author"), QStringLiteral("Someone"));
        QSignalSpy quit(mController, &MyController::quitRequested);
        // Closing the window goes through the same quit path as the Quit command.
        mWindow->close();
        QCOMPARE(quit.count(), 1);
        const QVariantMap file = PropertyList::readFile(folder + QStringLiteral("/Kestrin.settings")).value.toMap();
        QCOMPARE(file.value(QStringLiteral("Author")).toString(), QStringLiteral("Someone"));
    }
};

// QTEST_MAIN creates the QApplication that the widgets need; the moc include supplies the
// meta-object code for a QObject class declared in a .cpp file.
QTEST_MAIN(TestProjectOpening)
#include "tst_projectopening.moc"
