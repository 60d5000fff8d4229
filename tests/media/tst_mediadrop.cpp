/*
 * Drives drops into the media tree through its item model, MP3DataSource, and checks what lands in
 * the tree, on screen and in the saved tree file. Each test builds a Project: real files in one
 * temporary folder, and a tree file in another, written from a nested group dictionary. A
 * MediaTree is loaded from that file and shown through the data source in a tree view under Qt's
 * model checker. Drops go through canDropMimeData and dropMimeData, or arrive as drag events sent
 * to the view. Dropped folders start asynchronous searches in MediaDrop, which signals
 * searchesFinished once all of them have ended.
 */
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MyController.h"
#include "common/Fixtures.h"
#include "common/TestFiles.h"
#include "media/FolderSearch.h"
#include "media/MediaTree.h"
#include "media/MovieExtensions.h"
#include "media/SimpleNodeData.h"
#include "media/TreeFile.h"
#include "media/ui/AddMediaPanel.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "media/ui/MediaDrop.h"
#include "media/ui/SearchSheet.h"
#include "settings/SettingsModel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

using Place = QList<int>;

// Same dictionary shape as treeFromDictionary reads: a Group name and its Entries.
QVariantMap group(const QString &name, const QVariantList &entries)
{
    return { { QStringLiteral("Group"), name }, { QStringLiteral("Entries"), entries } };
}

// Names in the tests write the folder of the dropped files as "$".
QString expand(QString name, const QString &folder)
{
    // Only a leading "$" is replaced, so "$/a.mov" becomes the folder plus "/a.mov" and other
    // names pass through unchanged.
    return name.startsWith(QLatin1Char('$')) ? name.replace(0, 1, folder) : name;
}

QVariantMap expandTree(const QVariantMap &dictionary, const QString &folder)
{
    QVariantList entries;
    for (const QVariant &entry : dictionary.value(QStringLiteral("Entries")).toList()) {
        // A nested map is a subgroup and is expanded recursively; any other entry is read as a
        // path string.
        if (entry.typeId() == QMetaType::QVariantMap)
            entries << expandTree(entry.toMap(), folder);
        else
            entries << expand(entry.toString(), folder);
    }
    return group(expand(dictionary.value(QStringLiteral("Group")).toString(), folder), entries);
}

// The children of `node` as "name" for a media item and "name[children]"
// for a group, with the files' folder written as "$".
QString dump(const TreeNode *node, const QString &folder)
{
    QStringList parts;
    for (const TreeNode *child : node->children()) {
        QString name = SimpleTreeNode::nameOf(child);
        // Only a name that begins with the folder loses that prefix, so group names such as G stay
        // as they are. A group with no children prints as "G[]".
        if (name.startsWith(folder))
            name.replace(0, folder.size(), QStringLiteral("$"));
        parts << (SimpleTreeNode::isLeafNode(child) ? name : name + QLatin1Char('[') + dump(child, folder) + u']');
    }
    return parts.join(QLatin1Char(' '));
}

// A file to drop, named with "$" for `folder`: a movie (a copy of a short
// clip), another file, a folder ("…/") or a symbolic link ("link>target").
void makeFile(const QString &file, const QString &folder)
{
    // Splitting on '>' gives two parts only for a link entry. The parent folder is made first so
    // that nested names such as "$/F/Sub/b.avi" work.
    const QStringList link = file.split(QLatin1Char('>'));
    const QString path = expand(link.first(), folder);
    QDir().mkpath(QFileInfo(path).path());
    if (link.size() == 2)
        QFile::link(expand(link.last(), folder), path);
    else if (path.endsWith(QLatin1Char('/')))
        QDir().mkpath(path);
    else if (MovieExtensions::isMovieName(path))
        QFile::copy(Fixtures::tinyClip(QStringLiteral("1")), path);
    else if (QFile text(path); text.open(QIODevice::WriteOnly))
        text.write("not a movie\n");
}

// A project folder with its media tree in a tree view, watched by Qt's
// model checker, and a folder of real files to drop.
struct Project
{
    QTemporaryDir projectFolder;
    QTemporaryDir filesFolder;
    SettingsModel settings;
    MediaTree tree { &settings };
    MP3DataSource source { &tree, &settings };
    // Member order matters, because members are built in declaration order. Settings exist before
    // the tree, and the tree exists before the data source. The checker is attached before any
    // drop, so every model change is checked and its failures count as test failures.
    QAbstractItemModelTester tester { &source, QAbstractItemModelTester::FailureReportingMode::QtTest };
    MP3OutlineView view;

