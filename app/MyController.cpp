/*
 * Ties the main window's actions, panels and views to the project folder, media tree, preview and
 * preferences, and runs a project's life cycle: choosing, creating or opening one, saving it on
 * leaving, and quitting. Each file dialog and most alerts finish into a matching DidEnd slot,
 * which either goes on (create, open, quit) or brings the select-project panel back through
 * showSelectPanelAgain. The first project created or opened in a run starts the preview's resource
 * movie and takes the media passed at launch; std::exchange empties mFirstTime and
 * mMediaGivenAtStart so this happens once. A quit asked for during a burn can wait until
 * writingEnded reports that writing has ended.
 */
#include "app/MyController.h"

#include "app/FileBrowserModel.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/MovieControllerBar.h"
#include "app/MoviePreview.h"
#include "app/MyTableView.h"
#include "app/PreviewList.h"
#include "app/PreviewPane.h"
#include "app/SelectProjectPanel.h"
#include "authoring/DiscCapacity.h"
#include "authoring/ui/DiscSetBar.h"
#include "media/MediaTree.h"
#include "media/ui/FreeSpaceBar.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "media/ui/MediaDrop.h"
#include "media/ui/MyOutlineView.h"
#include "media/ui/TreeClipboard.h"
#include "platform/OffThread.h"
#include "platform/Resources.h"
#include "platform/ToolProcess.h"
#include "platform/discrecording/MountPoints.h"
#include "platform/plist/RememberedFolders.h"
#include "platform/ui/MessageSheet.h"
#include "platform/ui/ThemedTextColour.h"
#include "settings/Preferences.h"
#include "settings/RecentProjects.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsModel.h"
#include "settings/ui/PreferencesWindow.h"
#include "settings/ui/SettingChanges.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

// The preview is built on the preview pane's movie view, so the window's preview pane must already
// exist; the preview, preview list and data source all have this controller as their Qt parent.
MyController::MyController(
    MainWindow *window, SettingsModel *settings, Preferences *preferences, MediaTree *mediaTree, QObject *parent)
    : QObject(parent)
    , mWindow(window)
    , mSettings(settings)
    , mPreferences(preferences)
    , mMediaTree(mediaTree)
    , mPreview(new MoviePreview(settings, window->mPreviewPane->movieView, this))
    , mSongs(new PreviewList(this))
    , mDataSource(new MP3DataSource(mediaTree, settings, this))
{
    connect(mWindow->mNewAction, &QAction::triggered, this, &MyController::menuNew);
    connect(mWindow->mOpenAction, &QAction::triggered, this, &MyController::menuOpen);
    // The recent menu is rebuilt each time it is about to show, so it always lists the current
    // recent projects.
    connect(mWindow->mOpenRecentMenu, &QMenu::aboutToShow, this, &MyController::fillRecentMenu);
    connect(mWindow->mQuitAction, &QAction::triggered, this, &MyController::menuQuit);
    // Closing the window is quitting: what the user did is saved either way.
    connect(mWindow, &MainWindow::closeRequested, this, &MyController::menuQuit);
    // Both the project field and the window follow every change of the project folder.
    connect(mSettings, &SettingsModel::projectFolderChanged, mWindow->mCurrentProjectField, &QLineEdit::setText);
    connect(mSettings, &SettingsModel::projectFolderChanged, mWindow, &MainWindow::showProject);
    connectMediaTree();
}

