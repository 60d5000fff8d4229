/*
 * Tests how a media tree is written to and read back from its property-list file. A tree is saved
 * as nested dictionaries: each group has a "Group" name and an "Entries" list, and each media item
 * is a plain path string. Reads are checked for XML, binary and text encodings. On an unreadable
 * or partly readable file, loading fails and keeps whatever could be read, and the next save
 * copies the old bytes to a ".bad" file, or to the next free ".bad-N", before writing.
 */
#include "common/TestFiles.h"
#include "media/MediaTree.h"
#include "media/SimpleNodeData.h"
#include "media/TreeFile.h"
#include "platform/plist/PropertyList.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <plist/plist.h>

namespace {

// Builds one group in the shape the tree file uses, so expected results can be written the same
// way the file stores them.
QVariantMap group(const QString &name, const QVariantList &entries)
{
    return { { QStringLiteral("Group"), name }, { QStringLiteral("Entries"), entries } };
}

// Re-encodes an XML property list in binary form through libplist, giving the binary case the same
// content as the XML one.
QByteArray binaryForm(const QByteArray &xml)
{
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // The bytes are copied into the QByteArray before the buffer from plist_to_bin is freed, and
    // the parsed tree is freed after that.
    QByteArray binary(bytes, qsizetype(length));
    free(bytes);
    plist_free(root);
    return binary;
}

// One group per level, `perLevel` media items in each.
QVariantMap deepDictionary(int depth, int perLevel)
{
    // Built from the deepest level upward, so each group can take the one built before it as its
    // last entry. With depth 2 and perLevel 1, "Level 1" holds only its clip, and "Level 0" holds
    // its clip and then "Level 1".
    QVariantMap dictionary;
    for (int level = depth - 1; level >= 0; --level) {
        QVariantList entries;
        for (int item = 0; item < perLevel; ++item)
            entries << QStringLiteral("/media/level%1/clip%2.mov").arg(level).arg(item);
        // The deepest level gets no nested group, since nothing has been built yet.
        if (!dictionary.isEmpty())
            entries << dictionary;
        dictionary = group(QStringLiteral("Level %1").arg(level), entries);
    }
    return dictionary;
}

// The path is escaped so that its dots and slashes match literally. The test fails if no warning
// containing the path is logged.
void expectWarningNaming(const QString &path)
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(path)));
}

} // namespace

class TestTreeFile : public QObject
{
    Q_OBJECT

private:
    // One temporary folder is shared by every test function; init() empties it so that no tree or
    // ".bad" file carries over.
    QTemporaryDir mFolder;
    QString treePath() const { return mFolder.filePath(QStringLiteral("Kestrin.tree")); }

private slots:
    // Hidden files are removed too; subfolders made by other tests stay.
    void init()
    {
        QVERIFY(mFolder.isValid());
        for (const QString &name : QDir(mFolder.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(mFolder.filePath(name));
    }

    // A group saved as not expandable comes back expandable, and an empty group still writes an
    // empty Entries list rather than leaving the key out.
    void savesTheTreeDictionaryAsXml()
    {
        MediaTree tree;
        TreeNode *root = tree.treeData();
        SimpleTreeNode::dataOf(root)->setName(QStringLiteral("R"));
        root->insertChild(TreeNode::treeNodeWithData(SimpleNodeData::leafDataWithName("/movies/trip.mov")), 0);
        TreeNode *folder
            = root->insertChild(TreeNode::treeNodeWithData(SimpleNodeData::groupDataWithName("New Folder")), 1);
        SimpleTreeNode::dataOf(folder)->setIsExpandable(false);
        QVERIFY(tree.saveToFile(treePath()));

        const QByteArray xml = TestFiles::read(treePath());
        QVERIFY(xml.startsWith("<?xml"));
        QVERIFY(xml.contains("<plist version=\"1.0\">"));
        const PropertyList::ReadResult read = PropertyList::parse(xml);
        QCOMPARE(read.value.typeId(), QMetaType::QVariantMap);
        const QVariantMap saved = read.value.toMap();
        // The leaf is stored as a bare path string and the group as a nested dictionary, in child
        // order.
        QCOMPARE(saved, group("R", { "/movies/trip.mov", group("New Folder", {}) }));
        const QVariantList entries = saved.value("Entries").toList();
        QCOMPARE(entries.at(0).typeId(), QMetaType::QString);
        QCOMPARE(entries.at(1).toMap().value("Entries").typeId(), QMetaType::QVariantList);

        MediaTree loaded;
        QVERIFY(loaded.loadFromFile(treePath()));
        QCOMPARE(TreeFile::treeToDictionary(loaded.treeData()), saved);
        QVERIFY(SimpleTreeNode::dataOf(loaded.treeData()->lastChild())->isExpandable());
        QVERIFY(SimpleTreeNode::isLeafNode(loaded.treeData()->firstChild()));
    }

    // The same tree given as XML, as libplist binary, and in the old text property-list syntax.
    void readsEveryEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QVariantMap dictionary = group("R", { "/m/a.mov", group("G", { "/m/b.mov" }) });
        const QByteArray xml = PropertyList::toXml(dictionary);
        QTest::newRow("xml") << xml;
        QTest::newRow("binary") << binaryForm(xml);
        QTest::newRow("text") << QByteArray("{ Group = R; Entries = ( \"/m/a.mov\", { Group = G; Entries = "
                                            "( \"/m/b.mov\" ); } ); }");
    }

    void readsEveryEncoding()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(TestFiles::write(treePath(), bytes));
        MediaTree tree;
        // A successful load replaces the tree exactly once.
        QSignalSpy replaced(&tree, &MediaTree::treeReplaced);
        QVERIFY(tree.loadFromFile(treePath()));
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(TreeFile::treeToDictionary(tree.treeData()), group("R", { "/m/a.mov", group("G", { "/m/b.mov" }) }));
    }

