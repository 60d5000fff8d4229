/*
 * Lays out the main window and creates its menus and actions, leaving all behaviour to the
 * controllers that take the public control pointers. A project bar sits on top. Below it, a
 * horizontal splitter holds a vertical splitter on the left (the media tree with its command bar,
 * over the menu tabs) and the preview pane on the right. The settings panel lives in a dock on the
 * right, and the outcome line sits in the status bar. The media pane must be built before the
 * menus, because it creates the tree and the actions they reuse, and the settings dock must exist
 * before makeMenus takes its toggle action. Closing the window is only reported here, not carried
 * out.
 */
#include "app/MainWindow.h"

#include "app/PreviewPane.h"
#include "authoring/ui/MenuPanel.h"
#include "media/ui/FreeSpaceBar.h"
#include "media/ui/MP3OutlineView.h"
#include "settings/ui/SettingsPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

MainWindow::MainWindow(SettingsModel *settings, QWidget *parent)
    : QMainWindow(parent)
{
    // The title stays until showProject sets a project's name.
    setWindowTitle(tr("Kestrin"));
    setObjectName(QStringLiteral("mWindow"));

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(makeProjectBar());
    auto *splitter = new QSplitter(Qt::Horizontal);
    auto *left = new QSplitter(Qt::Vertical);
    left->addWidget(makeMediaPane());
    left->addWidget(makeMenuTabs());
    // Extra height splits three to one, so the tree gets three quarters of it and the menu tabs
    // one quarter.
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 1);
    mPreviewPane = new PreviewPane;
    splitter->addWidget(left);
    splitter->addWidget(mPreviewPane);
    // The left column and the preview share extra width equally.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    // Stretch 1 gives all spare height to the splitters, while the project bar keeps its own
    // height.
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    mSettingsPanel = new SettingsPanel(settings);
    auto *scroll = new QScrollArea;
    scroll->setWidget(mSettingsPanel);
    // The panel is resized to fill the scroll area, and scroll bars appear only when the area is
    // smaller than the panel's minimum size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The panel fits across the drawer, so only a short screen scrolls it.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This reserves the panel's minimum width plus a vertical scroll bar. With a 300-pixel panel
    // and a 15-pixel bar, the drawer keeps at least 315 pixels, so showing the bar does not
    // squeeze the panel.
    scroll->setMinimumWidth(
        mSettingsPanel->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    mSettingsDrawer = new QDockWidget(tr("Settings"));
    // Qt's saveState and restoreState tell dock widgets apart by their object names.
    mSettingsDrawer->setObjectName(QStringLiteral("mSettingsDrawer"));
    mSettingsDrawer->setWidget(scroll);
    // Floating is left out, so the drawer can be closed or moved between dock areas but not torn
    // off.
    mSettingsDrawer->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    addDockWidget(Qt::RightDockWidgetArea, mSettingsDrawer);

    // makeMenus takes the drawer's toggle action, so the dock has to exist first.
    makeMenus();
    makeOutcomeLine();
    resize(1100, 700);
    // The tree is where work starts; the project field only shows a path.
    mMediaTreeView->setFocus();
}

QWidget *MainWindow::makeProjectBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    mCurrentProjectField = new QLineEdit;
    mCurrentProjectField->setObjectName(QStringLiteral("mCurrentProjectField"));
    // The field is read-only, so the user cannot type a path; the placeholder shows while it is
    // empty.
    mCurrentProjectField->setReadOnly(true);
    mCurrentProjectField->setPlaceholderText(tr("No project open"));
    mCurrentProjectField->setToolTip(tr("The project folder: converted movies, the disc description and the disc "
                                        "image are kept here"));
    auto *label = new QLabel(tr("Pro&ject:"));
    // The buddy makes Alt+J move focus to the field, since a label takes no focus of its own.
    label->setBuddy(mCurrentProjectField);
    row->addWidget(label);
    // Stretch 1 lets the field take the row's spare width.
    row->addWidget(mCurrentProjectField, 1);
    return bar;
}

QWidget *MainWindow::makeMediaPane()
{
    auto *pane = new QWidget;
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    // The tree must exist before makeMediaBar runs, because makeMediaActions adds the Delete
    // action to it.
    mMediaTreeView = new MP3OutlineView;
    mMediaTreeView->setObjectName(QStringLiteral("mMediaTreeView"));
    mMediaTreeView->setToolTip(tr("The disc's movies, in groups; each group becomes one playlist"));
    // The tree takes all spare height; the bar below it keeps its own.
    column->addWidget(mMediaTreeView, 1);
    column->addWidget(makeMediaBar());
    return pane;
}