// The tree view, its commands and the figures under it.
void MyController::connectMediaTree()
{
    // The data source is hooked to the tree view before the actions below are routed to it and to
    // its media drop.
    mDataSource->awakeFromNib(mWindow->mMediaTreeView);
    connect(mWindow->mAddMediaAction, &QAction::triggered, mDataSource->mediaDrop(), &MediaDrop::addMP3);
    connect(mWindow->mAddFolderAction, &QAction::triggered, mDataSource->mediaDrop(), &MediaDrop::addFolder);
    connect(mWindow->mAddGroupAction, &QAction::triggered, mDataSource, &MP3DataSource::addGroup);
    connect(mWindow->mAddLeafAction, &QAction::triggered, mDataSource, &MP3DataSource::addLeaf);
    connect(mWindow->mVerticalDragAction, &QAction::toggled, mDataSource, &MP3DataSource::toggleVerticalBeginsDrag);
    connect(mWindow->mDeleteAction, &QAction::triggered, mDataSource, &MP3DataSource::deleteSelections);
    connect(mWindow->mSortAction, &QAction::triggered, mDataSource, &MP3DataSource::sortData);
    // Parented to the controller, the clipboard lives as long as the controller and needs no field
    // of its own.
    auto *clipboard = new TreeClipboard(mDataSource, this);
    connect(mWindow->mCutAction, &QAction::triggered, clipboard, &TreeClipboard::cut);
    connect(mWindow->mCopyAction, &QAction::triggered, clipboard, &TreeClipboard::copy);
    connect(mWindow->mPasteAction, &QAction::triggered, clipboard, &TreeClipboard::paste);
    // Delete is enabled only while the data source reports that the selection can be deleted.
    connect(mDataSource, &MP3DataSource::canDeleteSelectionsChanged, mWindow->mDeleteAction, &QAction::setEnabled);
    // A movie clicked in the tree shows stopped on its first frame.
    connect(mDataSource, &MP3DataSource::mediaSelected, mPreview, &MoviePreview::showFirstPicture);
    // Looked at once the edit is over: a move takes rows out before it puts
    // them back.
    connect(mDataSource, &QAbstractItemModel::rowsRemoved, this, &MyController::closeMoviesGoneFromTheTree,
        Qt::QueuedConnection);
    // A reset of the whole model is checked the same deferred way as removed rows.
    connect(mDataSource, &QAbstractItemModel::modelReset, this, &MyController::closeMoviesGoneFromTheTree,
        Qt::QueuedConnection);

    FreeSpaceBar *bar = mWindow->mFreespaceProgressIndicator;
    QLabel *missing = mWindow->mMissingItems;
    connect(mMediaTree, &MediaTree::usedMinutesChanged, bar, &FreeSpaceBar::setMinutesUsed);
    connectBarMaximum(bar);
    // The disc-set bar is kept alive by its parent, so no pointer to it is stored.
    new DiscSetBar(mSettings, mMediaTree, bar, mWindow->mDiscSetCheckbox, this);
    // tr with %n puts in the count and lets a translation choose its singular or plural form.
    const auto showMissing = [missing](int count) { missing->setText(tr("%n missing", nullptr, count)); };
    const auto showMissingColor = [missing](const QColor &color) { ThemedTextColour::set(missing, color); };
    connect(mMediaTree, &MediaTree::missingItemsChanged, missing, showMissing);
    connect(mMediaTree, &MediaTree::missingItemsColorChanged, missing, showMissingColor);
    // The tree's signals only report changes, so the current figures are shown once here by hand.
    bar->setMinutesUsed(mMediaTree->minutesUsed());
    showMissing(mMediaTree->missingItems());
    showMissingColor(mMediaTree->missingItemsColor());
}

// What the disc holds follows its format and bit rate at once, and the
// preferences' size of CD at every recount of the tree.
void MyController::connectBarMaximum(FreeSpaceBar *bar)
{
    // Each call reads the current settings again, so the maximum always matches the format in
    // force at that moment.
    const auto showMaximum = [this, bar] { bar->setMaximumMinutes(DiscCapacity::movieMinutes(*mSettings)); };
    connect(mMediaTree, &MediaTree::usedMinutesChanged, bar, showMaximum);
    // Only the VCD, SVCD and bit rate keys change the maximum; any other setting leaves the bar
    // alone.
    connect(mSettings, &SettingsModel::valueChanged, bar, [showMaximum](const QString &key) {
        if (key == SettingKeys::FormatVCD || key == SettingKeys::FormatSVCD || key == SettingKeys::BitRate)
            showMaximum();
    });
    // Set once now, so the bar has a maximum before any signal arrives.
    showMaximum();
}

MyController::~MyController() = default;

