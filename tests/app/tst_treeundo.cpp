/*
 * Performs each kind of edit to the media tree and the menus, then checks that Undo puts both back
 * exactly and Redo repeats the edit, through the standard keys and through the Edit menu's
 * actions. init writes a fixed tree into a fresh temporary project and loads it into a new
 * KestrinApp with the window active and all groups expanded, so every test starts from the same
 * tree. at() finds a row by walking names down from the root, and select() makes that row the
 * view's selection. state() snapshots the tree and the menu list as QVariants, so before and after
 * can be compared with ==. edit() carries out one named edit, chosen by the data rows of
 * everyEditIsUndoneAndRedone.
 */
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MyController.h"
#include "authoring/KestrinMenu.h"
#include "authoring/ui/MenuPanel.h"
#include "common/Fixtures.h"
#include "media/MediaTree.h"
#include "media/TreeFile.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "media/ui/MediaDrop.h"
#include "settings/SettingsModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Every edit of the media tree and of the menu's keys is taken back by Undo
// and made again by Redo, from the Edit menu and its standard keys.
class TestTreeUndo : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> mProject;
    std::unique_ptr<KestrinApp> mApp;
    // Full paths of the two movie copies inside the temporary project folder.
    QString mTrip;
    QString mBeach;

    MainWindow *window() const { return mApp->window.get(); }
    MP3DataSource *source() const { return mApp->controller->dataSource(); }
    MP3OutlineView *view() const { return window()->mMediaTreeView; }

    // The row of the node at `names`, from the top level down.
    QModelIndex at(const QStringList &names) const
    {
        // Starts at the invalid index, which stands for the root.
        QModelIndex index;
        for (const QString &name : names) {
            const QModelIndex parent = index;
            for (int row = 0; row < source()->rowCount(parent); ++row) {
                const QModelIndex child = source()->index(row, 0, parent);
                // Only the file-name part of a node's name is compared, so a movie stored by full
                // path matches "trip.mov"; if several children match, the last one wins.
                if (QFileInfo(SimpleTreeNode::nameOf(source()->nodeForIndex(child))).fileName() == name)
                    index = child;
            }
            // No child matched this name, so the whole path is unknown and an invalid index is
            // returned.
            if (index == parent)
                return {};
        }
        return index;
    }

    void select(const QStringList &names)
    {
        // Replaces any previous selection with the whole row.
        view()->selectionModel()->select(at(names), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // What an edit may change: the tree and the menus.
    QVariantList state() const
    {
        QVariantList menus;
        for (const KestrinMenu::Menu &menu : mApp->menus->menuList())
            menus << menu;
        // The tree comes first and the menus second; the test compares first() alone to tell
        // whether the tree changed.
        return { TreeFile::treeToDictionary(mApp->mediaTree->treeData()), menus };
    }

    void makeMenu()
    {
        // Selects trip.mov and presses the menu button, so that a current menu exists for the
        // key-binding edit and appears in state().
        select({ QStringLiteral("trip.mov") });
        QTest::mouseClick(window()->mMenuPanel->KestrinMenuButton, Qt::LeftButton);
        QVERIFY(mApp->menus->hasCurrentMenu());
    }

    void edit(const QString &name)
    {
        if (name == QLatin1String("new group")) {
            window()->mAddGroupAction->trigger();
            // Closes the editor on the current row, so the new group's addition is complete before
            // state() is read.
            view()->closePersistentEditor(view()->currentIndex());
        } else if (name == QLatin1String("delete a group")) {
            select({ QStringLiteral("G") });
            window()->mDeleteAction->trigger();
        } else if (name == QLatin1String("rename")) {
            // Calls setData on the model directly, as a completed in-place rename would.
            QVERIFY(source()->setData(at({ QStringLiteral("Summer") }), QStringLiteral("Winter")));
        } else if (name == QLatin1String("sort")) {
            window()->mSortAction->trigger();
        } else if (name == QLatin1String("add movies")) {
            // Drops beach.mov's path again, adding a second entry for the same file.
            QVERIFY(source()->mediaDrop()->dropPaths({ mBeach }));
        } else if (name == QLatin1String("move by dragging")) {
            std::unique_ptr<QMimeData> data(source()->mimeData({ at({ QStringLiteral("trip.mov") }) }));
            // Moves the trip.mov row into Summer at row 0, as a drag onto that group would.
            QVERIFY(source()->dropMimeData(data.get(), Qt::MoveAction, 0, 0, at({ QStringLiteral("Summer") })));
        } else if (name == QLatin1String("cut")) {
            select({ QStringLiteral("trip.mov") });
            window()->mCutAction->trigger();
            // Cut must also place trip.mov's file on the clipboard as a local-file URL.
            QCOMPARE(QApplication::clipboard()->mimeData()->urls(), QList<QUrl> { QUrl::fromLocalFile(mTrip) });
        } else if (name == QLatin1String("paste")) {
            // Copies beach.mov out of G and pastes it into Summer; the paste adds movies, which is
            // why this row expects "Undo Add Movies".
            select({ QStringLiteral("G"), QStringLiteral("beach.mov") });
            window()->mCopyAction->trigger();
            select({ QStringLiteral("Summer") });
            window()->mPasteAction->trigger();
            QVERIFY(at({ QStringLiteral("Summer"), QStringLiteral("beach.mov") }).isValid());
        } else if (name == QLatin1String("bind a key")) {
            select({ QStringLiteral("G") });
            QTest::mouseClick(window()->mMenuPanel->mRC1Button, Qt::LeftButton, {},
                QPoint(6, window()->mMenuPanel->mRC1Button->height() / 2));
        }
    }

private slots:
    // An empty group Summer, a group G holding beach.mov, and trip.mov:
    // not in sorted order.
    void init()
    {
        // Each test gets a new temporary folder, and the two movies are copies of different tiny
        // clips.
        mProject = std::make_unique<QTemporaryDir>();
        mTrip = mProject->filePath(QStringLiteral("trip.mov"));
        mBeach = mProject->filePath(QStringLiteral("beach.mov"));
        QVERIFY(QFile::copy(Fixtures::tinyClip(QStringLiteral("2")), mTrip));
        QVERIFY(QFile::copy(Fixtures::tinyClip(QStringLiteral("3")), mBeach));
        // A root group R holding Summer (empty), G (holding beach.mov) and trip.mov, in an order
        // that Sort changes.
        const QVariantMap tree { { "Group", "R" },
            { "Entries",
                QVariantList { QVariantMap { { "Group", "Summer" }, { "Entries", QVariantList() } },
                    QVariantMap { { "Group", "G" }, { "Entries", QVariantList { mBeach } } }, mTrip } } };
        const QString treeFile = mProject->filePath(QString::fromLatin1(MediaTree::kTreeFileName));
        QVERIFY(TreeFile::write(treeFile, SimpleTreeNode::treeFromDictionary(tree).get()));
        mApp = std::make_unique<KestrinApp>();
        mApp->settings->setProjectFolder(mProject->path());
        mApp->mediaTree->loadFromFile(treeFile);
        mApp->menus->setupMenus(mProject->path());
        window()->show();
        QApplication::setActiveWindow(window());
        QTRY_COMPARE(QApplication::activeWindow(), window());
        // Every group starts open; undoKeepsTheOpenGroupsOpen relies on this.
        view()->expandAll();
    }

    void cleanup()
    {
        mApp.reset();
        mProject.reset();
    }

    void theEditMenuHasTheStandardCommands()
    {
        const QList<QAction *> actions = window()->mEditMenu->actions();
        for (QAction *action : { window()->mUndoAction, window()->mRedoAction, window()->mCutAction,
                 window()->mCopyAction, window()->mPasteAction, window()->mDeleteAction })
            QVERIFY2(actions.contains(action), qPrintable(action->text()));
        QCOMPARE(window()->mUndoAction->shortcut(), QKeySequence(QKeySequence::Undo));
        QCOMPARE(window()->mRedoAction->shortcut(), QKeySequence(QKeySequence::Redo));
        QCOMPARE(window()->mCutAction->shortcut(), QKeySequence(QKeySequence::Cut));
        QCOMPARE(window()->mCopyAction->shortcut(), QKeySequence(QKeySequence::Copy));
        QCOMPARE(window()->mPasteAction->shortcut(), QKeySequence(QKeySequence::Paste));
        // Undo starts disabled because nothing has been edited yet.
        QVERIFY(!window()->mUndoAction->isEnabled());
    }

    void everyEditIsUndoneAndRedone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("undoText");
        QTest::newRow("new group") << "new group" << "Undo New Group";
        QTest::newRow("delete a group of movies") << "delete a group" << "Undo Delete";
        QTest::newRow("rename") << "rename" << "Undo Rename";
        QTest::newRow("sort") << "sort" << "Undo Sort";
        QTest::newRow("add movies") << "add movies" << "Undo Add Movies";
        QTest::newRow("move by dragging") << "move by dragging" << "Undo Move";
        QTest::newRow("cut") << "cut" << "Undo Cut";
        QTest::newRow("copy and paste") << "paste" << "Undo Add Movies";
        QTest::newRow("bind a key") << "bind a key" << "Undo Bind Key 1";
    }

    void everyEditIsUndoneAndRedone()
    {
        QFETCH(QString, name);
        QFETCH(QString, undoText);
        makeMenu();
        const QVariantList before = state();
        edit(name);
        const QVariantList after = state();
        // An edit that changed nothing would make the undo and redo comparisons below prove
        // nothing.
        QVERIFY(after != before);
        // The '&' of a mnemonic is removed before comparing, so "&Undo Sort" reads as "Undo Sort".
        QCOMPARE(window()->mUndoAction->text().remove(QLatin1Char('&')), undoText);

        // The keys are sent to the tree view first, then the Undo action is triggered directly,
        // covering both routes to the same command.
        QTest::keySequence(view(), QKeySequence::Undo);
        QCOMPARE(state(), before);
        QVERIFY(window()->mRedoAction->isEnabled());
        QTest::keySequence(view(), QKeySequence::Redo);
        QCOMPARE(state(), after);
        window()->mUndoAction->trigger();
        QCOMPARE(state(), before);
        // A tree put back is not the disc image's.
        if (before.first() != after.first())
            QVERIFY(QFile::exists(mProject->filePath(QString::fromLatin1(MediaTree::kInvalidImagesFileName))));
    }

    // Undo puts the tree back as it was shown, its open groups open.
    void undoKeepsTheOpenGroupsOpen()
    {
        // Relies on init's expandAll.
        QVERIFY(view()->isExpanded(at({ QStringLiteral("G") })));
        select({ QStringLiteral("trip.mov") });
        window()->mDeleteAction->trigger();
        window()->mUndoAction->trigger();
        QVERIFY(at({ QStringLiteral("trip.mov") }).isValid());
        QVERIFY(view()->isExpanded(at({ QStringLiteral("G") })));
    }

    // A new project starts with nothing to undo.
    void anotherProjectHasNothingToUndo()
    {
        select({ QStringLiteral("trip.mov") });
        window()->mDeleteAction->trigger();
        QVERIFY(window()->mUndoAction->isEnabled());
        // Emitting projectOpened for the current folder stands for opening a project; the undo
        // history must be emptied.
        emit mApp->controller->projectOpened(mProject->path(), false, false);
        QVERIFY(!window()->mUndoAction->isEnabled());
    }
};

QTEST_MAIN(TestTreeUndo)
#include "tst_treeundo.moc"