// Under the tree: its commands and how many movies cannot be found, then
// how full the disc is.
QWidget *MainWindow::makeMediaBar()
{
    // This must come first, because the loop below reads the action pointers it sets.
    makeMediaActions();
    auto *bar = new QWidget;
    auto *rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *commands = new QHBoxLayout;
    // Four of the media actions get buttons here. Add Folder, New Leaf and the drag option are
    // reached through the Media menu, and New Leaf also through its shortcut.
    for (QAction *action : { mAddMediaAction, mAddGroupAction, mDeleteAction, mSortAction }) {
        auto *button = new QToolButton;
        // A button with a default action takes its text, tooltip and enabled state from that
        // action, so disabling Delete greys out its button too.
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        commands->addWidget(button);
    }
    // The stretch pushes the missing-movies count to the right end of the row.
    commands->addStretch(1);
    mMissingItems = new QLabel;
    mMissingItems->setObjectName(QStringLiteral("mMissingItems"));
    mMissingItems->setToolTip(tr("Movies of the tree whose files cannot be found"));
    commands->addWidget(mMissingItems);
    rows->addLayout(commands);
    mFreespaceProgressIndicator = new FreeSpaceBar;
    mFreespaceProgressIndicator->setObjectName(QStringLiteral("mFreespaceProgressIndicator"));
    // Every letter of its name is another control's Alt key already.
    mDiscSetCheckbox = new QCheckBox(tr("Disc set"));
    mDiscSetCheckbox->setObjectName(QStringLiteral("mDiscSetCheckbox"));
    mDiscSetCheckbox->setToolTip(tr("Movies longer than one CD go on as few CDs as hold them, every one but the "
                                    "last filled almost full; the bar then shows each disc's share"));
    // The bar takes the row's spare width, and the checkbox keeps its natural size.
    auto *fill = new QHBoxLayout;
    fill->addWidget(mFreespaceProgressIndicator, 1);
    fill->addWidget(mDiscSetCheckbox);
    rows->addLayout(fill);
    return bar;
}

void MainWindow::makeMediaActions()
{
    // The window owns each action. The same objects appear as buttons, in the menus and, for some,
    // on the tree.
    mAddMediaAction = new QAction(tr("&Add Movies…"), this);
    mAddMediaAction->setObjectName(QStringLiteral("mAddMediaAction"));
    mAddMediaAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    mAddMediaAction->setToolTip(tr("Add movies at the end of the tree"));
    mAddFolderAction = new QAction(tr("Add &Folder…"), this);
    mAddFolderAction->setObjectName(QStringLiteral("mAddFolderAction"));
    mAddFolderAction->setToolTip(
        tr("Add a folder at the end of the tree as a group of its own, with the movies found in it and below it"));
    mAddGroupAction = new QAction(tr("New &Group"), this);
    mAddGroupAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    mAddGroupAction->setToolTip(tr("Make a new group: one more playlist on the disc"));
    mAddLeafAction = new QAction(tr("New L&eaf"), this);
    mAddLeafAction->setObjectName(QStringLiteral("mAddLeafAction"));
    mAddLeafAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    mAddLeafAction->setToolTip(tr("Make a movie entry that names no file yet; it shows as missing"));
    mVerticalDragAction = new QAction(tr("&Vertical Motion Drags Rows"), this);
    mVerticalDragAction->setObjectName(QStringLiteral("mVerticalDragAction"));
    mVerticalDragAction->setCheckable(true);
    mVerticalDragAction->setChecked(true);
    mVerticalDragAction->setToolTip(
        tr("On: pulling a row up or down moves it. Off: it selects the rows it passes; drag sideways to move"));
    mDeleteAction = new QAction(tr("&Delete"), this);
    mDeleteAction->setShortcut(QKeySequence::Delete);
    mDeleteAction->setToolTip(tr("Take the selected groups and movies out of the disc"));
    // Delete starts disabled; its button and both menus that show it follow this one state.
    mDeleteAction->setEnabled(false);
    // Delete deletes movies only where the tree has the keyboard.
    mDeleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A widget-with-children shortcut fires only for the widgets the action is added to, so adding
    // it to the tree is what gives Delete its key. Choosing it from a menu works wherever the
    // focus is.
    mMediaTreeView->addAction(mDeleteAction);
    mSortAction = new QAction(tr("&Sort"), this);
    mSortAction->setToolTip(tr("Sort every group by name"));
}

QWidget *MainWindow::makeMenuTabs()
{
    mMenuTabView = new QTabWidget;
    mMenuTabView->setObjectName(QStringLiteral("mMenuTabView"));
    auto *noMenu = new QLabel(tr("The disc has no menu: the player plays the groups one after another."));
    noMenu->setWordWrap(true);
    noMenu->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    noMenu->setMargin(12);
    // The No Menu page is tab 0 and the menu designer is tab 1; the order they are added fixes
    // these indexes.
    mMenuTabView->addTab(noMenu, tr("No Menu"));
    mMenuPanel = new MenuPanel;
    mMenuTabView->addTab(mMenuPanel, tr("Menu"));
    return mMenuTabView;
}