// The resource movie is loaded before the pane is wired, so the preview has something to show; the
// preferences are loaded before their window and SettingChanges are built on them.
void MyController::awakeFromNib()
{
    mPreview->openResourceMovie();
    connectPreview();
    mPreferences->prefsLoad();
    mPreferencesWindow = new PreferencesWindow(mPreferences, mWindow);
    connect(mWindow->mPreferencesAction, &QAction::triggered, mPreferencesWindow, &PreferencesWindow::prefsOpen);
    mSettingChanges = new SettingChanges(mSettings, mPreferences, mMediaTree, mWindow->mSettingsPanel,
        mWindow->mMenuTabView, mWindow->mSettingsDrawer, this);
}

void MyController::applicationDidFinishLaunching(
    const QString &projectFolder, const QStringList &media, const QStringList &namesNotUtf8)
{
    // Kept until the first project exists, then dropped into its tree by addMediaGivenAtStart.
    mMediaGivenAtStart = media;
    mProjectFolder.releaseLock();
    // Makes the next create or open the first of the run, which starts the preview.
    mFirstTime = true;
    // The window is centred on the primary screen's free area; with no screen it stays where it
    // is.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        mWindow->move(screen->availableGeometry().center() - mWindow->rect().center());
    mWindow->show();
    mWindow->raise();
    // Cases in order: no folder given and a last project remembered (only with the reopen
    // preference on) opens that one; no folder otherwise shows the select panel; a given project
    // folder opens by its absolute path; anything else is logged and the panel shown. For example,
    // an empty folder with the preference off leaves last empty and goes to setProjectFolder.
    const QString last = mPreferences->prefsReopenLastStored ? RecentProjects::last() : QString();
    if (projectFolder.isEmpty() && !last.isEmpty()) {
        openProject(last);
    } else if (projectFolder.isEmpty()) {
        setProjectFolder();
    } else if (ProjectFolder::isProjectFolder(projectFolder)) {
        openProject(QFileInfo(projectFolder).absoluteFilePath());
    } else {
        qWarning("applicationDidFinishLaunching: %s holds no Kestrin project", qPrintable(projectFolder));
        setProjectFolder();
    }
    // These names are reported after the project choice has started, in an alert of their own.
    if (!namesNotUtf8.isEmpty())
        showNamesNotUtf8(namesNotUtf8);
}

void MyController::showNamesNotUtf8(const QStringList &texts)
{
    // Each name goes to the log, then all of them are listed one per line in one alert, which
    // nothing waits on.
    for (const QString &text : texts)
        qWarning("applicationDidFinishLaunching: left out: %s", qPrintable(text));
    MessageSheet::make(mWindow, QStringLiteral("mNamesNotUtf8Alert"), tr("Some names given to Kestrin cannot be used."),
        texts.join(QLatin1Char('\n')))
        ->open();
}

QString MyController::currentProject() const
{
    return mSettings->projectFolder();
}

void MyController::setCurrentProject(const QString &folder)
{
    mSettings->setProjectFolder(folder);
}

void MyController::setProjectFolder()
{
    mSelectProjectPanel = new SelectProjectPanel(mWindow);
    // The panel deletes itself when closed; its result code reaches selectPanelDidEnd.
    mSelectProjectPanel->setAttribute(Qt::WA_DeleteOnClose);
    connect(mSelectProjectPanel, &QDialog::finished, this, &MyController::selectPanelDidEnd);
    mSelectProjectPanel->open();
}

void MyController::selectPanelDidEnd(int returnCode)
{
    if (mSelectProjectPanel)
        mSelectProjectPanel->close();
    // Any code but New or Open, a dismissed panel included, quits.
    switch (returnCode) {
    case SelectProjectPanel::New:
        menuNew();
        break;
    case SelectProjectPanel::Open:
        menuOpen();
        break;
    default:
        menuQuit();
        break;
    }
}

// Asked from inside a panel's end, so it waits until that end has returned
// and the closing panel is gone.
void MyController::showSelectPanelAgain()
{
    // A zero timer queues the call to the event loop, after the current slot has returned.
    QTimer::singleShot(0, this, &MyController::setProjectFolder);
}

// The groups shown open come back with the project.
void MyController::keepOpenGroups()
{
    const QString folder = currentProject();
    // With no project open there are no groups to keep.
    if (!folder.isEmpty())
        RecentProjects::setOpenGroups(folder, mWindow->mMediaTreeView->expandedGroups());
}

