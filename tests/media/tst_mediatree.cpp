/*
 * Exercises MediaTree's tree queries, path building, disc-image invalidation and background length
 * count. Each test builds a tree from a nested dictionary of groups and media paths with the
 * helpers below, calls the tree's methods and checks the results or the signals captured by
 * QSignalSpy. The counting tests follow a set order: updateSizeInUI starts a worker, the test
 * waits up to a minute for sizeCounted, and only then reads the totals. Later calls that find
 * every length already measured report at once, without a worker.
 */
#include "common/Fixtures.h"
#include "media/MediaTree.h"
#include "media/SimpleNodeData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the dictionary shape that SimpleTreeNode::treeFromDictionary reads. In these tests a
// string entry becomes a media item and a map entry becomes a nested group.
QVariantMap group(const QString &name, const QVariantList &entries)
{
    return { { QStringLiteral("Group"), name }, { QStringLiteral("Entries"), entries } };
}

// A media tree holding the tree of `dictionary`.
std::unique_ptr<MediaTree> mediaTree(const QVariantMap &dictionary)
{
    // A fresh MediaTree starts with its own root. That root is emptied, given the built root's
    // name, and then receives the built root's children, so the tree object and its root stay the
    // ones the MediaTree made.
    auto tree = std::make_unique<MediaTree>();
    TreeNode *root = tree->treeData();
    // Always takes the first child while any remain, so the loop ends with an empty root whatever
    // it held.
    while (root->numberOfChildren() > 0)
        root->removeChild(root->firstChild());
    auto built = SimpleTreeNode::treeFromDictionary(dictionary);
    SimpleTreeNode::dataOf(root)->setName(SimpleTreeNode::nameOf(built.get()));
    // removeChild returns the detached child, which insertChild takes. Appending at
    // numberOfChildren keeps the dictionary's order.
    while (built->numberOfChildren() > 0)
        root->insertChild(built->removeChild(built->firstChild()), root->numberOfChildren());
    return tree;
}

// Keeps the nodes' order, so a comparison checks order as well as membership.
QStringList names(const QList<TreeNode *> &nodes)
{
    QStringList list;
    for (const TreeNode *node : nodes)
        list << SimpleTreeNode::nameOf(node);
    return list;
}