void MainWindow::makeMenus()
{
    // The File menu's actions use standard key sequences, which Qt maps to each platform's usual
    // keys.
    mFileMenu = menuBar()->addMenu(tr("&File"));
    mNewAction = mFileMenu->addAction(tr("&New Project…"));
    mNewAction->setShortcut(QKeySequence::New);
    mOpenAction = mFileMenu->addAction(tr("&Open Project…"));
    mOpenAction->setShortcut(QKeySequence::Open);
    mOpenRecentMenu = mFileMenu->addMenu(tr("Open &Recent"));
    mOpenRecentMenu->setObjectName(QStringLiteral("mOpenRecentMenu"));
    mFileMenu->addSeparator();
    mPreferencesAction = mFileMenu->addAction(tr("&Preferences…"));
    mPreferencesAction->setShortcut(QKeySequence::Preferences);
    // The Preferences and Quit roles let Qt move these items into the application menu on macOS.
    mPreferencesAction->setMenuRole(QAction::PreferencesRole);
    mFileMenu->addSeparator();
    mQuitAction = mFileMenu->addAction(tr("&Quit"));
    mQuitAction->setShortcut(QKeySequence::Quit);
    mQuitAction->setMenuRole(QAction::QuitRole);

    makeEditMenu();

    mMediaMenu = menuBar()->addMenu(tr("&Media"));
    // These reuse the actions made by makeMediaActions, so those actions must exist first.
    mMediaMenu->addAction(mAddMediaAction);
    mMediaMenu->addAction(mAddFolderAction);
    mMediaMenu->addAction(mAddGroupAction);
    mMediaMenu->addAction(mAddLeafAction);
    mMediaMenu->addAction(mDeleteAction);
    mMediaMenu->addSeparator();
    mMediaMenu->addAction(mSortAction);
    mMediaMenu->addAction(mVerticalDragAction);
    mMediaMenu->addSeparator();
    mLoadCompilationAction = mMediaMenu->addAction(tr("Open &Compilation…"));
    mLoadCompilationAction->setObjectName(QStringLiteral("mLoadCompilationAction"));
    mLoadCompilationAction->setToolTip(tr("Replace the media tree by one kept in a compilation file"));
    mSaveCompilationAction = mMediaMenu->addAction(tr("Save Compi&lation…"));
    mSaveCompilationAction->setObjectName(QStringLiteral("mSaveCompilationAction"));
    mSaveCompilationAction->setToolTip(tr("Keep the media tree in a compilation file"));

    mDiscMenu = menuBar()->addMenu(tr("&Disc"));
    mConvertAction = mDiscMenu->addAction(tr("&Convert Movies"));
    mConvertAction->setObjectName(QStringLiteral("mConvertAction"));
    mConvertAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    mConvertAction->setToolTip(tr("Convert the project's new and changed movies for the disc"));
    mBuildImageAction = mDiscMenu->addAction(tr("Build &Image"));
    mBuildImageAction->setObjectName(QStringLiteral("mBuildImageAction"));
    mBuildImageAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    mBuildImageAction->setToolTip(tr("Make the disc image from the converted movies"));
    mBurnAction = mDiscMenu->addAction(tr("&Burn…"));
    mBurnAction->setObjectName(QStringLiteral("mBurnAction"));
    mBurnAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    mBurnAction->setToolTip(tr("Write the disc image to a disc"));
    mBurnDataDiscAction = mDiscMenu->addAction(tr("Burn &Data Disc…"));
    mBurnDataDiscAction->setObjectName(QStringLiteral("mBurnDataDiscAction"));
    mBurnDataDiscAction->setToolTip(tr("Write the media files themselves to a data disc, a folder for every group"));
    mVerifyDiscAction = mDiscMenu->addAction(tr("&Verify Disc…"));
    mVerifyDiscAction->setObjectName(QStringLiteral("mVerifyDiscAction"));
    mVerifyDiscAction->setToolTip(tr("Read a burned disc, or an image file, back and compare it with the disc image"));
    mConvertImageBurnAction = mDiscMenu->addAction(tr("Convert, Build Image and Burn…"));
    mConvertImageBurnAction->setObjectName(QStringLiteral("mConvertImageBurnAction"));
    mConvertImageBurnAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    mConvertImageBurnAction->setToolTip(tr("Choose the recorder, then convert, build the image and burn in one go"));
    mDiscMenu->addSeparator();
    mEraseAction = mDiscMenu->addAction(tr("&Erase Disc…"));
    mEraseAction->setObjectName(QStringLiteral("mEraseAction"));
    mEjectDiscAction = mDiscMenu->addAction(tr("E&ject Disc"));
    mEjectDiscAction->setObjectName(QStringLiteral("mEjectDiscAction"));
    mEjectDiscAction->setToolTip(tr("Eject the disc of every recorder"));
    mDiscMenu->addSeparator();
    // The dock's own toggle action stays checked while the drawer is shown, so closing the drawer
    // with its title-bar button also unchecks this menu item.
    mToggleSettingsAction = mSettingsDrawer->toggleViewAction();
    mToggleSettingsAction->setText(tr("&Settings Panel"));
    mToggleSettingsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mDiscMenu->addAction(mToggleSettingsAction);

    mHelpMenu = menuBar()->addMenu(tr("&Help"));
    mHelpAction = mHelpMenu->addAction(tr("Kestrin &Help"));
    mHelpAction->setShortcut(QKeySequence::HelpContents);
    mSupportAction = mHelpMenu->addAction(tr("&Reporting a Problem"));
    mDownloadsAction = mHelpMenu->addAction(tr("&Installing Kestrin"));
}