// Writes the open groups, tree and settings into the project folder, then clears the preferences'
// settings so the next project starts without them; with no project open it does nothing.
void MyController::leaveCurrentProject()
{
    const QString folder = currentProject();
    if (folder.isEmpty())
        return;
    keepOpenGroups();
    mMediaTree->saveToFile(QDir(folder).filePath(QString::fromLatin1(ProjectFolder::kTreeFileName)));
    mPreferences->projectSettingsSave(folder);
    mPreferences->clearSettings();
}

// The same saving as leaveCurrentProject without clearing the settings, used when quitting.
void MyController::saveProject()
{
    const QString folder = currentProject();
    if (folder.isEmpty())
        return;
    keepOpenGroups();
    mMediaTree->saveToFile(QDir(folder).filePath(QString::fromLatin1(ProjectFolder::kTreeFileName)));
    mPreferences->projectSettingsSave(folder);
}

// New and Open start where the last project was chosen, at first in the
// home folder.
QString MyController::projectsFolder()
{
    // The key "projects" is shared with rememberProjectsFolder; the home folder is the default
    // until something is remembered.
    return RememberedFolders::folder(QStringLiteral("projects"), QDir::homePath());
}

void MyController::rememberProjectsFolder(const QString &project)
{
    // Remembers the folder that holds the project: "/home/a/discs/Trip/" is cleaned to
    // "/home/a/discs/Trip", whose absolute path is "/home/a/discs".
    RememberedFolders::remember(QStringLiteral("projects"), QFileInfo(QDir::cleanPath(project)).absolutePath());
}

void MyController::menuNew()
{
    // The current project is left before the dialog opens, so a cancel ends with no project open
    // and the select panel back.
    leaveCurrentProject();
    mSavePanel = new QFileDialog(mWindow, tr("New Folder"), projectsFolder());
    mSavePanel->setAttribute(Qt::WA_DeleteOnClose);
    mSavePanel->setObjectName(QStringLiteral("mSavePanel"));
    // Qt's own dialog is used so the label texts set below take effect.
    mSavePanel->setOption(QFileDialog::DontUseNativeDialog);
    // Kestrin asks itself, in plainer words, before replacing anything.
    mSavePanel->setOption(QFileDialog::DontConfirmOverwrite);
    mSavePanel->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user name a folder that does not exist yet.
    mSavePanel->setFileMode(QFileDialog::AnyFile);
    mSavePanel->setLabelText(QFileDialog::FileName, tr("Project folder:"));
    mSavePanel->setLabelText(QFileDialog::Accept, tr("Create"));
    mSavePanel->setWindowModality(Qt::WindowModal);
    connect(mSavePanel, &QDialog::finished, this, &MyController::savePanelDidEnd);
    mSavePanel->open();
}

void MyController::savePanelDidEnd(int returnCode)
{
    // The selection is read before close, since the dialog deletes itself on closing.
    const QStringList chosen = mSavePanel ? mSavePanel->selectedFiles() : QStringList();
    if (mSavePanel)
        mSavePanel->close();
    // Cancel, or nothing chosen, brings the select panel back.
    if (returnCode != QDialog::Accepted || chosen.isEmpty()) {
        showSelectPanelAgain();
        return;
    }
    const QString path = QDir::cleanPath(chosen.first());
    rememberProjectsFolder(path);
    const QFileInfo existing(path);
    // A path with nothing at it, not even a dangling symbolic link, is created straight away
    // without asking.
    if (!existing.exists() && !existing.isSymLink()) {
        createProject(path);
        return;
    }
    const QString name = QStringLiteral("mReplaceAlert");
    QMessageBox *alert = nullptr;
    // The in-use check runs only when the path is otherwise replaceable; any refusal ends in an
    // alert that leads back to the select panel.
    QString refusal = ProjectFolder::whyNotReplaceable(path, currentProject());
    if (refusal.isEmpty() && ProjectFolder::isInUse(path))
        refusal = ProjectFolder::inUseMessage(path);
    if (!refusal.isEmpty()) {
        alert = MessageSheet::make(mWindow, name, refusal, tr("Choose another name for the new project."));
        connect(alert, &QDialog::finished, this, &MyController::showSelectPanelAgain);
    } else {
        // Kept for replaceAlertDidEnd, since the alert's finished signal carries only the result
        // code.
        mPendingNewPath = path;
        alert = MessageSheet::make(mWindow, name,
            tr("“%1” already exists. Replace it with a new, empty project?").arg(existing.fileName()),
            existing.isDir() && !existing.isSymLink()
                ? tr("The folder %1 and everything in it will be deleted.").arg(path)
                : tr("The file %1 will be deleted.").arg(path));
        alert->setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
        alert->button(QMessageBox::Yes)->setText(tr("Replace"));
        // Cancel is the default, so pressing Return never replaces anything.
        alert->setDefaultButton(QMessageBox::Cancel);
        connect(alert, &QDialog::finished, this, &MyController::replaceAlertDidEnd);
    }
    alert->open();
}