    // Each row pairs a file's bytes with the tree expected after the failed load: an empty root
    // when nothing usable is found, otherwise what could be recovered.
    void unreadableFilesGiveABareRootAndAreKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVariantMap>("loaded");
        // The length is given explicitly because the literal begins with a NUL byte.
        QTest::newRow("no property list") << QByteArray("\x00\x01garbage<<", 10) << group("", {});
        QTest::newRow("empty file") << QByteArray() << group("", {});
        // Cutting the XML after 120 bytes leaves it unterminated.
        QTest::newRow("cut short") << PropertyList::toXml(group("R", { "/m/a.mov" })).left(120) << group("", {});
        QTest::newRow("root is a list") << PropertyList::toXml(QVariantList { "/m/a.mov" }) << group("", {});
        QTest::newRow("root is a string") << PropertyList::toXml(QStringLiteral("R")) << group("", {});
        // Numbers and nested lists are dropped as entries; the string entry and the group are
        // kept, with the group's unusable entry removed.
        QTest::newRow("entries of other types")
            << PropertyList::toXml(group("R", { 1, "/m/a.mov", QVariantList { "/m/b.mov" }, group("G", { 2.5 }) }))
            << group("R", { "/m/a.mov", group("G", {}) });
        // A name with a NUL character names no file: the entry is left out,
        // not cut into the name of another file.
        QTest::newRow("names holding NUL") << QByteArray(
            "{Group=R;Entries=(\"/m/x\\000y\", \"/m/a.mov\", {Group=\"/m/g\\000h/\"; "
            "Entries=(\"/m/b.mov\");});}") << group("R", { "/m/a.mov", group("", { "/m/b.mov" }) });
        // libplist would cut it short unseen: the whole file is refused.
        QTest::newRow("binary name holding NUL")
            << binaryForm(PropertyList::toXml(group("R", { "/m/x_y.mov", "/m/a.mov" })))
                   .replace("/m/x_y", QByteArray("/m/x\0y", 6))
            << group("", {});
        // A Group value that is not a string gives an empty name but keeps the entries, and the
        // file still counts as unreadable.
        QTest::newRow("name of another type")
            << PropertyList::toXml(QVariantMap { { "Group", QVariantList() }, { "Entries", QVariantList { "/a" } } })
            << group("", { "/a" });
    }

    // Loading only warns and leaves the file untouched. The bytes are kept aside by the first save
    // that follows.
    void unreadableFilesGiveABareRootAndAreKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QVariantMap, loaded);
        QVERIFY(TestFiles::write(treePath(), bytes));
        MediaTree tree;
        expectWarningNaming(treePath());
        QVERIFY(!tree.loadFromFile(treePath()));
        QCOMPARE(TreeFile::treeToDictionary(tree.treeData()), loaded);
        QCOMPARE(TestFiles::read(treePath()), bytes);

        // That save warns with the ".bad" path, copies the old bytes there unchanged, and then
        // writes the recovered tree.
        const QString aside = treePath() + QStringLiteral(".bad");
        expectWarningNaming(aside);
        QVERIFY(tree.saveToFile(treePath()));
        QCOMPARE(TestFiles::read(aside), bytes);
        QCOMPARE(PropertyList::readFile(treePath()).value.toMap(), loaded);

        // Once kept, the next saves write as usual.
        QVERIFY(tree.saveToFile(treePath()));
        // Only the first save after a bad load keeps the file aside.
        QVERIFY(!QFile::exists(treePath() + QStringLiteral(".bad-2")));
    }

    // An existing ".bad" file is left alone; the new one takes the next free name, ".bad-2".
    void anEarlierBadFileIsNotReplaced()
    {
        QVERIFY(TestFiles::write(treePath() + QStringLiteral(".bad"), "first"));
        QVERIFY(TestFiles::write(treePath(), "second"));
        MediaTree tree;
        // The pattern "." matches any warning, so the exact wording of both warnings is left
        // unchecked.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("."));
        tree.loadFromFile(treePath());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("."));
        QVERIFY(tree.saveToFile(treePath()));
        QCOMPARE(TestFiles::read(treePath() + QStringLiteral(".bad")), QByteArray("first"));
        QCOMPARE(TestFiles::read(treePath() + QStringLiteral(".bad-2")), QByteArray("second"));
    }

    // A file that loaded without trouble is overwritten directly.
    void aCleanFileIsNotKeptAside()
    {
        QVERIFY(TestFiles::write(treePath(), PropertyList::toXml(group("R", {}))));
        MediaTree tree;
        QVERIFY(tree.loadFromFile(treePath()));
        QVERIFY(tree.saveToFile(treePath()));
        QVERIFY(!QFile::exists(treePath() + QStringLiteral(".bad")));
    }

    // A missing file fails the load with a warning, but there is nothing to keep aside on save.
    void aMissingFileGivesABareRoot()
    {
        MediaTree tree;
        expectWarningNaming(treePath());
        QVERIFY(!tree.loadFromFile(treePath()));
        QCOMPARE(TreeFile::treeToDictionary(tree.treeData()), group("", {}));
        QVERIFY(tree.saveToFile(treePath()));
        QVERIFY(!QFile::exists(treePath() + QStringLiteral(".bad")));
    }

    // The parent folder does not exist, so the write fails with a warning, and the tree keeps its
    // default root, named "Media".
    void aFailedWriteKeepsTheTree()
    {
        MediaTree tree;
        const QString path = mFolder.filePath(QStringLiteral("no such folder/Kestrin.tree"));
        expectWarningNaming(path);
        QVERIFY(!tree.saveToFile(path));
        QCOMPARE(SimpleTreeNode::nameOf(tree.treeData()), QStringLiteral("Media"));
    }

    // 100 levels of 100 clips each: 10,000 media files in 100 groups, each group nested in the one
    // above.
    void largeAndDeepTreesGoThroughTheFile()
    {
        const QVariantMap dictionary = deepDictionary(100, 100);
        QVERIFY(TestFiles::write(treePath(), PropertyList::toXml(dictionary)));
        MediaTree tree;
        QVERIFY(tree.loadFromFile(treePath()));
        QStringList files;
        tree.getMediaFiles(nullptr, files);
        QCOMPARE(files.size(), 10000);
        QList<TreeNode *> groups;
        tree.getMediaNodes(nullptr, groups);
        QCOMPARE(groups.size(), 100);
        // The path to the last child of the last group names all 100 levels, so the nesting
        // survives loading.
        QCOMPARE(MediaTree::fullPathToNode(groups.last()->lastChild()).count(QLatin1String("Level ")), 100);

        QVERIFY(tree.saveToFile(treePath()));
        QCOMPARE(PropertyList::readFile(treePath()).value.toMap(), dictionary);
    }

    // flushTree replaces the tree with a bare default root, signals the replacement once, and
    // writes that root to the tree file in the given folder.
    void flushTreeWritesTheDefaultTree()
    {
        MediaTree tree;
        tree.treeData()->insertChild(TreeNode::treeNodeWithData(SimpleNodeData::leafDataWithName("/m/a.mov")), 0);
        QSignalSpy replaced(&tree, &MediaTree::treeReplaced);
        tree.flushTree(mFolder.path());
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(tree.treeData()->numberOfChildren(), 0);
        QCOMPARE(PropertyList::readFile(treePath()).value.toMap(), group("Media", {}));
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestTreeFile)
#include "tst_treefile.moc"