// Undo and Redo take back the tree's edits and the menu's key bindings,
// wherever the focus is; Cut, Copy and Paste work on the tree's movies while
// the tree has the keyboard, and on text in a text field.
void MainWindow::makeEditMenu()
{
    mEditMenu = menuBar()->addMenu(tr("&Edit"));
    mUndoAction = mEditMenu->addAction(tr("&Undo"));
    mUndoAction->setObjectName(QStringLiteral("mUndoAction"));
    mUndoAction->setShortcut(QKeySequence::Undo);
    // Undo and Redo start disabled until the undo stack reports otherwise, through the connections
    // KestrinApp makes.
    mUndoAction->setEnabled(false);
    mRedoAction = mEditMenu->addAction(tr("&Redo"));
    mRedoAction->setObjectName(QStringLiteral("mRedoAction"));
    mRedoAction->setShortcut(QKeySequence::Redo);
    mRedoAction->setEnabled(false);
    mEditMenu->addSeparator();
    // Unlike Undo and Redo, these actions are made apart from the menu so they can also be
    // attached to the tree.
    mCutAction = new QAction(tr("Cu&t"), this);
    mCutAction->setObjectName(QStringLiteral("mCutAction"));
    mCutAction->setShortcut(QKeySequence::Cut);
    mCutAction->setToolTip(tr("Take the selected movies out of the tree, their file names onto the clipboard"));
    mCopyAction = new QAction(tr("&Copy"), this);
    mCopyAction->setObjectName(QStringLiteral("mCopyAction"));
    mCopyAction->setShortcut(QKeySequence::Copy);
    mCopyAction->setToolTip(tr("Put the file names of the selected movies on the clipboard"));
    mPasteAction = new QAction(tr("&Paste"), this);
    mPasteAction->setObjectName(QStringLiteral("mPasteAction"));
    mPasteAction->setShortcut(QKeySequence::Paste);
    mPasteAction->setToolTip(tr("Add the movies and folders whose names are on the clipboard beside the selection"));
    for (QAction *action : { mCutAction, mCopyAction, mPasteAction }) {
        // With this context, the keys fire only while the tree or one of its children has focus.
        // Elsewhere they stay free for a focused text field's own cut, copy and paste.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        mMediaTreeView->addAction(action);
        mEditMenu->addAction(action);
    }
    // This is the same Delete action as in the Media menu, so it keeps one enabled state in both
    // places.
    mEditMenu->addAction(mDeleteAction);
}

void MainWindow::makeOutcomeLine()
{
    mOutcomeLine = new QLabel;
    mOutcomeLine->setObjectName(QStringLiteral("mOutcomeLine"));
    // The message is selectable so it can be copied.
    mOutcomeLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // This is a normal status-bar widget, not a permanent one, so a temporary showMessage hides it
    // while the message shows. Stretch 1 gives it the bar's width.
    statusBar()->addWidget(mOutcomeLine, 1);
}

void MainWindow::showProject(const QString &folder)
{
    // setWindowFilePath keeps the whole folder, while the title takes only QFileInfo's last path
    // part. An empty folder brings back the plain title.
    setWindowFilePath(folder);
    setWindowTitle(folder.isEmpty() ? tr("Kestrin") : tr("%1 — Kestrin").arg(QFileInfo(folder).fileName()));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open; the close is only passed on as closeRequested.
    event->ignore();
    emit closeRequested();
}