void MyController::replaceAlertDidEnd(int returnCode)
{
    // Any answer but Replace drops the pending path and shows the select panel again.
    if (returnCode != QMessageBox::Yes || mPendingNewPath.isEmpty()) {
        mPendingNewPath.clear();
        showSelectPanelAgain();
        return;
    }
    // std::exchange empties mPendingNewPath while passing it on, so a later finish cannot create
    // it twice.
    createProject(std::exchange(mPendingNewPath, QString()));
}

void MyController::createProject(const QString &path)
{
    // The folder becomes the current project before its files are written.
    setCurrentProject(path);
    const bool made = mProjectFolder.createProject(path, *mPreferences);
    // The old project's tree goes even when the new one cannot be written.
    mMediaTree->flushTree(path);
    if (!made)
        qWarning("menuNew: could not make the project folder %s", qPrintable(path));
    else
        RecentProjects::add(path);
    // true: the preview starts as for a created project.
    if (std::exchange(mFirstTime, false))
        startPreviewOfProject(true);
    emit projectOpened(path, true, false);
    // The media given at launch go into the new, empty tree.
    addMediaGivenAtStart();
}

void MyController::menuOpen()
{
    // As with New, the current project is saved and left before the dialog opens.
    leaveCurrentProject();
    mOpenPanel = new QFileDialog(mWindow, tr("Select Folder"), projectsFolder());
    mOpenPanel->setAttribute(Qt::WA_DeleteOnClose);
    mOpenPanel->setObjectName(QStringLiteral("mOpenPanel"));
    mOpenPanel->setOption(QFileDialog::DontUseNativeDialog);
    mOpenPanel->setFileMode(QFileDialog::Directory);
    // Only folders are shown and can be chosen.
    mOpenPanel->setOption(QFileDialog::ShowDirsOnly);
    mOpenPanel->setLabelText(QFileDialog::Accept, tr("Open"));
    mOpenPanel->setWindowModality(Qt::WindowModal);
    connect(mOpenPanel, &QDialog::finished, this, &MyController::openPanelDidEnd);
    mOpenPanel->open();
}

void MyController::openPanelDidEnd(int returnCode)
{
    const QStringList chosen = mOpenPanel ? mOpenPanel->selectedFiles() : QStringList();
    if (mOpenPanel)
        mOpenPanel->close();
    // A folder that is no project is treated like a cancel: the select panel comes back, with no
    // message.
    if (returnCode != QDialog::Accepted || chosen.isEmpty() || !ProjectFolder::isProjectFolder(chosen.first())) {
        showSelectPanelAgain();
        return;
    }
    rememberProjectsFolder(chosen.first());
    openProject(chosen.first());
}

void MyController::openProject(const QString &chosenFolder)
{
    // cleanPath gives one spelling, e.g. no trailing slash, for the lock, the recent list and the
    // remembered groups.
    const QString folder = QDir::cleanPath(chosenFolder);
    // Another Kestrin on the folder would write the same files: nothing of
    // the project is read or written.
    if (mProjectFolder.takeLock(folder) == ProjectFolder::Lock::InUse) {
        showInUseAlert(folder);
        return;
    }
    // The folder is set first, then the tree and the settings are read from it, the remembered
    // groups reopened, and the folder put on the recent list.
    setCurrentProject(folder);
    mMediaTree->loadFromFile(QDir(folder).filePath(QString::fromLatin1(ProjectFolder::kTreeFileName)));
    mPreferences->projectSettingsLoad(folder);
    mWindow->mMediaTreeView->expandGroups(RecentProjects::openGroups(folder));
    RecentProjects::add(folder);
    if (std::exchange(mFirstTime, false))
        startPreviewOfProject(false);
    emit projectOpened(folder, false, false);
    // A refusal found while loading the settings is shown once the project is open.
    if (!mPreferences->settingsRefusal().isEmpty())
        showSettingsRefusal();
    addMediaGivenAtStart();
}