// Creates or truncates the file. It is true only if opening worked and every byte was written; the
// empty default gives an empty file.
bool touch(const QString &path, const QByteArray &bytes = {})
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestMediaTree : public QObject
{
    Q_OBJECT

private slots:
    // Tree: R{/A, G{/B, H{/C}, /D}, /E, K{}}. Files come out in pre-order and groups include the
    // starting node and the empty K.
    void queriesWalkDepthFirstInTreeOrder()
    {
        auto tree
            = mediaTree(group("R", { "/A", group("G", { "/B", group("H", { "/C" }), "/D" }), "/E", group("K", {}) }));
        // The list starts non-empty to show that the query appends and leaves earlier entries in
        // place.
        QStringList files { "/before" };
        tree->getMediaFiles(nullptr, files);
        QCOMPARE(files, (QStringList { "/before", "/A", "/B", "/C", "/D", "/E" }));
        QList<TreeNode *> groups;
        tree->getMediaNodes(nullptr, groups);
        QCOMPARE(names(groups), (QStringList { "R", "G", "H", "K" }));

        // Index 1 is G, because the leaf /A sits at index 0.
        TreeNode *g = tree->treeData()->childAtIndex(1);
        files.clear();
        tree->getMediaFiles(g, files);
        QCOMPARE(files, (QStringList { "/B", "/C", "/D" }));
        groups.clear();
        tree->getMediaNodes(g, groups);
        QCOMPARE(names(groups), (QStringList { "G", "H" }));

        // Starting at a leaf yields that leaf's own path and no groups.
        TreeNode *item = tree->treeData()->firstChild();
        files.clear();
        groups.clear();
        tree->getMediaFiles(item, files);
        tree->getMediaNodes(item, groups);
        QCOMPARE(files, (QStringList { "/A" }));
        QVERIFY(groups.isEmpty());
    }

    void queriesOfOddTrees()
    {
        // The same path twice and a path that does not exist are both listed, so the file query
        // does not check the disk or drop duplicates.
        auto tree = mediaTree(group("R", { "/m/a.mov", group("G", { "/m/a.mov" }), "/gone/b.mov" }));
        QStringList files;
        tree->getMediaFiles(nullptr, files);
        QCOMPARE(files, (QStringList { "/m/a.mov", "/m/a.mov", "/gone/b.mov" }));

        auto itemsOnly = mediaTree(group("R", { "/a", "/b" }));
        QList<TreeNode *> groups;
        itemsOnly->getMediaNodes(nullptr, groups);
        // With no subgroups, the group list holds only the root node itself.
        QCOMPARE(groups, QList<TreeNode *> { itemsOnly->treeData() });
    }

    // fullPathToNode joins names from the root down. A "/" is inserted only between names that
    // lack one, so R + /M/a.mov gives R/M/a.mov and R, G, H give R/G/H. Empty names add nothing.
    void fullPaths_data()
    {
        QTest::addColumn<QVariantMap>("dictionary");
        QTest::addColumn<QList<int>>("place");
        QTest::addColumn<QString>("fullPath");
        // An empty place leaves the node at the root, whose path is just its name.
        QTest::newRow("root") << group("R", {}) << QList<int>() << "R";
        QTest::newRow("item under the root") << group("R", { "/M/a.mov" }) << QList<int> { 0 } << "R/M/a.mov";
        QTest::newRow("item in a group") << group("R", { group("G", { "/M/a.mov" }) }) << QList<int> { 0, 0 }
                                         << "R/G/M/a.mov";
        // A folder group's name and its item's full path are both kept whole; no shared prefix is
        // trimmed.
        QTest::newRow("group of a folder") << group("R", { group("/Users/ann/Trips", { "/Users/ann/Trips/a.mov" }) })
                                           << QList<int> { 0, 0 } << "R/Users/ann/Trips/Users/ann/Trips/a.mov";
        QTest::newRow("plain names") << group("R", { group("G", { group("H", {}) }) }) << QList<int> { 0, 0 }
                                     << "R/G/H";
        QTest::newRow("root without a name") << group("", { "/M/a.mov" }) << QList<int> { 0 } << "/M/a.mov";
        // The trailing slash of R/ meets the item's leading slash, and only one is kept.
        QTest::newRow("root ending in a slash") << group("R/", { "/M/a.mov", "b" }) << QList<int> { 0 } << "R/M/a.mov";
        QTest::newRow("group without a name")
            << group("R", { group("", { "/M/a.mov" }) }) << QList<int> { 0, 0 } << "R/M/a.mov";
    }

    void fullPaths()
    {
        QFETCH(QVariantMap, dictionary);
        QFETCH(QList<int>, place);
        QFETCH(QString, fullPath);
        auto tree = mediaTree(dictionary);
        const TreeNode *node = tree->treeData();
        // Each number is a child index one level deeper, starting from the root.
        for (int index : place)
            node = node->childAtIndex(index);
        QCOMPARE(MediaTree::fullPathToNode(node), fullPath);
    }

    // Only what the image builder made goes: the TOC and its track files in
    // the project folder, a set's later discs' too, never a person's own
    // *.img or *.toc anywhere.
    void invalidatingImagesDeletesOnlyKestrinsImage()
    {
        QTemporaryDir project;
        QTemporaryDir elsewhere;
        const QDir folder(project.path());
        // A folder named like an image, holding a file, must survive together with its contents.
        QVERIFY(folder.mkpath("sub/deeper") && folder.mkpath("disc.img"));
        // Deleted: numbered and pregap tracks, the TOC, and the same forms for discs from 2
        // upward, two-digit disc numbers included.
        const QStringList made { "Kestrin_01.img", "Kestrin_02_pregap.img", "Kestrin_12.img", "Kestrin.toc",
            "Kestrin-disc2.toc", "Kestrin-disc2_01.img", "Kestrin-disc2_02_pregap.img", "Kestrin-disc12_03.img" };
        // Kept: anything in a subfolder, other case, extra suffix, missing number, disc 0 or 1, a
        // "discs" spelling, or another base name.
        const QStringList kept { "sub/deeper/old.img", "sub/Kestrin_01.img", ".hidden.img", "holiday.img",
            "Kestrin_x.img", "Kestrin_01.img.bak", "UPPER.IMG", "Mixed.Img", "notes.img.txt", "imgfile",
            "disc.img/inside.mpg", "Kestrin-disc.toc", "Kestrin-disc0_01.img", "Kestrin-discs2.toc", "other.toc",
            "Kestrin-disc2.toc.bak", "Kestrin-disc2_x.img", "sub/Kestrin-disc2.toc", "Kestrin-disc1.toc",
            "Kestrin-disc1_01.img" };
        for (const QString &name : made + kept)
            QVERIFY(touch(folder.filePath(name)));
        // The marker starts with content so the check at the end shows invalidateImages leaves it
        // empty rather than keeping the old bytes.
        QVERIFY(touch(folder.filePath("Kestrin.invalidimages"), "stale content"));
        QVERIFY(touch(QDir(elsewhere.path()).filePath("outside.img")));
        // A link to another temporary folder that holds an .img file. Its survival shows the
        // deletion does not reach through the link.
        QVERIFY(QFile::link(elsewhere.path(), folder.filePath("linked")));

        MediaTree tree;
        tree.invalidateImages(project.path());

        for (const QString &name : made)
            QVERIFY2(!QFile::exists(folder.filePath(name)), qPrintable(name));
        for (const QString &name : kept)
            QVERIFY2(QFile::exists(folder.filePath(name)), qPrintable(name));
        QVERIFY(QFile::exists(QDir(elsewhere.path()).filePath("outside.img")));
        const QString marker = folder.filePath("Kestrin.invalidimages");
        QVERIFY(QFile::exists(marker));
        QCOMPARE(QFileInfo(marker).size(), 0);

        tree.validateImages(project.path());
        QVERIFY(!QFile::exists(marker));
        // A second call with no marker present still leaves none and does not fail.
        tree.validateImages(project.path());
        QVERIFY(!QFile::exists(marker));
    }

    // Tree R{clip, G{gone, clip, "New Leaf"}, notes.mov, folder}. The two missing items are the
    // deleted path and "New Leaf". Each copy of the 59.9 s clip counts as 59 whole seconds, giving
    // 118, not a rounded 119.8. The text file and the folder add no seconds.
    void totalsCountWholeSecondsAndMissingItems()
    {
        const QString clip = Fixtures::tinyClip(QStringLiteral("59.9"));
        QVERIFY(!clip.isEmpty());
        QTemporaryDir folder;
        const QString gone = folder.filePath("deleted.mov");
        const QString notAMovie = folder.filePath("notes.mov");
        QVERIFY(touch(notAMovie, "not a movie at all"));
        auto tree = mediaTree(group("R", { clip, group("G", { gone, clip, "New Leaf" }), notAMovie, folder.path() }));
        QSignalSpy minutes(tree.get(), &MediaTree::usedMinutesChanged);
        QSignalSpy missing(tree.get(), &MediaTree::missingItemsChanged);
        QSignalSpy colour(tree.get(), &MediaTree::missingItemsColorChanged);

        QSignalSpy counted(tree.get(), &MediaTree::sizeCounted);
        tree->updateSizeInUI();
        // Missing items at once; the movies are opened on a worker, not by
        // the call, and the minutes follow when it is done.
        QCOMPARE(tree->missingItems(), 2);
        QCOMPARE(tree->secondsUsed(), 0);
        QVERIFY(tree->isCounting());
        QCOMPARE(counted.size(), 0);
        // The first minutes signal is sent by the call itself, carrying 0 before anything is
        // measured.
        QCOMPARE(minutes.first().at(0).toDouble(), 0.0);
        QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 1, 60000);
        QCOMPARE(tree->secondsUsed(), 118);
        // Minutes are the whole seconds divided by 60, with no rounding to whole minutes.
        QCOMPARE(tree->minutesUsed(), 118 / 60.0);
        QCOMPARE(tree->missingItems(), 2);
        // Red marks a count of missing items above zero.
        QCOMPARE(tree->missingItemsColor(), QColor(Qt::red));
        QCOMPARE(colour.last().at(0).value<QColor>(), QColor(Qt::red));
        QCOMPARE(minutes.last().at(0).toDouble(), 118 / 60.0);
        QCOMPARE(missing.last().at(0).toInt(), 2);

        // An edit recounts at once, from what was measured.
        tree->treeData()->childAtIndex(1)->removeFromParent();
        tree->updateSizeInUI();
        QVERIFY(!tree->isCounting());
        QCOMPARE(counted.size(), 2);
        // Removing G leaves one clip (59 s) and no missing items, so the colour turns blue.
        QCOMPARE(tree->secondsUsed(), 59);
        QCOMPARE(tree->missingItems(), 0);
        QCOMPARE(colour.last().at(0).value<QColor>(), QColor(Qt::blue));
    }

    // The lengths are remembered by name, size and modification time: a
    // movie replaced by another of the same name, or only touched, is opened
    // again, on the worker.
    void aChangedMovieIsMeasuredAgain_data()
    {
        // Both rows replace the measured clip. Only the second keeps the same bytes, so a changed
        // modification time alone must trigger a new measurement.
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("another movie, another size") << Fixtures::tinyClip(QStringLiteral("2")) << qint64(2);
        QTest::newRow("the same bytes, a later time") << Fixtures::tinyClip(QStringLiteral("59.9")) << qint64(59);
    }

    void aChangedMovieIsMeasuredAgain()
    {
        QFETCH(QString, replacement);
        QFETCH(qint64, seconds);
        QTemporaryDir folder;
        const QString movie = folder.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(QFile::copy(Fixtures::tinyClip(QStringLiteral("59.9")), movie));
        // Gives the owner write permission, so the copy can later be removed and reopened for
        // writing.
        QFile(movie).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        auto tree = mediaTree(group("R", { movie }));
        QSignalSpy counted(tree.get(), &MediaTree::sizeCounted);
        tree->updateSizeInUI();
        QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 1, 60000);
        QCOMPARE(tree->secondsUsed(), 59);
        // Nothing changed, so the remembered length is used and sizeCounted comes without a
        // worker.
        tree->updateSizeInUI();
        QVERIFY(!tree->isCounting());
        QCOMPARE(counted.size(), 2);

        QVERIFY(QFile::remove(movie));
        QVERIFY(QFile::copy(replacement, movie));
        QFile changed(movie);
        QVERIFY(changed.open(QIODevice::ReadWrite));
        // Moves the time five seconds past the fresh copy's own, so it surely differs from the one
        // remembered.
        QVERIFY(changed.setFileTime(QFileInfo(movie).lastModified().addSecs(5), QFileDevice::FileModificationTime));
        changed.close();
        tree->updateSizeInUI();
        QVERIFY(tree->isCounting());
        // While the worker runs, secondsUsed reads 0 rather than the old total.
        QCOMPARE(tree->secondsUsed(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 3, 60000);
        QCOMPARE(tree->secondsUsed(), seconds);
    }

    // An edit while the worker still opens movies waits for it, and the
    // totals that follow count what the tree holds then.
    void anEditWhileCountingIsCountedWhenTheWorkerEnds()
    {
        const QString minute = Fixtures::tinyClip(QStringLiteral("60"));
        const QString twoSeconds = Fixtures::tinyClip(QStringLiteral("2"));
        QVERIFY(!minute.isEmpty() && !twoSeconds.isEmpty());
        auto tree = mediaTree(group("R", { minute }));
        QSignalSpy counted(tree.get(), &MediaTree::sizeCounted);
        tree->updateSizeInUI();
        QVERIFY(tree->isCounting());
        TreeNode *root = tree->treeData();
        // The two-second clip is inserted while the worker is still measuring the minute clip. The
        // expected 62 (60 + 2) shows the total that follows covers both.
        root->insertChild(TreeNode::treeNodeWithData(SimpleNodeData::leafDataWithName(twoSeconds)), 1);
        tree->updateSizeInUI();
        // Waits until a count has been reported and no worker is still running.
        QTRY_VERIFY_WITH_TIMEOUT(!counted.isEmpty() && !tree->isCounting(), 60000);
        QCOMPARE(tree->secondsUsed(), 62);
    }

    // Closing a project while its movies are still being opened neither
    // waits for all of them nor reaches a tree that is gone.
    void aTreeGoesWhileCounting()
    {
        const QString minute = Fixtures::tinyClip(QStringLiteral("60"));
        QTemporaryDir folder;
        QVariantList entries;
        // Fifty copies give the worker enough files that it is still busy when the tree is
        // destroyed.
        for (int copy = 0; copy < 50; ++copy) {
            const QString path = folder.filePath(QStringLiteral("clip%1.mp4").arg(copy));
            QVERIFY(QFile::copy(minute, path));
            entries << path;
        }
        auto tree = mediaTree(group("R", entries));
        tree->updateSizeInUI();
        QVERIFY(tree->isCounting());
        // Destroying the tree mid-count must neither block until every file is opened nor crash.
        tree.reset();
        // Lets any events the worker posted arrive after the tree is gone.
        QCoreApplication::processEvents();
    }
};

// No widgets are used, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestMediaTree)
#include "tst_mediatree.moc"
