/*
 * Drives MP3DataSource, the item model over a MediaTree, together with MP3OutlineView, much as a
 * user would. Each test builds a Project: its tree is written as a tree file in a temporary
 * project folder and loaded, the source is given a shown view, and QAbstractItemModelTester checks
 * every model change. Tests then select rows, add, rename, delete, sort and reload. They check
 * names, places, icons, editors, emitted signals, and which files remain in the project folder.
 * Converted .mpg files and disc images there are made empty by touch before a deletion.
 */
#include "common/Fixtures.h"
#include "media/MediaTree.h"
#include "media/SimpleNodeData.h"
#include "media/TreeFile.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "settings/SettingsModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// String entries become media items and map entries nested groups when the tree is built from this
// dictionary.
QVariantMap group(const QString &name, const QVariantList &entries)
{
    return { { QStringLiteral("Group"), name }, { QStringLiteral("Entries"), entries } };
}

using Place = QList<int>;
using Paths = QList<QStringList>;

// A project folder, a media tree loaded from a tree file and the tree view
// showing it, with Qt's model checker watching every change.
struct Project
{
    // Members are initialised in declaration order. Settings therefore exist before the tree, the
    // tree before the source, and the source before the tester that watches it from its first
    // change.
    QTemporaryDir dir;
    SettingsModel settings;
    MediaTree tree { &settings };
    MP3DataSource source { &tree, &settings };
    QAbstractItemModelTester tester { &source, QAbstractItemModelTester::FailureReportingMode::QtTest };
    MP3OutlineView view;

    // The project folder is set before the tree file is written and loaded into it. The view is
    // shown and exposed so clicks, visual rectangles and editors work. A view that never appears
    // gives only a warning.
    explicit Project(const QVariantMap &dictionary)
    {
        settings.setProjectFolder(dir.path());
        const QString treeFile = path(QString::fromLatin1(MediaTree::kTreeFileName));
        TreeFile::write(treeFile, SimpleTreeNode::treeFromDictionary(dictionary).get());
        tree.loadFromFile(treeFile);
        source.awakeFromNib(&view);
        view.resize(500, 400);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the tree view was not shown");
    }

    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    // Each row is looked up in column 0 under the index built so far, and only the last index
    // moves to the asked column. An empty place gives the invalid root index.
    QModelIndex at(const Place &place, int column = MP3DataSource::NameColumn) const
    {
        QModelIndex index;
        for (int row : place)
            index = source.index(row, 0, index);
        return index.siblingAtColumn(column);
    }

    QString nameAt(const Place &place) const { return SimpleTreeNode::nameOf(source.nodeForIndex(at(place))); }

    // Clears first so no earlier selection remains. Whole rows are selected, in the order given.
    void select(const QList<Place> &places)
    {
        view.selectionModel()->clearSelection();
        for (const Place &place : places)
            view.selectionModel()->select(at(place), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Icons are compared by cache key; a copy of the same QIcon keeps its key, so equal keys mean
    // the source's own stock icon.
    qint64 iconAt(const Place &place) const
    {
        return source.data(at(place), Qt::DecorationRole).value<QIcon>().cacheKey();
    }
    // The key of the stock icon at a position, for comparison with iconAt.
    qint64 icon(int position) const { return source.randomIconImage(position).cacheKey(); }
};

// Creates an empty file; it is true only if opening for writing worked.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// A real movie in the test's folder.
QString copyOfMovie(const QString &folder, const QString &name)
{
    // Missing parent folders are made first. A failed copy gives only a warning, and the movie's
    // later use fails the test.
    const QString path = QDir(folder).filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    if (!QFile::copy(Fixtures::tinyClip(QStringLiteral("1")), path))
        qWarning("could not copy the fixture movie to %s", qPrintable(path));
    return path;
}

} // namespace

class TestMP3DataSource : public QObject
{
    Q_OBJECT

private slots:
    // Stops the whole run early if the one-second fixture clip cannot be had.
    void initTestCase() { QVERIFY(!Fixtures::tinyClip(QStringLiteral("1")).isEmpty()); }