// The project is open without a settings record, so nothing overwrites the
// file the person may want to correct.
void MyController::showSettingsRefusal()
{
    MessageSheet::make(mWindow, QStringLiteral("mSettingsRefusedAlert"), tr("The project's settings cannot be used."),
        mPreferences->settingsRefusal() + QStringLiteral("\n\n")
            + tr("Kestrin leaves the file as it is and does not save this project's settings while it is open. ")
            + SettingsFile::howToMend())
        ->open();
}

void MyController::addMediaGivenAtStart()
{
    // std::exchange empties the list as it is handed over, so a later project gets none of it
    // again.
    if (!mMediaGivenAtStart.isEmpty())
        mDataSource->mediaDrop()->dropPaths(std::exchange(mMediaGivenAtStart, {}));
}

void MyController::showInUseAlert(const QString &folder)
{
    QMessageBox *alert = MessageSheet::make(mWindow, QStringLiteral("mInUseAlert"), ProjectFolder::inUseMessage(folder),
        tr("Quit the other Kestrin first, or choose another project."));
    // Whatever the answer, the select panel comes back.
    connect(alert, &QDialog::finished, this, &MyController::showSelectPanelAgain);
    alert->open();
}

void MyController::menuQuit()
{
    // While a quit waits for writing to end, further quits are ignored.
    if (mQuitAfterWriting)
        return;
    // mIsWriting is an optional callback; when it is unset or reports no writing, quitting happens
    // at once.
    if (mIsWriting && mIsWriting()) {
        askQuitDuringBurn();
        return;
    }
    quitNow();
}

void MyController::quitNow()
{
    // The project is saved before the lock is released; quitRequested is left to its receivers to
    // end the application.
    saveProject();
    mProjectFolder.releaseLock();
    emit quitRequested();
}

// Ending now would ruin the disc: the user chooses, and the default is to
// keep burning.
void MyController::askQuitDuringBurn()
{
    // A quit asked again while the alert is open only beeps.
    if (mQuitDuringBurnAlert) {
        QApplication::beep();
        return;
    }
    mQuitDuringBurnAlert
        = MessageSheet::make(mWindow, QStringLiteral("mQuitDuringBurnAlert"), tr("A disc is being written…"),
            tr("Quitting now stops the burn, and the disc will probably be unusable. Keep burning, or stop the burn "
               "and quit when it has stopped."));
    mQuitDuringBurnAlert->setStandardButtons(QMessageBox::Cancel);
    mQuitDuringBurnAlert->button(QMessageBox::Cancel)->setText(tr("Keep Burning"));
    // The quit button is recognised by its role in quitDuringBurnDidEnd, not by the finished code.
    mQuitDuringBurnAlert->addButton(tr("Stop Burn and Quit"), QMessageBox::DestructiveRole);
    mQuitDuringBurnAlert->setDefaultButton(QMessageBox::Cancel);
    mQuitDuringBurnAlert->setEscapeButton(QMessageBox::Cancel);
    connect(mQuitDuringBurnAlert, &QDialog::finished, this, &MyController::quitDuringBurnDidEnd);
    mQuitDuringBurnAlert->open();
}

void MyController::quitDuringBurnDidEnd(int)
{
    QMessageBox *alert = mQuitDuringBurnAlert;
    // Any way of closing the alert other than the quit button, Escape included, keeps burning.
    const bool quit = alert && alert->buttonRole(alert->clickedButton()) == QMessageBox::DestructiveRole;
    if (alert)
        alert->deleteLater();
    if (!quit)
        return;
    // If writing ended while the alert was open, quitting happens now; otherwise the burn is asked
    // to stop and writingEnded finishes the quit.
    if (!mIsWriting || !mIsWriting()) {
        quitNow();
        return;
    }
    mQuitAfterWriting = true;
    emit stopWritingRequested();
}

