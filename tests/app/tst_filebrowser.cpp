/*
 * Tests the file browser's model and its drags. The first test fills a temporary folder with
 * movies and other files. It walks the model from its single "/" row down to that folder and
 * checks the names listed, which rows have children, and what a drag of two rows carries. The
 * second test starts a whole application with a one-group tree and selects a copied clip in the
 * preview pane's browser. It then sends the enter, move and drop events of a real drag onto the
 * media tree view and onto the song table, checking what each gains. Both tests use the static
 * helpers indexFor and dragOnto.
 */
#include "app/FileBrowserModel.h"
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MyController.h"
#include "app/MyTableView.h"
#include "app/PreviewList.h"
#include "app/PreviewPane.h"
#include "common/Fixtures.h"
#include "media/MediaTree.h"
#include "media/SimpleTreeNode.h"
#include "media/TreeFile.h"
#include "media/ui/MP3OutlineView.h"
#include "media/ui/MyOutlineView.h"
#include "settings/SettingsModel.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class TestFileBrowser : public QObject
{
    Q_OBJECT

    static void touch(const QString &path)
    {
        // Opening for writing creates the file with no content, which is all the model's listing
        // needs.
        QFile file(path);
        // QVERIFY returns only from this helper on failure, so the failure is recorded but the
        // calling test carries on.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // The browser's row for `path`, opened down from "/".
    static QModelIndex indexFor(const QAbstractItemModel &model, const QString &path)
    {
        // The walk starts at the first top-level row, which the first test expects to be "/", so
        // an absolute path needs no component for its root.
        QModelIndex top = model.index(0, 0);
        // SkipEmptyParts drops the empty piece before the leading slash, so "/tmp/x/a.MOV" gives
        // the components tmp, x and a.MOV.
        for (const QString &component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            QModelIndex next;
            // This is a linear scan of the children by display text that stops at the first match,
            // so with duplicate names the lower row wins.
            for (int row = 0; row < model.rowCount(top) && !next.isValid(); ++row)
                if (model.index(row, 0, top).data().toString() == component)
                    next = model.index(row, 0, top);
            // A component with no matching child gives an invalid index, which the callers check
            // with QVERIFY.
            if (!next.isValid())
                return {};
            top = next;
        }
        // For a path with no components, this is the "/" row itself.
        return top;
    }

    // What a drag of the browser's selected rows carries, dropped on `view`
    // at `position` through the events a real drag sends.
    static bool dragOnto(QAbstractItemView *browser, QAbstractItemView *view, const QPoint &position)
    {
        // The model builds the data from the current selection, as a real drag would take it; the
        // unique_ptr keeps it alive while the events borrow the raw pointer.
        const std::unique_ptr<QMimeData> data(browser->model()->mimeData(browser->selectionModel()->selectedIndexes()));
        // The source's own drag actions are offered, so the target judges the same actions it
        // would see in a real drag.
        const Qt::DropActions actions = browser->model()->supportedDragActions();
        QDragEnterEvent enter(position, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(position, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        // A target that refuses the move would never get a drop in a real drag, so no drop is
        // sent.
        if (!move.isAccepted())
            return false;
        QDropEvent drop(position, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &drop);
        // True only when the target's drop handling accepted the event.
        return drop.isAccepted();
    }

private slots:
    void listsFoldersAndMoviesAndPassesTheFirstPath()
    {
        QTemporaryDir dir;
        // mkpath also makes Sub, so Sub gets a child row (Empty, besides c.mpg) while plain files
        // have none.
        QDir(dir.path()).mkpath(QStringLiteral("Sub/Empty"));
        // b.txt is the only top-level name missing from the expected list below, and the
        // upper-case extensions .MOV and .MTS are still listed.
        for (const char *name : { "a.MOV", "b.txt", "Sub/c.mpg", "d.mp4", "e.mkv", "f.MTS", "g.webm", "h.3gp" })
            touch(dir.filePath(QString::fromLatin1(name)));
        FileBrowserModel model;

        // The invisible top holds one item, "/"; walk down to the folder.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("/"));
        const QModelIndex top = indexFor(model, dir.path());
        QVERIFY(top.isValid());
        QVERIFY(model.hasChildren(top));
        QStringList names;
        for (int row = 0; row < model.rowCount(top); ++row)
            names << model.index(row, 0, top).data().toString();
        // Sorting makes the check independent of the model's row order; QStringList::sort is
        // case-sensitive by default, so "Sub" comes before "a.MOV".
        names.sort();
        QCOMPARE(names, QStringList({ "Sub", "a.MOV", "d.mp4", "e.mkv", "f.MTS", "g.webm", "h.3gp" }));

        const QModelIndex file = indexFor(model, dir.filePath(QStringLiteral("a.MOV")));
        const QModelIndex folder = indexFor(model, dir.filePath(QStringLiteral("Sub")));
        QVERIFY(!model.hasChildren(file));
        QVERIFY(model.hasChildren(folder));
        // The first child of Sub must name Sub as its parent, so index() and parent() agree one
        // level down.
        QCOMPARE(model.parent(model.index(0, 0, folder)), folder);

        // A file manager's kind of drag, and text; only the first item.
        std::unique_ptr<QMimeData> dragged(model.mimeData({ file, folder }));
        QCOMPARE(dragged->text(), dir.filePath(QStringLiteral("a.MOV")));
        QCOMPARE(dragged->urls(), QList<QUrl> { QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.MOV"))) });
    }

    // A movie dragged from the window's file browser lands on the media
    // tree and on the preview list, as the browser's tool tip promises.
    void aDraggedMovieLandsOnTheTreeAndThePreviewList()
    {
        QTemporaryDir project;
        // The browser lists a folder once, when it is first opened: the
        // movie's folder is one that no other test has opened.
        QTemporaryDir files(QDir::current().filePath(QStringLiteral("browser-XXXXXX")));
        const QString movie = files.filePath(QStringLiteral("holiday clip.mkv"));
        QVERIFY(QFile::copy(Fixtures::tinyClip(QStringLiteral("1")), movie));
        const QString treeFile = project.filePath(QString::fromLatin1(MediaTree::kTreeFileName));
        // This is a root group R holding one empty group G, so the root starts with one child and
        // the dropped movie must become its second.
        const QVariantMap tree { { "Group", "R" },
            { "Entries", QVariantList { QVariantMap { { "Group", "G" }, { "Entries", QVariantList() } } } } };
        QVERIFY(TreeFile::write(treeFile, SimpleTreeNode::treeFromDictionary(tree).get()));
        KestrinApp app;
        app.settings->setProjectFolder(project.path());
        app.mediaTree->loadFromFile(treeFile);
        app.window->show();
        // The drops are placed by viewport coordinates, so the window must be exposed and the tree
        // view laid out before its height is read.
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));

        PreviewPane *pane = app.window->mPreviewPane;
        pane->mListTabs->setCurrentWidget(pane->mFileBrowser);
        const QModelIndex row = indexFor(*pane->mFileBrowser->model(), movie);
        QVERIFY(row.isValid());
        pane->mFileBrowser->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect);

        MP3OutlineView *treeView = app.window->mMediaTreeView;
        // The point lies near the viewport's bottom, away from G's row; the checks below expect
        // the movie as the root's second child, after G, not inside it.
        QVERIFY(dragOnto(pane->mFileBrowser, treeView, QPoint(20, treeView->viewport()->height() - 5)));
        TreeNode *root = app.mediaTree->treeData();
        QCOMPARE(root->numberOfChildren(), 2);
        // The tree node is named by the movie's full path, not only its file name.
        QCOMPARE(SimpleTreeNode::nameOf(root->childAtIndex(1)), movie);
        QVERIFY(SimpleTreeNode::isLeafNode(root->childAtIndex(1)));

        // Switching to the first tab shows the song table, which is the second drag's target.
        pane->mListTabs->setCurrentIndex(0);
        QVERIFY(dragOnto(pane->mFileBrowser, pane->songTable, QPoint(20, 20)));
        QCOMPARE(app.controller->songs()->getSongs(), QStringList { movie });
        // The dropped movie is both the controller's only song and the table's selected one.
        QCOMPARE(pane->songTable->songSelected(), movie);
    }
};

QTEST_MAIN(TestFileBrowser)
#include "tst_filebrowser.moc"