    // Three distinct icons are expected at the first three positions, and none at position 3.
    void theThreeIconsAreKestrinsOwn()
    {
        Project project(group("R", {}));
        QVERIFY(!project.source.randomIconImage(MP3DataSource::MediaIcon).isNull());
        QVERIFY(!project.source.randomIconImage(MP3DataSource::OpenableGroupIcon).isNull());
        QVERIFY(!project.source.randomIconImage(MP3DataSource::MissingIcon).isNull());
        QVERIFY(project.icon(0) != project.icon(1) && project.icon(1) != project.icon(2));
        QVERIFY(project.source.randomIconImage(3).isNull());
    }

    // Column 1 carries a check box for groups only, checked by default. Column 2 names the node's
    // kind. The header answers each column's identifier under ColumnIdentifierRole.
    void columnsAnswerByNodeKind()
    {
        Project project(group("R", { "/gone/a.mov", group("G", {}) }));
        QCOMPARE(
            project.source.headerData(0, Qt::Horizontal, MP3DataSource::ColumnIdentifierRole), QVariant("NameColumn"));
        QCOMPARE(project.source.headerData(1, Qt::Horizontal, MP3DataSource::ColumnIdentifierRole),
            QVariant("IsExpandableColumn"));
        QCOMPARE(project.source.headerData(2, Qt::Horizontal, MP3DataSource::ColumnIdentifierRole),
            QVariant("NodeKindColumn"));
        const QModelIndex item = project.at({ 0 });
        const QModelIndex groupRow = project.at({ 1 });
        QCOMPARE(item.siblingAtColumn(2).data(), QVariant("Leaf"));
        QCOMPARE(groupRow.siblingAtColumn(2).data(), QVariant("Group"));
        QVERIFY(!item.siblingAtColumn(1).data(Qt::CheckStateRole).isValid());
        QCOMPARE(groupRow.siblingAtColumn(1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(!(project.source.flags(item.siblingAtColumn(1)) & Qt::ItemIsUserCheckable));
        QVERIFY(project.source.flags(groupRow.siblingAtColumn(1)) & Qt::ItemIsUserCheckable);
        // Every group shows an opening mark, even an empty one.
        QVERIFY(project.source.hasChildren(groupRow));
        QVERIFY(!project.source.hasChildren(item));
    }

    // Expected rules: with no selection the new node goes to the top of the root. After a selected
    // item it goes right after it; into a selected group it goes at its top. The name gets the
    // lowest free number among its new siblings.
    void newNodes_data()
    {
        QTest::addColumn<QVariantMap>("dictionary");
        QTest::addColumn<QList<Place>>("selection");
        QTest::addColumn<bool>("isGroup");
        QTest::addColumn<Place>("expectedPlace");
        QTest::addColumn<QString>("expectedName");

        // "New Folder" and "New Folder 1" are taken, and the media item in between does not
        // matter, so the new group is "New Folder 2".
        const QVariantMap numbered = group("R", { group("New Folder", {}), "/m/a.mov", group("New Folder 1", {}) });
        QTest::newRow("numbered at the top of the root")
            << numbered << QList<Place>() << true << Place { 0 } << "New Folder 2";
        QTest::newRow("right after a selected item")
            << group("R", { group("G", { "/m/0.mov", "/m/1.mov", "/m/2.mov", "/m/3.mov", "/m/4.mov" }) })
            << QList<Place> { { 0, 3 } } << true << Place { 0, 4 } << "New Folder";
        QTest::newRow("at the top of a selected group")
            << group("R", { "/m/a.mov", group("G", { "/m/b.mov" }) }) << QList<Place> { { 1 } } << true
            << Place { 1, 0 } << "New Folder";
        // Selected in the order {1}, {0}, yet the new group lands at {1}, right after the item at
        // {0}. The topmost selected row is therefore the anchor, not the first one clicked.
        QTest::newRow("the first selected node is the anchor")
            << group("R", { "/m/a.mov", group("G", {}) }) << QList<Place> { { 1 }, { 0 } } << true << Place { 1 }
            << "New Folder";
        // Names are compared regardless of kind, so groups named New Leaf and New Leaf 1 make a
        // new item "New Leaf 2".
        QTest::newRow("a group's name counts for a new item")
            << group("R", { group("New Leaf", {}), group("New Leaf 1", {}) }) << QList<Place>() << false << Place { 0 }
            << "New Leaf 2";
        // Only siblings count: the New Folder inside G leaves the name free at the root. The new
        // node goes after the selected item, at {2}.
        QTest::newRow("the same name in another group is no duplicate")
            << group("R", { group("G", { group("New Folder", {}) }), "/m/a.mov" }) << QList<Place> { { 1 } } << true
            << Place { 2 } << "New Folder";
    }

    void newNodes()
    {
        QFETCH(QVariantMap, dictionary);
        QFETCH(QList<Place>, selection);
        QFETCH(bool, isGroup);
        QFETCH(Place, expectedPlace);
        QFETCH(QString, expectedName);
        Project project(dictionary);
        // Every group is opened so the selected rows inside groups exist in the view.
        project.view.expandAll();
        project.select(selection);

        if (isGroup)
            project.source.addGroup();
        else
            project.source.addLeaf();

        const QModelIndex added = project.at(expectedPlace);
        QCOMPARE(project.nameAt(expectedPlace), expectedName);
        QCOMPARE(SimpleTreeNode::isLeafNode(project.source.nodeForIndex(added)), !isGroup);
        // After adding, the new node is the only selection.
        QCOMPARE(project.source.selectedNodes(), QList<TreeNode *> { project.source.nodeForIndex(added) });
        auto *editor = qobject_cast<QLineEdit *>(project.view.indexWidget(added));
        if (isGroup) {
            // Its name is open for typing, all of it selected.
            QVERIFY(editor);
            QCOMPARE(editor->text(), expectedName);
            QCOMPARE(editor->selectedText(), expectedName);
        } else {
            // A new item names no file: it is missing, and no name typed
            // would change that.
            QVERIFY(!editor);
            QCOMPARE(project.iconAt(expectedPlace), project.icon(MP3DataSource::MissingIcon));
        }
    }

    // A closed group opens to show the new node, named and ready for its
    // name; so does a group that was kept from opening, whose flag goes on.
    void aNewNodeInAClosedGroupOpensIt_data()
    {
        QTest::addColumn<bool>("mayOpen");
        QTest::newRow("closed group") << true;
        QTest::newRow("group kept from opening") << false;
    }

    void aNewNodeInAClosedGroupOpensIt()
    {
        // Whether or not the group's opening flag was on, adding into it must leave it open and
        // the flag checked.
        QFETCH(bool, mayOpen);
        Project project(group("R", { group("G", { "/m/a.mov" }) }));
        project.source.setData(
            project.at({ 0 }, MP3DataSource::IsExpandableColumn), mayOpen ? Qt::Checked : Qt::Unchecked,
            Qt::CheckStateRole);
        // Groups start closed after loading, so the expansion below is caused by addGroup.
        QVERIFY(!project.view.isExpanded(project.at({ 0 })));
        project.select({ { 0 } });
        project.source.addGroup();
        QCOMPARE(project.nameAt({ 0, 0 }), QString("New Folder"));
        QVERIFY(project.view.isExpanded(project.at({ 0 })));
        QCOMPARE(
            project.source.data(project.at({ 0 }, MP3DataSource::IsExpandableColumn), Qt::CheckStateRole).toInt(),
            int(Qt::Checked));
        TreeNode *added = project.source.nodeForIndex(project.at({ 0, 0 }));
        QCOMPARE(project.source.selectedNodes(), QList<TreeNode *> { added });
        auto *editor = qobject_cast<QLineEdit *>(project.view.indexWidget(project.at({ 0, 0 })));
        QVERIFY(editor);
        QCOMPARE(editor->selectedText(), QString("New Folder"));
    }

    // Clip and every number from 1 to kLastNameNumber are taken. numberName then ends on the last
    // number instead of searching further.
    void numberedNamesStopAtTheLastNumber()
    {
        QVariantList entries { group("Clip", {}) };
        for (int number = 1; number <= MP3DataSource::kLastNameNumber; ++number)
            entries.append(group(QStringLiteral("Clip %1").arg(number), {}));
        const std::unique_ptr<SimpleTreeNode> root = SimpleTreeNode::treeFromDictionary(group("R", entries));
        std::unique_ptr<TreeNode> node = TreeNode::treeNodeWithData(SimpleNodeData::groupDataWithName("Clip"));
        MP3DataSource::numberName(node.get(), root.get());
        QCOMPARE(SimpleTreeNode::nameOf(node.get()), QString("Clip 31999"));

        // Index 2 holds "Clip 2" (Clip, Clip 1, Clip 2, …). Freeing it makes 2 the lowest free
        // number, which is chosen.
        root->removeChild(root->childAtIndex(2));
        std::unique_ptr<TreeNode> second = TreeNode::treeNodeWithData(SimpleNodeData::groupDataWithName("Clip"));
        MP3DataSource::numberName(second.get(), root.get());
        QCOMPARE(SimpleTreeNode::nameOf(second.get()), QString("Clip 2"));
    }

    // Tree R{/m/a.mov, Trips{Sea}, Work, a folder group}. An accepted change of name emits
    // pathChanged with the old and new full paths. A refused one emits refused and keeps the name.
    void rename_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<Paths>("reported");

        QTest::newRow("a group") << Place { 1 } << "Holidays"
                                 << "Holidays" << false << Paths { { "R/Trips", "R/Holidays" } };
        QTest::newRow("a group inside a group") << Place { 1, 0 } << "Beach"
                                                << "Beach" << false << Paths { { "R/Trips/Sea", "R/Trips/Beach" } };
        QTest::newRow("to a sibling's name") << Place { 1 } << "Work"
                                             << "Trips" << true << Paths();
        // Sibling names are compared case-sensitively, so "work" beside "Work" is accepted.
        QTest::newRow("names differ by case") << Place { 1 } << "work"
                                              << "work" << false << Paths { { "R/Trips", "R/work" } };
        // Typing the unchanged name is neither refused nor reported.
        QTest::newRow("to its own name") << Place { 1 } << "Trips"
                                         << "Trips" << false << Paths();
        QTest::newRow("to nothing") << Place { 1 } << ""
                                    << "Trips" << true << Paths();
        // A media item is not editable: setData fails, nothing is emitted and its path stays.
        QTest::newRow("a media item") << Place { 0 } << "b.mov"
                                      << "/m/a.mov" << false << Paths();
        // The folder group is shown by its last part. Typing that same part back keeps the full
        // path as its name and reports nothing.
        QTest::newRow("a folder's group shown by its last part") << Place { 3 } << "Ski"
                                                                 << "/Users/ann/Ski" << false << Paths();
        QTest::newRow("a folder's group") << Place { 3 } << "Snow"
                                          << "Snow" << false << Paths { { "R/Users/ann/Ski", "R/Snow" } };
    }

    void rename()
    {
        QFETCH(Place, place);
        QFETCH(QString, typed);
        QFETCH(QString, expectedName);
        QFETCH(bool, refused);
        QFETCH(Paths, reported);
        Project project(group(
            "R", { "/m/a.mov", group("Trips", { group("Sea", {}) }), group("Work", {}), group("/Users/ann/Ski", {}) }));
        project.view.expandAll();
        QSignalSpy refusals(&project.source, &MP3DataSource::refused);
        QSignalSpy paths(&project.source, &MP3DataSource::pathChanged);

        // Typed into the row's editor, as a person renames.
        project.select({ place });
        // Editable rows go through the real editor and the Return key. Others must be refused by
        // setData directly.
        if (project.source.flags(project.at(place)) & Qt::ItemIsEditable) {
            project.view.edit(project.at(place));
            auto *editor = qobject_cast<QLineEdit *>(project.view.indexWidget(project.at(place)));
            QVERIFY(editor);
            editor->setText(typed);
            QTest::keyClick(editor, Qt::Key_Return);
            // Waits until the editor has closed and the edit is committed.
            QTRY_VERIFY(project.view.findChildren<QLineEdit *>().isEmpty());
        } else {
            QVERIFY(!project.source.setData(project.at(place), typed));
        }

        QCOMPARE(project.nameAt(place), expectedName);
        QCOMPARE(refusals.count(), refused ? 1 : 0);
        Paths seen;
        // Each emission carries the old and the new path as its two arguments.
        for (const QList<QVariant> &arguments : paths)
            seen.append({ arguments.at(0).toString(), arguments.at(1).toString() });
        QCOMPARE(seen, reported);
    }

    void deletingAGroupAndOneOfItsItems()
    {
        QTemporaryDir movies;
        const QString beach = copyOfMovie(movies.path(), "beach.mov");
        const QString city = copyOfMovie(movies.path(), "city.mov");
        const QString kept = copyOfMovie(movies.path(), "kept.mov");
        Project project(group("R", { kept, group("Trips", { beach, city }), "/gone/x.mov" }));
        project.view.expandAll();
        for (const char *name : { "Trips.mpg", "beach.mpg", "city.mpg", "kept.mpg", "Kestrin_01.img" })
            QVERIFY(touch(project.path(name)));
        QSignalSpy paths(&project.source, &MP3DataSource::pathChanged);
        QSignalSpy missing(&project.tree, &MediaTree::missingItemsChanged);

        // The item is selected before its group, yet the group is reported first. Its item's path
        // follows, built from the group's path and the item's absolute path.
        project.select({ { 1, 0 }, { 1 } });
        project.source.deleteSelections();

        QCOMPARE(paths.count(), 2);
        QCOMPARE(paths.at(0), (QList<QVariant> { "R/Trips", QString() }));
        // The new path is a null string, not just an empty one.
        QVERIFY(paths.at(0).at(1).toString().isNull());
        QCOMPARE(paths.at(1), (QList<QVariant> { "R/Trips" + beach, QString() }));
        // The converted files of the selected nodes go; the group's other
        // item keeps its own.
        QVERIFY(!QFile::exists(project.path("Trips.mpg")));
        QVERIFY(!QFile::exists(project.path("beach.mpg")));
        QVERIFY(QFile::exists(project.path("city.mpg")));
        QVERIFY(QFile::exists(project.path("kept.mpg")));
        // The disc image is out of date.
        QVERIFY(!QFile::exists(project.path("Kestrin_01.img")));
        QVERIFY(QFile::exists(project.path(MediaTree::kInvalidImagesFileName)));
        // The group went with all its children.
        QCOMPARE(project.source.rowCount(), 2);
        QCOMPARE(project.nameAt({ 0 }), kept);
        QCOMPARE(project.nameAt({ 1 }), QString("/gone/x.mov"));
        QVERIFY(project.source.selectedNodes().isEmpty());
        QVERIFY(!project.source.canDeleteSelections());
        // The totals were counted again.
        QVERIFY(!missing.isEmpty());
        QCOMPARE(project.tree.missingItems(), 1);
        // Lengths are measured on the worker, so the one second of the kept clip shows up only
        // later. The /gone path stays missing.
        QTRY_COMPARE(project.tree.secondsUsed(), 1);
    }

    void deletingNeverRemovesAMovieOfTheTree_data()
    {
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<bool>("sameNameElsewhere");
        // The movie is kept in the project folder under its own converted name.
        QTest::newRow("the movie itself") << "clip.mpg" << false;
        // Another movie of the same base: its converted name is that movie.
        QTest::newRow("a movie of the same base") << "clip.mov" << true;
    }

    void deletingNeverRemovesAMovieOfTheTree()
    {
        QFETCH(QString, deleted);
        QFETCH(bool, sameNameElsewhere);
        QTemporaryDir movies;
        Project project(group("R", {}));
        // The kept movie lives in the project folder under exactly the converted name that
        // deleting its node would remove.
        const QString kept = copyOfMovie(project.dir.path(), "clip.mpg");
        const QString other = copyOfMovie(movies.path(), "clip.mov");
        // The bytes are read before deleting, so the check afterwards also catches a truncated or
        // rewritten file.
        const QByteArray bytes = [&] {
            QFile file(kept);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(!bytes.isEmpty());
        const QVariantList entries = sameNameElsewhere ? QVariantList { other, kept } : QVariantList { kept };
        const QString treeFile = project.path(QString::fromLatin1(MediaTree::kTreeFileName));
        // The Project was built empty, so the tree file is rewritten and reloaded with the entries
        // for this row.
        QVERIFY(TreeFile::write(treeFile, SimpleTreeNode::treeFromDictionary(group("R", entries)).get()));
        QVERIFY(project.tree.loadFromFile(treeFile));
        QVERIFY(project.nameAt({ 0 }).endsWith(deleted));

        project.select({ { 0 } });
        project.source.deleteSelections();

        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        QVERIFY(QFile::exists(other));
    }

    void deletingWithoutAProjectTouchesNoFiles()
    {
        Project project(group("R", { "/m/trip.mov" }));
        // With no project folder and the current folder set to one holding a converted name and an
        // image, any deletion by relative path would land here. None may happen, and no marker may
        // be written, while the row still goes.
        project.settings.setProjectFolder(QString());
        QTemporaryDir current;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(current.path()));
        QVERIFY(touch("trip.mpg") && touch("old.img"));
        project.select({ { 0 } });
        project.source.deleteSelections();
        QVERIFY(QFile::exists("trip.mpg") && QFile::exists("old.img"));
        QVERIFY(!QFile::exists(MediaTree::kInvalidImagesFileName));
        // Restores the current folder before the temporary one is removed.
        QDir::setCurrent(before);
        QCOMPARE(project.source.rowCount(), 0);
    }

    void deleteIsPossibleOnlyWithASelection()
    {
        Project project(group("R", { "/m/a.mov", group("G", {}) }));
        QSignalSpy changes(&project.source, &MP3DataSource::canDeleteSelectionsChanged);
        QVERIFY(!project.source.canDeleteSelections());
        // A real click on the group's row makes deletion possible. Each change is announced with
        // the new value.
        QTest::mouseClick(
            project.view.viewport(), Qt::LeftButton, {}, project.view.visualRect(project.at({ 1 })).center());
        QVERIFY(project.source.canDeleteSelections());
        QCOMPARE(changes.last().first().toBool(), true);
        project.view.clearSelection();
        QVERIFY(!project.source.canDeleteSelections());
        QCOMPARE(changes.last().first().toBool(), false);
    }

    void switchingOffOpeningClosesAGroup()
    {
        Project project(group("R", { group("Trips", { "/m/a.mov" }) }));
        const QModelIndex trips = project.at({ 0 });
        project.view.expand(trips);
        QVERIFY(project.view.isExpanded(trips));
        QCOMPARE(project.iconAt({ 0 }), project.icon(MP3DataSource::OpenableGroupIcon));

        // Unchecking column 1 closes the group and keeps expand from opening it.
        QVERIFY(project.source.setData(trips.siblingAtColumn(1), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!project.view.isExpanded(trips));
        project.view.expand(trips);
        QVERIFY(!project.view.isExpanded(trips));
        // Its plain name names no folder: it is drawn as missing, by its name.
        QCOMPARE(project.iconAt({ 0 }), project.icon(MP3DataSource::MissingIcon));
        QCOMPARE(trips.data().toString(), QString("Trips"));

        // Checking the flag again lets the group open.
        QVERIFY(project.source.setData(trips.siblingAtColumn(1), Qt::Checked, Qt::CheckStateRole));
        project.view.expand(trips);
        QVERIFY(project.view.isExpanded(trips));
    }

    void aGroupOfAnExistingFolderThatMayNotOpen()
    {
        QTemporaryDir folder;
        Project project(group("R", { group(folder.path(), {}) }));
        const QModelIndex row = project.at({ 0 });
        // With opening off, a group named by an existing folder is drawn with the media icon and
        // labelled by the folder's last part.
        project.source.setData(row.siblingAtColumn(1), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(project.iconAt({ 0 }), project.icon(MP3DataSource::MediaIcon));
        QCOMPARE(row.data().toString(), QFileInfo(folder.path()).fileName());
    }

    void aDeletedMovieShowsAsMissing()
    {
        QTemporaryDir movies;
        const QString movie = copyOfMovie(movies.path(), "trip.mov");
        Project project(group("R", { movie }));
        const QModelIndex row = project.at({ 0 });
        // Rendering the view refreshes the node's icon from the disk, so each grab follows the
        // file's current state.
        project.view.grab();
        const SimpleNodeData *data = SimpleTreeNode::dataOf(project.source.nodeForIndex(row));
        QCOMPARE(data->iconRep().cacheKey(), project.icon(MP3DataSource::MediaIcon));
        QCOMPARE(row.data().toString(), QString("trip.mov"));
        QVERIFY(!row.data(Qt::ForegroundRole).isValid());

        const QString aside = movie + ".aside";
        QVERIFY(QFile::rename(movie, aside));
        project.view.grab();
        QCOMPARE(data->iconRep().cacheKey(), project.icon(MP3DataSource::MissingIcon));
        // While missing, the row shows the full path in red rather than the bare file name.
        QCOMPARE(row.data().toString(), movie);
        QCOMPARE(row.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

        QVERIFY(QFile::rename(aside, movie));
        project.view.grab();
        QCOMPARE(data->iconRep().cacheKey(), project.icon(MP3DataSource::MediaIcon));
        QCOMPARE(row.data().toString(), QString("trip.mov"));
    }

    void sortingKeepsTheSelectionAndOpenGroups()
    {
        // Sorting compares names by character code, case-sensitive, and groups sort by their names
        // too. That gives /m/B.mov, /m/a.mov, /m/b.mov, then G; inside G, /m/Y.mov comes before
        // /m/z.mov.
        Project project(group("R", { "/m/b.mov", group("G", { "/m/z.mov", "/m/Y.mov" }), "/m/B.mov", "/m/a.mov" }));
        project.view.expandAll();
        project.select({ { 1, 0 }, { 3 } });
        const QList<TreeNode *> selected = project.source.selectedNodes();
        project.source.sortData();
        QCOMPARE(project.nameAt({ 0 }), QString("/m/B.mov"));
        QCOMPARE(project.nameAt({ 1 }), QString("/m/a.mov"));
        QCOMPARE(project.nameAt({ 2 }), QString("/m/b.mov"));
        QCOMPARE(project.nameAt({ 3 }), QString("G"));
        QCOMPARE(project.nameAt({ 3, 0 }), QString("/m/Y.mov"));
        QVERIFY(project.view.isExpanded(project.at({ 3 })));
        // Selected nodes are listed in tree order. Before sorting that was z then a; afterwards a
        // comes first, at {1}, and z follows, at {3, 1}.
        QCOMPARE(project.source.selectedNodes(), (QList<TreeNode *> { selected.at(1), selected.at(0) }));
        QCOMPARE(project.source.selectedNodes().at(1), project.source.nodeForIndex(project.at({ 3, 1 })));
    }

    void clickingAMovieSelectsItForThePreview()
    {
        Project project(group("R", { "/m/a.mov", "/m/b.mov" }));
        QSignalSpy selected(&project.source, &MP3DataSource::mediaSelected);
        // With nothing selected, selectMedia emits nothing.
        project.source.selectMedia();
        QVERIFY(selected.isEmpty());
        QTest::mouseClick(
            project.view.viewport(), Qt::LeftButton, {}, project.view.visualRect(project.at({ 1 })).center());
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toString(), QString("/m/b.mov"));
    }

    void selectionHelpersPassOverHiddenRows()
    {
        Project project(group("R", { group("G", { "/m/a.mov" }), "/m/b.mov" }));
        TreeNode *g = project.source.nodeForIndex(project.at({ 0 }));
        TreeNode *a = g->childAtIndex(0);
        TreeNode *b = project.source.treeData()->childAtIndex(1);
        // Without extending, the selection is replaced. The item a, hidden inside the closed
        // group, is passed over, and the rest are listed in tree order.
        project.view.selectItems({ b, a, g }, false);
        QCOMPARE(project.view.allSelectedItems(), (QList<TreeNode *> { g, b }));
        project.view.expandAll();
        // Extending keeps g and b and adds a, now visible. selectedItem is the first in tree
        // order.
        project.view.selectItems({ a }, true);
        QCOMPARE(project.view.allSelectedItems(), (QList<TreeNode *> { g, a, b }));
        QCOMPARE(project.view.selectedItem(), g);
        project.view.selectItems({ a }, false);
        QCOMPARE(project.view.allSelectedItems(), QList<TreeNode *> { a });
        // Closing the group hides its selected row.
        project.view.collapse(project.at({ 0 }));
        QVERIFY(project.view.allSelectedItems().isEmpty());
    }

    void loadingAnotherTreeResetsTheView()
    {
        Project project(group("R", { "/m/a.mov" }));
        project.select({ { 0 } });
        QSignalSpy resets(&project.source, &QAbstractItemModel::modelReset);
        const QString other = project.path("other.tree");
        TreeFile::write(other, SimpleTreeNode::treeFromDictionary(group("S", { "/m/b.mov", "/m/c.mov" })).get());
        // Loading another file replaces the whole tree. A single model reset follows, and the old
        // selection is dropped.
        project.tree.loadFromFile(other);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(project.source.rowCount(), 2);
        QVERIFY(project.source.selectedNodes().isEmpty());
    }
};

// The view is a widget, so a full GUI application is needed.
QTEST_MAIN(TestMP3DataSource)
#include "tst_mp3datasource.moc"
