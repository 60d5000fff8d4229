/*
 * Checks FileSystemItem, a node of the file system that knows its own name, its parent and, when
 * asked, its children. Tests build chains of items from "/" down to a temporary folder without
 * listing anything on the way. They then check which entries a folder shows, how leaves and empty
 * folders count their children, and that a listing is kept once read. The last test walks the
 * shared root item down to a real folder, one child at a time.
 */
#include "media/FileSystemItem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

bool touch(const QString &path)
{
    QFile file(path);
    // Opening for writing creates an empty file, and the file is closed when it goes out of scope.
    return file.open(QIODevice::WriteOnly);
}

QStringList sortedNames(FileSystemItem &item)
{
    QStringList names;
    for (const FileSystemItem *child : item.children())
        names << child->relativePath();
    // Sorted because the tests do not depend on the order in which children come back.
    names.sort();
    return names;
}

// Items from "/" down to `path`, made one by one as the browser would
// make them, but without listing any folder on the way.
struct ItemChain
{
    // Each item stays alive here, owned by a unique_ptr, so the parent pointers handed to later
    // items stay valid for as long as the chain exists.
    std::vector<std::unique_ptr<FileSystemItem>> items;

    explicit ItemChain(const QString &path)
    {
        // The root is named "/" and has no parent. Each non-empty component of the cleaned path
        // then becomes a child of the item before it, so "/a/b" gives three items.
        items.push_back(std::make_unique<FileSystemItem>(QStringLiteral("/"), nullptr));
        for (const QString &part : QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts))
            items.push_back(std::make_unique<FileSystemItem>(part, items.back().get()));
    }

    FileSystemItem &last() { return *items.back(); }
};

} // namespace

class TestFileSystemItem : public QObject
{
    Q_OBJECT

private slots:
    void aFolderListsMoviesAndVisibleFolders()
    {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        // A folder whose name ends in a movie extension checks that folders are listed as folders,
        // whatever their name says.
        QVERIFY(folder.mkdir("Sub") && folder.mkdir(".hidden") && folder.mkdir("clips.mpeg"));
        for (const char *name :
            { "a.MOV", "b.txt", "c.avi", "d.mpg", "e.mp4", ".f.mov", "noextension", "g.mkv", "h.MTS", "i.srt" })
            QVERIFY(touch(folder.filePath(name)));
        ItemChain chain(dir.path());
        FileSystemItem &item = chain.last();
        // MP4 and today's containers too, as everywhere else.
        QCOMPARE(sortedNames(item),
            (QStringList { ".f.mov", "Sub", "a.MOV", "c.avi", "clips.mpeg", "d.mpg", "e.mp4", "g.mkv", "h.MTS" }));
        QCOMPARE(item.numberOfChildren(), 9);
    }

    void theExampleFolder()
    {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        QVERIFY(folder.mkdir("Sub") && folder.mkdir(".hidden"));
        QVERIFY(touch(folder.filePath("a.MOV")) && touch(folder.filePath("b.txt")));
        ItemChain chain(dir.path());
        FileSystemItem &item = chain.last();
        QCOMPARE(sortedNames(item), (QStringList { "Sub", "a.MOV" }));
    }

    void leavesAndEmptyFolders()
    {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        QVERIFY(folder.mkdir("Empty") && touch(folder.filePath("a.mov")));
        ItemChain chain(dir.path());
        FileSystemItem &item = chain.last();
        QCOMPARE(item.numberOfChildren(), 2);
        for (FileSystemItem *child : item.children()) {
            QCOMPARE(child->parent(), &item);
            // A movie file reports kLeaf as its count, an empty folder reports 0, and neither
            // lists children. Each child's parent points back at the item that listed it.
            QCOMPARE(child->numberOfChildren(), child->relativePath() == "a.mov" ? FileSystemItem::kLeaf : 0);
            QVERIFY(child->children().isEmpty());
        }
        // A path that names nothing on disk still gets its full path and counts as a leaf.
        ItemChain gone(folder.filePath("gone"));
        QCOMPARE(gone.last().fullPath(), folder.filePath("gone"));
        QCOMPARE(gone.last().numberOfChildren(), FileSystemItem::kLeaf);
    }

    void aListingIsKept()
    {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        QVERIFY(touch(folder.filePath("a.mov")));
        ItemChain chain(dir.path());
        FileSystemItem &item = chain.last();
        QCOMPARE(item.numberOfChildren(), 1);
        QVERIFY(touch(folder.filePath("b.mov")));
        // The count stays 1 after b.mov appears, so the first listing is kept rather than read
        // again.
        QCOMPARE(item.numberOfChildren(), 1);
    }

    void pathsFromTheRoot()
    {
        FileSystemItem *root = FileSystemItem::rootItem();
        // rootItem returns the same shared item on every call.
        QCOMPARE(FileSystemItem::rootItem(), root);
        QCOMPARE(root->relativePath(), QString("/"));
        QCOMPARE(root->fullPath(), QString("/"));
        QVERIFY(root->numberOfChildren() > 0);

        // Every step down names a real folder.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("Deep/Down"));
        FileSystemItem *item = root;
        for (const QString &part : QDir::cleanPath(dir.path() + "/Deep/Down").split('/', Qt::SkipEmptyParts)) {
            FileSystemItem *next = nullptr;
            // Each component of the temporary path must appear among the children of the item
            // above it, or QVERIFY2 fails and names that component.
            for (FileSystemItem *child : item->children()) {
                if (child->relativePath() == part)
                    next = child;
            }
            QVERIFY2(next, qPrintable(part));
            item = next;
        }
        QCOMPARE(item->fullPath(), QDir::cleanPath(dir.path() + "/Deep/Down"));
        QCOMPARE(item->parent()->relativePath(), QString("Deep"));
    }
};

QTEST_GUILESS_MAIN(TestFileSystemItem)
#include "tst_filesystemitem.moc"