    explicit Project(const QVariantMap &dictionary, const QStringList &files = {})
    {
        for (const QString &file : files)
            makeFile(file, folder());
        // The settings learn the project folder before the tree file there is written and loaded.
        settings.setProjectFolder(projectFolder.path());
        TreeFile::write(treeFile(), SimpleTreeNode::treeFromDictionary(expandTree(dictionary, folder())).get());
        tree.loadFromFile(treeFile());
        // awakeFromNib ties the data source to the view. Expanding and showing the view gives real
        // row rectangles for drag events and lets expansion be checked after moves.
        source.awakeFromNib(&view);
        view.expandAll();
        view.resize(500, 400);
        view.show();
        // Drop positions taken from visualRect depend on the window being shown; a failure here is
        // only reported as a warning.
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the tree view was not shown");
    }

    MediaDrop &drop() { return *source.mediaDrop(); }
    QString folder() const { return filesFolder.path(); }
    QString treeFile() const { return projectFolder.filePath(QString::fromLatin1(MediaTree::kTreeFileName)); }
    bool imageInvalidated() const
    {
        // The invalid-images file appearing in the project folder is how a test sees that the disc
        // image was thrown away.
        return QFile::exists(projectFolder.filePath(QString::fromLatin1(MediaTree::kInvalidImagesFileName)));
    }
    QString shown() const { return dump(tree.treeData(), folder()); }
    // Reads the tree back from disk, so it shows what was saved, not what is in memory.
    QString saved() const { return dump(TreeFile::read(treeFile()).tree.get(), folder()); }

    TreeNode *node(const Place &place) const
    {
        // An empty Place stays at the root node; each index steps down to that child.
        TreeNode *node = tree.treeData();
        for (int index : place)
            node = node->childAtIndex(index);
        return node;
    }
    QModelIndex at(const Place &place) const { return source.indexForNode(node(place)); }

    std::unique_ptr<QMimeData> files(const QStringList &paths) const
    {
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(expand(path, folder()));
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }

    // A drag of those nodes as the view starts it.
    std::unique_ptr<QMimeData> dragOf(const QList<Place> &places)
    {
        QModelIndexList indexes;
        // Clearing first keeps an earlier selection out of this drag.
        view.selectionModel()->clearSelection();
        for (const Place &place : places) {
            // Both the row's index and its sibling in IsExpandableColumn are passed, as a view
            // hands over every selected column of a row. The rows are also selected so that
            // selectedNodes can be compared after the drop.
            indexes << at(place) << at(place).siblingAtColumn(MP3DataSource::IsExpandableColumn);
            view.selectionModel()->select(at(place), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        return std::unique_ptr<QMimeData>(source.mimeData(indexes));
    }

    QStringList selectedNames() const
    {
        QStringList names;
        for (const TreeNode *node : source.selectedNodes())
            names << SimpleTreeNode::nameOf(node).replace(folder(), QStringLiteral("$"));
        return names;
    }

    int visibleSheets() const
    {
        int sheets = 0;
        for (const SearchSheet *sheet : view.findChildren<SearchSheet *>())
            sheets += sheet->isVisible() ? 1 : 0;
        return sheets;
    }
};

const QStringList kFourGroups { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D") };

} // namespace

class TestMediaDrop : public QObject
{
    Q_OBJECT

private slots:
    // Every movie file the tests make is a copy of this clip, so the clip must be found before any
    // test runs.
    void initTestCase() { QVERIFY(!Fixtures::tinyClip(QStringLiteral("1")).isEmpty()); }

    void droppedFiles_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<Place>("into");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("missing");

        // Row 1 in group G puts the three files between its first and second child, in the order
        // dropped, and the last one dropped ends up selected.
        QTest::newRow("three movies between the first and second child")
            << QStringList { "$/a.mov", "$/b.MOV", "$/c.mp4" } << Place { 0 } << 1
            << "G[$/x.mov $/a.mov $/b.MOV $/c.mp4 $/y.avi]" << QStringList { "$/c.mp4" } << false << 0;
        // Row -1 on a group inserts at its top; row -1 on the empty Place appends at the end of
        // the top level.
        QTest::newRow("onto a group: at its top")
            << QStringList { "$/a.mov" } << Place { 0 } << -1 << "G[$/a.mov $/x.mov $/y.avi]"
            << QStringList { "$/a.mov" } << false << 0;
        QTest::newRow("below the last row: at the end of the top level")
            << QStringList { "$/a.mov" } << Place {} << -1 << "G[$/x.mov $/y.avi] $/a.mov" << QStringList { "$/a.mov" }
            << false << 0;
        // A file that is not a movie, coming first, refuses the whole drop: nothing is added and
        // refused fires once.
        QTest::newRow("a text file, then a movie: nothing") << QStringList { "$/notes.txt", "$/a.mov" } << Place { 0 }
                                                            << 0 << "G[$/x.mov $/y.avi]" << QStringList() << true << 0;
        // A file that is not a movie, coming after a movie, stops the list there: a.mov is added,
        // but b.MOV, which follows the text file, is not.
        QTest::newRow("a movie, then a text file: the movie")
            << QStringList { "$/a.mov", "$/notes.txt", "$/b.MOV" } << Place { 0 } << 0 << "G[$/a.mov $/x.mov $/y.avi]"
            << QStringList { "$/a.mov" } << true << 0;
        QTest::newRow("today's containers: a camcorder's .MTS and a .mkv")
            << QStringList { "$/d.MTS", "$/e.mkv" } << Place { 0 } << 0 << "G[$/d.MTS $/e.mkv $/x.mov $/y.avi]"
            << QStringList { "$/e.mkv" } << false << 0;
        // Dropping x.mov into the group that already holds it adds "x.mov 1". That name matches no
        // file, so missingItems becomes 1.
        QTest::newRow("the same movie twice: numbered, names no file")
            << QStringList { "$/x.mov" } << Place { 0 } << 2 << "G[$/x.mov $/y.avi $/x.mov 1]"
            << QStringList { "$/x.mov 1" } << false << 1;
    }

    // Files in list order at the drop's place, the last one selected, the
    // tree saved and the disc image thrown away; a file that is no movie
    // beeps and ends the list, and what came before it stays and is saved.
    void droppedFiles()
    {
        QFETCH(QStringList, paths);
        QFETCH(Place, into);
        QFETCH(int, row);
        QFETCH(QString, after);
        QFETCH(QStringList, selected);
        QFETCH(bool, refused);
        QFETCH(int, missing);
        Project project(group("R", { group("G", { "$/x.mov", "$/y.avi" }) }),
            { "$/x.mov", "$/y.avi", "$/a.mov", "$/b.MOV", "$/c.mp4", "$/d.MTS", "$/e.mkv", "$/notes.txt" });
        // A snapshot from before the drop: if the shown tree does not change, the file must still
        // hold the old tree and the image must be kept.
        const QString before = project.shown();
        QSignalSpy refusals(&project.source, &MP3DataSource::refused);

        const std::unique_ptr<QMimeData> data = project.files(paths);
        // canDropMimeData must agree before the drop, as a view asks it first.
        QVERIFY(project.source.canDropMimeData(data.get(), Qt::CopyAction, row, 0, project.at(into)));
        QVERIFY(project.source.dropMimeData(data.get(), Qt::CopyAction, row, 0, project.at(into)));

        QCOMPARE(project.shown(), after);
        QCOMPARE(project.selectedNames(), selected);
        QCOMPARE(refusals.count(), refused ? 1 : 0);
        const bool changed = after != before;
        QCOMPARE(project.saved(), changed ? after : before);
        QCOMPARE(project.imageInvalidated(), changed);
        QCOMPARE(project.tree.missingItems(), missing);
        // A drop of files alone must leave no search running.
        QVERIFY(!project.drop().isSearching());
    }

    void droppedFolders_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("after");

        // Folders without movies (Empty, Deeper) and the text file are left out. Sub comes before
        // a.mov because entries are ordered by code point, where every capital letter comes before
        // any small letter.
        QTest::newRow("a movie, an empty folder and a folder with a movie")
            << QStringList { "$/F/a.mov", "$/F/Empty/", "$/F/Sub/b.avi", "$/F/Sub/Deeper/", "$/F/notes.txt" }
            << QStringList { "$/F" } << "$/F[$/F/Sub[$/F/Sub/b.avi] $/F/a.mov]";
        // Code-point order gives B.mpg, then a.mov, then folder b. Folder b holds a movie only two
        // levels down, so b and c are kept, while empty is dropped.
        QTest::newRow("names in code-point order, movies deep down")
            << QStringList { "$/F/b/c/clip.MPEG", "$/F/b/empty/", "$/F/B.mpg", "$/F/a.mov" } << QStringList { "$/F" }
            << "$/F[$/F/B.mpg $/F/a.mov $/F/b[$/F/b/c[$/F/b/c/clip.MPEG]]]";
        // Twelve movie extensions in mixed case are found. The subtitle and the .tsv file are not,
        // so matching goes by the whole extension and not by a prefix such as ts.
        QTest::newRow("every kind of movie of today, in any case")
            << QStringList { "$/F/a.mkv", "$/F/b.webm", "$/F/c.M4V", "$/F/d.ts", "$/F/e.m2ts", "$/F/f.MTS", "$/F/g.vob",
                   "$/F/h.dv", "$/F/i.wmv", "$/F/j.flv", "$/F/k.3gp", "$/F/l.ogv", "$/F/m.srt", "$/F/n.tsv" }
            << QStringList { "$/F" }
            << "$/F[$/F/a.mkv $/F/b.webm $/F/c.M4V $/F/d.ts $/F/e.m2ts $/F/f.MTS $/F/g.vob $/F/h.dv $/F/i.wmv "
               "$/F/j.flv $/F/k.3gp $/F/l.ogv]";
        // Links back to F and to Sub itself must not make the search loop, and each movie appears
        // once.
        QTest::newRow("a cycle of symbolic links ends")
            << QStringList { "$/F/a.mov", "$/F/Sub/b.mov", "$/F/Sub/loop>$/F", "$/F/Sub/self>$/F/Sub" }
            << QStringList { "$/F" } << "$/F[$/F/Sub[$/F/Sub/b.mov] $/F/a.mov]";
        // A dropped folder stays as a group even when its search finds nothing, while an inner
        // folder without movies is left out.
        QTest::newRow("a folder without movies stays, empty")
            << QStringList { "$/F/notes.txt", "$/F/Sub/" } << QStringList { "$/F" } << "$/F[]";
        // The second drop of F becomes group "F 1", which names no folder, so its search finds
        // nothing.
        QTest::newRow("the same folder twice: the second is numbered and names no folder")
            << QStringList { "$/F/a.mov" } << QStringList { "$/F", "$/F" } << "$/F[$/F/a.mov] $/F 1[]";
        // Folders and a movie dropped together keep the drop order at the top level.
        QTest::newRow("two folders and a movie at once")
            << QStringList { "$/F/a.mov", "$/G/Sub/b.mp4", "$/c.avi" } << QStringList { "$/F", "$/c.avi", "$/G" }
            << "$/F[$/F/a.mov] $/c.avi $/G[$/G/Sub[$/G/Sub/b.mp4]]";
    }

