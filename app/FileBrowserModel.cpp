/*
 * Presents a FileSystemItem tree to Qt views as a single column, under an invisible top level that
 * holds one row, mRoot. Each index carries its FileSystemItem in its internal pointer, and itemAt
 * recovers it. index walks down through childAtIndex. parent walks up through the items' parents
 * and finds an item's row among its grandparent's children.
 */
#include "app/FileBrowserModel.h"

#include "media/FileSystemItem.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

FileBrowserModel::FileBrowserModel(FileSystemItem *root, QObject *parent)
    : QAbstractItemModel(parent)
    , mRoot(root ? root : FileSystemItem::rootItem())
{ }

FileSystemItem *FileBrowserModel::itemAt(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<FileSystemItem *>(index.internalPointer()) : nullptr;
}

QModelIndex FileBrowserModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    FileSystemItem *item = itemAt(parent);
    // Under the invisible top level only row 0 exists, and it is mRoot.
    if (!item)
        return row == 0 ? createIndex(0, 0, mRoot) : QModelIndex();
    FileSystemItem *child = item->childAtIndex(row);
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex FileBrowserModel::parent(const QModelIndex &index) const
{
    FileSystemItem *item = itemAt(index);
    if (!item || item == mRoot)
        return {};
    FileSystemItem *parent = item->parent();
    if (parent == mRoot)
        return createIndex(0, 0, mRoot);
    FileSystemItem *grandParent = parent->parent();
    // Here parent lies below mRoot, so it has a parent of its own. Its row is its position among
    // that grandparent's children.
    return createIndex(int(grandParent->children().indexOf(parent)), 0, parent);
}

int FileBrowserModel::rowCount(const QModelIndex &parent) const
{
    FileSystemItem *item = itemAt(parent);
    if (!item)
        return 1;
    // A negative child count shows as no rows.
    return std::max(0, item->numberOfChildren());
}

int FileBrowserModel::columnCount(const QModelIndex &) const
{
    return 1;
}

// A folder can be opened even when it holds no movie; a file cannot. Listing
// a folder waits until it is opened.
bool FileBrowserModel::hasChildren(const QModelIndex &parent) const
{
    FileSystemItem *item = itemAt(parent);
    // The invisible top level always reports children, its single row being mRoot.
    return !item || QFileInfo(item->fullPath()).isDir();
}

QVariant FileBrowserModel::data(const QModelIndex &index, int role) const
{
    FileSystemItem *item = itemAt(index);
    if (!item)
        return {};
    if (role == Qt::DisplayRole)
        return item->relativePath();
    if (role == Qt::ToolTipRole)
        return item->fullPath();
    return {};
}

Qt::ItemFlags FileBrowserModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}

QStringList FileBrowserModel::mimeTypes() const
{
    return { QStringLiteral("text/uri-list"), QStringLiteral("text/plain") };
}

QMimeData *FileBrowserModel::mimeData(const QModelIndexList &indexes) const
{
    // Only the first dragged index counts; when it is invalid there is nothing to drag.
    if (indexes.isEmpty() || !itemAt(indexes.first()))
        return nullptr;
    const QString path = itemAt(indexes.first())->fullPath();
    auto *data = new QMimeData;
    // As a file manager offers it, so the media tree and the preview list
    // take it like a drop from one; and as text for anything else.
    data->setUrls({ QUrl::fromLocalFile(path) });
    data->setText(path);
    return data;
}

Qt::DropActions FileBrowserModel::supportedDragActions() const
{
    return Qt::CopyAction;
}