void MyController::writingEnded()
{
    // Quits only when a quit was waiting; the flag is reset either way.
    if (std::exchange(mQuitAfterWriting, false))
        quitNow();
}

void MyController::connectPreview()
{
    PreviewPane *pane = mWindow->mPreviewPane;
    // The song table drives the preview and the preview list.
    pane->songTable->setController(mPreview, mSongs);
    pane->mFileBrowser->setModel(new FileBrowserModel(nullptr, this));
    // The lambda holds the table, not the pane, and is asked for the next entry when a movie ends.
    mPreview->setSongSelected([table = pane->songTable] { return table->songSelected(); });
    connect(mPreview, &MoviePreview::percentShown, pane, &PreviewPane::showPercent);
    pane->mControllerBar->setPreview(mPreview);
    // Stop goes through the song table rather than straight to the preview.
    connect(pane->mStopButton, &QPushButton::clicked, pane->songTable, &MyTableView::stopPlaying);
    connect(pane->mRewindButton, &QPushButton::clicked, mPreview, &MoviePreview::startMovie);
    connect(pane->mRepeatButton, &QCheckBox::toggled, mPreview, &MoviePreview::setRepeat);
    connect(pane->mRemoveSongsButton, &QPushButton::clicked, this, &MyController::removeSongs);
    connect(pane->mEjectButton, &QPushButton::clicked, this, &MyController::ejectCD);
    connect(mWindow->mHelpAction, &QAction::triggered, this, &MyController::webFAQ);
    connect(mWindow->mSupportAction, &QAction::triggered, this, &MyController::emailSupport);
    connect(mWindow->mDownloadsAction, &QAction::triggered, this, &MyController::webDownloads);
    // Playback is stopped as the application is about to quit.
    connect(qApp, &QCoreApplication::aboutToQuit, pane->songTable, &MyTableView::stopPlaying);
}

// The first project of a run starts the resource movie: at the volume the
// person chose last, or else at half volume when the project was opened and
// at the preview's own volume when it was created. The timer does not look
// after it, so no percentage is shown.
void MyController::startPreviewOfProject(bool created)
{
    // A remembered volume wins; otherwise an opened project plays at half volume and a created one
    // keeps the 1.0 the preview set in its constructor.
    if (const std::optional<float> chosen = MoviePreview::rememberedVolume())
        mPreview->setVolume(*chosen);
    else if (!created)
        mPreview->setVolume(0.5f);
    // The player is called directly, not through resumePlaying, so the preview's timer flag stays
    // off.
    mPreview->player()->play();
}

// A movie that left the tree (and is not in the preview list) is not shown
// any more.
void MyController::closeMoviesGoneFromTheTree()
{
    const QString shown = mPreview->selectedItemPath();
    // Nothing shown, or the shown movie still in the preview list, means nothing to close.
    if (shown.isEmpty() || mSongs->getSongs().contains(shown))
        return;
    QStringList movies;
    // The tree's media file paths are gathered to see whether the shown movie is still among them.
    mMediaTree->getMediaFiles(nullptr, movies);
    if (!movies.contains(shown))
        mPreview->closeMovie(shown);
}

void MyController::removeSongs()
{
    mSongs->removeSongs();
}

void MyController::ejectCD()
{
    // The preview lets go of its movie and shows the resource movie before any disc is ejected.
    mPreview->forgetMovie();
    mPreview->openResourceMovie();
    const QString song = mWindow->mPreviewPane->songTable->songSelected();
    if (!song.isEmpty()) {
        const QString mountPoint = MountPoints::mountPointFor(song);
        // The root holds the system itself: it is never a disc to eject.
        if (mountPoint != QLatin1String("/"))
            ejectDisc(mountPoint);
        // The preview list is emptied at once, whether or not the eject started in the background
        // later fails.
        removeSongs();
    }
    mWindow->mPreviewPane->showPercent(0);
}