    // Each dropped folder becomes a group that its search fills with the
    // folders that hold movies and the movies; one sheet for all searches;
    // the tree file holds the finds once the last search has ended.
    void droppedFolders()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, paths);
        QFETCH(QString, after);
        Project project(group("R", {}), files);
        QSignalSpy finished(&project.drop(), &MediaDrop::searchesFinished);

        const std::unique_ptr<QMimeData> data = project.files(paths);
        QVERIFY(project.source.dropMimeData(data.get(), Qt::CopyAction, -1, 0, QModelIndex()));
        // One sheet covers all the searches of the drop, and it is shown as soon as dropMimeData
        // returns.
        QCOMPARE(project.visibleSheets(), 1);

        // The searches run asynchronously. QTRY_COMPARE spins the event loop until
        // searchesFinished has come exactly once for all of them.
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!project.drop().isSearching());
        QCOMPARE(project.shown(), after);
        QCOMPARE(project.saved(), after);
        // The sheet closes after the finish signal, so the test waits for it to hide as well.
        QTRY_COMPARE(project.visibleSheets(), 0);
        QVERIFY(project.imageInvalidated());
    }

    // A name that is not UTF-8, dropped or found by a search, is left out
    // and told: held as text it would name no file.
    void namesThatAreNotUtf8AreLeftOutAndTold()
    {
        Project project(group("R", {}), { "$/F/good.mov" });
        // Raw bytes are used because the names below hold a byte that is not valid UTF-8, and such
        // a name would not survive a round trip through QString.
        const QByteArray folder = QFile::encodeName(project.folder());
        const QByteArray clip = TestFiles::read(Fixtures::tinyClip(QStringLiteral("1")));
        const QList<QByteArray> names { folder + "/F/caf\xE9.mov", folder + "/d\xE9j\xE0.mov" };
        // Removes the raw-named files even when a check below fails, so they do not outlive the
        // test.
        const auto removeRawNames = qScopeGuard([&names] {
            for (const QByteArray &name : names)
                TestFiles::removeRawName(name);
        });
        for (const QByteArray &name : names)
            QVERIFY(TestFiles::writeRawName(name, clip));
        QSignalSpy finished(&project.drop(), &MediaDrop::searchesFinished);

        auto data = std::make_unique<QMimeData>();
        // The first URL is built from the percent-encoded raw bytes because fromLocalFile takes a
        // QString. The second URL is folder F, whose search meets the other bad name.
        data->setUrls({ QUrl::fromEncoded("file://" + (folder + "/d\xE9j\xE0.mov").toPercentEncoding("/")),
            QUrl::fromLocalFile(project.folder() + QStringLiteral("/F")) });
        QVERIFY(project.source.dropMimeData(data.get(), Qt::CopyAction, -1, 0, QModelIndex()));
        QTRY_COMPARE(finished.count(), 1);

        QCOMPARE(project.shown(), QStringLiteral("$/F[$/F/good.mov]"));
        QCOMPARE(project.saved(), QStringLiteral("$/F[$/F/good.mov]"));
        QStringList told;
        for (const QMessageBox *sheet : project.view.findChildren<QMessageBox *>(QStringLiteral("mNamesNotUtf8Sheet")))
            told << sheet->informativeText();
        // One message for the dropped file and one for the file found by the search, each naming
        // the path with the bad byte written as an escape.
        QCOMPARE(told.size(), 2);
        QVERIFY2(told.join(u'\n').contains(project.folder() + QStringLiteral("/d\\xE9j\\xE0.mov is not valid UTF-8")),
            qPrintable(told.join(u'\n')));
        QVERIFY2(told.join(u'\n').contains(project.folder() + QStringLiteral("/F/caf\\xE9.mov is not valid UTF-8")),
            qPrintable(told.join(u'\n')));
    }

    void excludedFolders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("excluded");
        QTest::newRow("/private") << "/private" << true;
        QTest::newRow("/private/tmp/clips") << "/private/tmp/clips" << true;
        QTest::newRow("/Network/Servers/x") << "/Network/Servers/x" << true;
        QTest::newRow("/automount/x") << "/automount/x" << true;
        QTest::newRow("/proc/1") << "/proc/1" << true;
        // Exclusion goes by whole path components, so /privateer, /devices and a folder named
        // private further down are ordinary folders.
        QTest::newRow("/privateer") << "/privateer" << false;
        QTest::newRow("/devices") << "/devices" << false;
        QTest::newRow("/home/ann/private") << "/home/ann/private" << false;
    }

    // Whole path components: "/privateer" is an ordinary folder.
    void excludedFolders()
    {
        QFETCH(QString, path);
        QFETCH(bool, excluded);
        QCOMPARE(FolderSearch::isExcludedFolder(path), excluded);
    }

    // A real folder under /private, where this machine lets the test make one.
    void aFolderUnderPrivateGivesAnEmptyGroup()
    {
        // Remembers whether /private already existed so that the cleanup removes only what the
        // test made; the process id keeps runs of the test apart.
        const bool hadPrivate = QFileInfo::exists(QStringLiteral("/private"));
        const QString folder = QStringLiteral("/private/kestrin-test-%1").arg(QCoreApplication::applicationPid());
        // Where no folder can be made there, the test is skipped rather than failed.
        if (!QDir().mkpath(folder))
            QSKIP("no folder can be made under /private here");
        const auto removeFolder = qScopeGuard([&] {
            QDir(folder).removeRecursively();
            if (!hadPrivate)
                QDir().rmdir(QStringLiteral("/private"));
        });
        QVERIFY(QFile::copy(Fixtures::tinyClip(QStringLiteral("1")), folder + QStringLiteral("/a.mov")));
        Project project(group("R", {}));
        QSignalSpy finished(&project.drop(), &MediaDrop::searchesFinished);

        // dropPaths is called directly, without going through mime data.
        QVERIFY(project.drop().dropPaths({ folder }));
        QTRY_COMPARE(finished.count(), 1);
        // The group is still made and named by the full path, but the excluded folder is not
        // searched, so the group stays empty although a.mov is inside.
        QCOMPARE(project.shown(), folder + QStringLiteral("[]"));
        QTRY_COMPARE(project.visibleSheets(), 0);
    }

    void cancelKeepsWhatWasAdded_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::newRow("one folder") << QStringList { "$/X" };
        QTest::newRow("two folders, one Cancel") << QStringList { "$/X", "$/Y" };
    }

    // Cancel stops every search at the next folder it begins; the movies
    // found before stay in the tree and in its file.
    void cancelKeepsWhatWasAdded()
    {
        QFETCH(QStringList, folders);
        QStringList files;
        QStringList after;
        for (const QString &folder : folders) {
            // In code-point order the search meets a1.mov and a2.mov, then folder m, then n.mov.
            // Only the two before m are expected to stay.
            files << folder + "/a1.mov" << folder + "/a2.mov" << folder + "/m/c.mov" << folder + "/n.mov";
            after << folder + "[" + folder + "/a1.mov " + folder + "/a2.mov]";
        }
        Project project(group("R", {}), files);
        QSignalSpy finished(&project.drop(), &MediaDrop::searchesFinished);
        // Each search waits at its folder "m" until Cancel has been clicked.
        QSemaphore atM;
        QSemaphore cancelled;
        // For each search that starts, a handler on its progress watches for the step that names
        // folder m.
        connect(&project.drop(), &MediaDrop::searchStarted, this, [&](FolderSearch *search) {
            connect(
                search, &Job::progressChanged, search,
                [&](const JobProgress &progress) {
                    if (progress.subStep.endsWith(QStringLiteral("/m"))) {
                        atM.release();
                        cancelled.tryAcquire(1, 20000);
                    }
                },
                Qt::DirectConnection);
        });

        const std::unique_ptr<QMimeData> data = project.files(folders);
        QVERIFY(project.source.dropMimeData(data.get(), Qt::CopyAction, -1, 0, QModelIndex()));
        // Every search is now held at m before Cancel is clicked, so the cancel lands at a known
        // point.
        QTRY_COMPARE(atM.available(), folders.size());
        QCOMPARE(project.visibleSheets(), 1);
        SearchSheet *sheet = project.view.findChild<SearchSheet *>();
        QTest::mouseClick(sheet->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        // One permit per search lets each search continue past its wait; having been cancelled,
        // none of them adds c.mov or n.mov.
        cancelled.release(int(folders.size()));

        QTRY_COMPARE(finished.count(), 1);
        // The finds made before Cancel are both shown and saved.
        QCOMPARE(project.shown(), after.join(u' '));
        QCOMPARE(project.saved(), after.join(u' '));
        QTRY_COMPARE(project.visibleSheets(), 0);
    }

    void movingNodes_data()
    {
        QTest::addColumn<QVariantMap>("tree");
        QTest::addColumn<QList<Place>>("dragged");
        QTest::addColumn<Place>("into");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("paths");

        QVariantList four;
        for (const QString &name : kFourGroups)
            four << group(name, {});
        // Row 4 in G, which has four children, is its end, so A and B land after D and keep their
        // order.
        QTest::newRow("A and B after D") << group("R", { group("G", four) }) << QList<Place> { { 0, 0 }, { 0, 1 } }
                                         << Place { 0 } << 4 << "G[C[] D[] A[] B[]]"
                                         << QStringList { "R/G/A>R/G/A", "R/G/B>R/G/B" };
        // Picked D first, then C, the nodes still land and report in tree order, C before D.
        QTest::newRow("C and D to the top, picked in reverse")
            << group("R", { group("G", four) }) << QList<Place> { { 0, 3 }, { 0, 2 } } << Place { 0 } << 0
            << "G[C[] D[] A[] B[]]" << QStringList { "R/G/C>R/G/C", "R/G/D>R/G/D" };
        QTest::newRow("onto another group: at its top")
            << group("R", { group("G", { group("A", {}), group("B", {}) }), group("H", { "$/x.mov" }) })
            << QList<Place> { { 0, 0 } } << Place { 1 } << -1 << "G[B[]] H[A[] $/x.mov]"
            << QStringList { "R/G/A>R/H/A" };
        // Dragging A together with its own movie moves only A, the cover of the two, and one path
        // change is reported.
        QTest::newRow("a group with one of its own movies moves once")
            << group("R", { group("G", { group("A", { "$/x.mov" }) }), group("H", {}) })
            << QList<Place> { { 0, 0, 0 }, { 0, 0 } } << Place { 1 } << 0 << "G[] H[A[$/x.mov]]"
            << QStringList { "R/G/A>R/H/A" };
        // Reported paths are full paths with the files' folder replaced by "$".
        QTest::newRow("a movie to the top level")
            << group("R", { group("G", { "$/x.mov" }) }) << QList<Place> { { 0, 0 } } << Place {} << 1 << "G[] $/x.mov"
            << QStringList { "R/G$/x.mov>R$/x.mov" };
    }

    // The cover of the dragged nodes lands in tree order at the place the
    // drop named; every node of the cover reports its old and new full
    // path; the selection and the open groups stay; the tree is saved.
    void movingNodes()
    {
        QFETCH(QVariantMap, tree);
        QFETCH(QList<Place>, dragged);
        QFETCH(Place, into);
        QFETCH(int, row);
        QFETCH(QString, after);
        QFETCH(QStringList, paths);
        Project project(tree, { "$/x.mov" });
        const std::unique_ptr<QMimeData> data = project.dragOf(dragged);
        // The selection before the drop; afterwards it must hold the same nodes.
        const QList<TreeNode *> selected = project.source.selectedNodes();
        QSignalSpy moves(&project.source, &MP3DataSource::pathChanged);

        QVERIFY(project.source.canDropMimeData(data.get(), Qt::CopyAction, row, 0, project.at(into)));
        QVERIFY(project.source.dropMimeData(data.get(), Qt::CopyAction, row, 0, project.at(into)));

        QCOMPARE(project.shown(), after);
        QStringList reported;
        // Each pathChanged emission carries the old full path and then the new one.
        for (const QList<QVariant> &move : moves)
            reported << QString(move.at(0).toString() + '>' + move.at(1).toString()).replace(project.folder(), "$");
        QCOMPARE(reported, paths);
        QCOMPARE(project.source.selectedNodes(), selected);
        for (const TreeNode *node : selected)
            QVERIFY(SimpleTreeNode::isLeafNode(node) || project.view.isExpanded(project.source.indexForNode(node)));
        QCOMPARE(project.saved(), after);
        QVERIFY(project.imageInvalidated());
    }

    void nodesDraggedOutAreTextCopies()
    {
        QVariantList four;
        for (const QString &name : kFourGroups)
            four << group(name, {});
        Project project(group("R", four));
        const std::unique_ptr<QMimeData> data = project.dragOf({ { 2 }, { 0 } });
        // The text lists the dragged nodes in tree order, A before C, although C was picked first.
        QCOMPARE(data->text(), QString("(\n    {A},\n    {C}\n)"));
        // Only copying is offered to targets outside the view.
        QCOMPARE(project.source.supportedDragActions(), Qt::CopyAction);
        // Text alone adds nothing and leaves the tree file and the image be.
        QMimeData text;
        text.setText(data->text());
        // The drop returns true yet adds nothing from plain text.
        QVERIFY(project.source.dropMimeData(&text, Qt::CopyAction, 0, 0, QModelIndex()));
        QCOMPARE(project.shown(), QString("A[] B[] C[] D[]"));
        QVERIFY(!project.imageInvalidated());
    }

    void refusedMoves_data()
    {
        QTest::addColumn<Place>("dragged");
        QTest::addColumn<Place>("into");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("accepted");

        // R: G[A[Sub[]] $/x.mov] H[A[]] A[]
        QTest::newRow("a group onto itself") << Place { 0, 0 } << Place { 0, 0 } << -1 << false;
        // A group can go neither onto itself nor into its own subgroup, whether dropped onto that
        // subgroup or between its rows.
        QTest::newRow("a group onto its own subgroup") << Place { 0, 0 } << Place { 0, 0, 0 } << -1 << false;
        QTest::newRow("a group between the rows of its subgroup") << Place { 0, 0 } << Place { 0, 0, 0 } << 0 << false;
        // A movie's row takes no drop.
        QTest::newRow("onto a movie") << Place { 1, 0 } << Place { 0, 1 } << -1 << false;
        // H and the top level each already hold a group named A, so a second A cannot be placed in
        // either.
        QTest::newRow("into a group holding its name") << Place { 0, 0 } << Place { 1 } << 0 << false;
        QTest::newRow("to the top level holding its name") << Place { 0, 0 } << Place {} << 0 << false;
        // Row 2 in its own group G is accepted, because the A already there is the dragged node
        // itself.
        QTest::newRow("within its own group") << Place { 0, 0 } << Place { 0 } << 2 << true;
        QTest::newRow("between the rows of another group") << Place { 0, 1 } << Place { 1 } << 1 << true;
        QTest::newRow("onto another group") << Place { 0, 1 } << Place { 1 } << -1 << true;
    }

    // A refused move changes nothing, even when dropped regardless.
    void refusedMoves()
    {
        QFETCH(Place, dragged);
        QFETCH(Place, into);
        QFETCH(int, row);
        QFETCH(bool, accepted);
        Project project(group("R",
                            { group("G", { group("A", { group("Sub", {}) }), "$/x.mov" }),
                                group("H", { group("A", {}) }), group("A", {}) }),
            { "$/x.mov" });
        const QString before = project.shown();
        const std::unique_ptr<QMimeData> data = project.dragOf({ dragged });

        // Both calls get the same arguments. dropMimeData is called even for a refused drop, and
        // must then return false and change nothing.
        QCOMPARE(project.source.canDropMimeData(data.get(), Qt::CopyAction, row, 0, project.at(into)), accepted);
        QCOMPARE(project.source.dropMimeData(data.get(), Qt::CopyAction, row, 0, project.at(into)), accepted);
        QCOMPARE(project.shown() == before, !accepted);
        QCOMPARE(project.imageInvalidated(), accepted);
    }

    void dropEventsOnTheView_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("after");
        // Below the last row, the file is appended to the top level.
        QTest::newRow("below the last row") << "below"
                                            << "G[$/x.mov] $/y.mov $/a.mov";
        // On a group's row, the file goes to the top of that group.
        QTest::newRow("on a group's row") << "group"
                                          << "G[$/a.mov $/x.mov] $/y.mov";
        // Near the bottom edge of a movie's row, the file goes right after that movie in its
        // group.
        QTest::newRow("on a movie's row") << "movie"
                                          << "G[$/x.mov $/a.mov] $/y.mov";
    }

    // Files dragged from a file manager onto the view itself.
    void dropEventsOnTheView()
    {
        QFETCH(QString, where);
        QFETCH(QString, after);
        Project project(group("R", { group("G", { "$/x.mov" }), "$/y.mov" }), { "$/x.mov", "$/y.mov", "$/a.mov" });
        const QRect groupRow = project.view.visualRect(project.at({ 0 }));
        const QRect movieRow = project.view.visualRect(project.at({ 0, 0 }));
        // Five pixels above the viewport's bottom is below the last row. A group row's centre is
        // on the group. Two pixels above a movie row's bottom edge is the lower part of that row.
        const QPoint position = where == "below" ? QPoint(20, project.view.viewport()->height() - 5)
            : where == "group"                   ? groupRow.center()
                                                 : QPoint(movieRow.center().x(), movieRow.bottom() - 2);
        const std::unique_ptr<QMimeData> data = project.files({ "$/a.mov" });

        // Enter, move and drop are sent in that order to the viewport, as a real drag delivers
        // them, and each event must be accepted.
        QDragEnterEvent enter(position, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(project.view.viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(position, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(project.view.viewport(), &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(position, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(project.view.viewport(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(project.shown(), after);
    }

    // The add command of the window's Media menu adds the movies chosen at
    // the end of the top level; a folder chosen (typed, then Enter) is gone
    // into, as in every file panel, and adds nothing. Add Folder adds a
    // folder as a group that a search fills. Both open where they were
    // left last.
    void addCommandAddsTheChoices()
    {
        QTemporaryDir files;
        QTemporaryDir project;
        makeFile("$/a.mov", files.path());
        makeFile("$/F/b.mp4", files.path());
        const QString treeFile = project.filePath(QString::fromLatin1(MediaTree::kTreeFileName));
        // The whole application is built here instead of a Project, because the commands belong to
        // the main window.
        QVERIFY(TreeFile::write(treeFile, SimpleTreeNode::treeFromDictionary(group("R", { group("G", {}) })).get()));
        KestrinApp app;
        app.settings->setProjectFolder(project.path());
        app.mediaTree->loadFromFile(treeFile);
        app.window->show();
        // The MediaDrop behind the controller's data source runs the panels and the folder
        // searches.
        MediaDrop *drop = app.controller->dataSource()->mediaDrop();
        QSignalSpy finished(drop, &MediaDrop::searchesFinished);

        app.window->mAddMediaAction->trigger();
        AddMediaPanel *panel = drop->addPanel();
        QVERIFY(panel && panel->isVisible());
        // The panel's movie filter takes today's movies in either case.
        const QStringList patterns = panel->nameFilters().first().section(QLatin1Char('('), 1).chopped(1).split(u' ');
        const auto shown = [&patterns](const QString &name) {
            return std::any_of(patterns.cbegin(), patterns.cend(), [&name](const QString &pattern) {
                // wildcardToRegularExpression anchors the pattern to the whole name, so "mov"
                // alone matches nothing. The match is case-sensitive, so b.MP4 and g.OGV pass only
                // if the patterns cover capitals as well.
                return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
                    .match(name)
                    .hasMatch();
            });
        };
        for (const char *movie : { "a.mov", "b.MP4", "c.mkv", "d.MTS", "e.m2ts", "f.3gp", "g.OGV", "h.webm" })
            QVERIFY2(shown(QString::fromLatin1(movie)), movie);
        for (const char *other : { "notes.txt", "clip.srt", "mov" })
            QVERIFY2(!shown(QString::fromLatin1(other)), other);
        panel->setDirectory(files.path());
        panel->selectFile(QStringLiteral("F"));
        // Accepting with a folder selected goes into that folder and leaves the panel open, adding
        // nothing.
        static_cast<QDialog *>(panel)->accept();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->directory().absolutePath(), QDir(files.filePath(QStringLiteral("F"))).absolutePath());
        QCOMPARE(dump(app.mediaTree->treeData(), files.path()), QStringLiteral("G[]"));
        panel->setDirectory(files.path());
        panel->selectFile(QStringLiteral("a.mov"));
        static_cast<QDialog *>(panel)->accept();
        // Accepting a movie closes the panel, after which addPanel returns null; QTRY allows for a
        // close that comes later.
        QTRY_VERIFY(!drop->addPanel());
        QCOMPARE(dump(app.mediaTree->treeData(), files.path()), QStringLiteral("G[] $/a.mov"));

        app.window->mAddFolderAction->trigger();
        QFileDialog *folderPanel = drop->addFolderPanel();
        QVERIFY(folderPanel && folderPanel->isVisible());
        // The folder panel opens in the files folder, where the add panel was last left.
        QCOMPARE(folderPanel->directory().absolutePath(), QDir(files.path()).absolutePath());
        folderPanel->selectFile(files.filePath(QStringLiteral("F")));
        static_cast<QDialog *>(folderPanel)->accept();
        // The chosen folder becomes a group that a search fills, and the wait covers that search.
        QTRY_COMPARE(finished.count(), 1);
        const QString after = QStringLiteral("G[] $/a.mov $/F[$/F/b.mp4]");
        QCOMPARE(dump(app.mediaTree->treeData(), files.path()), after);
        QCOMPARE(dump(TreeFile::read(treeFile).tree.get(), files.path()), after);

        app.window->mAddMediaAction->trigger();
        QVERIFY(drop->addPanel());
        // Reopened, the add panel starts again in the files folder.
        QCOMPARE(drop->addPanel()->directory().absolutePath(), QDir(files.path()).absolutePath());
        drop->addPanel()->reject();
    }
};

QTEST_MAIN(TestMediaDrop)
#include "tst_mediadrop.moc"
