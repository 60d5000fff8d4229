/*
 * A lazily listed view of the file system from "/" down, showing only movies and folders whose
 * names do not begin with a dot. Each item stores only its last path component and rebuilds its
 * full path through its parents. Its children are read on the first request and kept.
 */
#include "media/FileSystemItem.h"

#include "media/MovieExtensions.h"
#include "platform/PathNames.h"

#include <QDir>
#include <QFileInfo>

FileSystemItem *FileSystemItem::rootItem()
{
    static FileSystemItem root(QStringLiteral("/"), nullptr);
    return &root;
}

FileSystemItem::FileSystemItem(const QString &path, FileSystemItem *parent)
    : mRelativePath(PathNames::lastPathComponent(path))
    , mParent(parent)
{ }

FileSystemItem::~FileSystemItem() = default;

QString FileSystemItem::fullPath() const
{
    if (!mParent)
        return mRelativePath;
    // Example: under the root "/", an item "Movies" gives "/Movies" with no doubled slash, and its
    // child "a.mp4" gives "/Movies/a.mp4".
    const QString parentPath = mParent->fullPath();
    return parentPath.endsWith(QLatin1Char('/')) ? parentPath + mRelativePath
                                                 : parentPath + QLatin1Char('/') + mRelativePath;
}

bool FileSystemItem::isListed(const QString &path)
{
    if (MovieExtensions::isMovieName(path))
        return true;
    const QFileInfo entry(path);
    return entry.isDir() && !entry.fileName().startsWith(QLatin1Char('.'));
}

void FileSystemItem::makeChildren()
{
    if (mListed)
        return;
    // This is set before the folder test, so a file is also examined only once; it keeps no child
    // list and so counts as kLeaf.
    mListed = true;
    const QString path = fullPath();
    if (!QFileInfo(path).isDir())
        return;
    auto &children = mChildren.emplace();
    const QDir folder(path);
    const QStringList entries
        = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Children keep the unsorted order in which the file system lists them.
    for (const QString &entry : entries) {
        const QString entryPath = folder.filePath(entry);
        if (isListed(entryPath))
            children.push_back(std::make_unique<FileSystemItem>(entryPath, this));
    }
}

QList<FileSystemItem *> FileSystemItem::children()
{
    makeChildren();
    QList<FileSystemItem *> list;
    if (mChildren) {
        for (const std::unique_ptr<FileSystemItem> &child : *mChildren)
            list.append(child.get());
    }
    return list;
}

int FileSystemItem::numberOfChildren()
{
    makeChildren();
    return mChildren ? int(mChildren->size()) : kLeaf;
}

FileSystemItem *FileSystemItem::childAtIndex(int index)
{
    makeChildren();
    return mChildren->at(size_t(index)).get();
}