// The drive may take seconds to open its tray: the window goes on meanwhile,
// and is told when the disc could not be ejected.
void MyController::ejectDisc(const QString &mountPoint)
{
    OffThread::run(
        this,
        [mountPoint] {
            // Runs the eject tool on the mount point; success returns an empty text, a failure the
            // last three lines of its output, or the error when the tool could not start.
            const ToolProcess::Result result = ToolProcess::run(QStringLiteral("eject"), { mountPoint });
            if (result.succeeded())
                return QString();
            return result.started ? result.lastLines(3).trimmed() : result.error;
        },
        [this, mountPoint](const QString &failure) { ejectDidEnd(mountPoint, failure); });
}

void MyController::ejectDidEnd(const QString &mountPoint, const QString &failure)
{
    // An empty text means the eject worked and no sheet is shown; ejectFinished is emitted in both
    // cases.
    if (!failure.isEmpty()) {
        mEjectFailedSheet = MessageSheet::make(mWindow, QStringLiteral("mEjectFailedSheet"),
            tr("The disc at %1 could not be ejected.").arg(QDir::toNativeSeparators(mountPoint)), failure);
        mEjectFailedSheet->open();
    }
    emit ejectFinished();
}

void MyController::fillRecentMenu()
{
    QMenu *menu = mWindow->mOpenRecentMenu;
    // The menu is rebuilt from scratch each time, so Clear Menu shows its effect the next time the
    // menu opens.
    menu->clear();
    const QStringList folders = RecentProjects::folders();
    for (const QString &folder : folders) {
        QString name = QFileInfo(folder).fileName();
        // A '&' is doubled so a name like "A&B" shows as written instead of marking a shortcut
        // key.
        QAction *action = menu->addAction(name.replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setData(folder);
        action->setToolTip(QDir::toNativeSeparators(folder));
        action->setStatusTip(QDir::toNativeSeparators(folder));
        // Each action holds its own copy of the folder path.
        connect(action, &QAction::triggered, this, [this, folder] { openRecent(folder); });
    }
    if (folders.isEmpty())
        menu->addAction(tr("No Recent Projects"))->setEnabled(false);
    menu->addSeparator();
    QAction *clear = menu->addAction(tr("&Clear Menu"));
    // Clear Menu is disabled while the list is empty.
    clear->setEnabled(!folders.isEmpty());
    connect(clear, &QAction::triggered, this, [] { RecentProjects::clear(); });
}

// A folder that is no project any more is passed over with a beep; the
// project open now stays open then.
void MyController::openRecent(const QString &folder)
{
    // Choosing the project already open does nothing.
    if (folder == currentProject())
        return;
    if (!ProjectFolder::isProjectFolder(folder)) {
        QApplication::beep();
        return;
    }
    // The current project is left only after the check passes, so a stale entry keeps it open.
    leaveCurrentProject();
    openProject(folder);
}

// Kestrin has no public web site or mail address: its help commands open the
// documentation installed with it, with the desktop's program for it or,
// where the desktop has none, in a window of Kestrin's own.
void MyController::openDocumentation(const QString &section)
{
    const QString readme = Resources::dataFile(QStringLiteral("README.md"));
    // Without the installed documentation the command does nothing.
    if (readme.isEmpty())
        return;
    const bool launcher = !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
    // A path starting with ':' is a Qt resource, which no outside program can open, so it always
    // goes to the built-in help window.
    if (launcher && !readme.startsWith(QLatin1Char(':'))) {
        QUrl url = QUrl::fromLocalFile(readme);
        // The section becomes the link's fragment; a null section, as from webFAQ, adds none.
        url.setFragment(section);
        // When the desktop fails to open the link, the built-in help window is used instead.
        if (QDesktopServices::openUrl(url))
            return;
    }
    // The help window is made once and reused for every later help command.
    if (!mHelpWindow)
        mHelpWindow = new HelpWindow(mWindow);
    mHelpWindow->showDocument(readme, section);
}

void MyController::emailSupport()
{
    openDocumentation(QStringLiteral("reporting-a-problem"));
}

void MyController::webFAQ()
{
    openDocumentation(QString());
}

void MyController::webDownloads()
{
    openDocumentation(QStringLiteral("quick-start-debian-12"));
}
