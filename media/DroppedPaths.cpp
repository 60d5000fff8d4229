/*
 * Turns dropped paths into tree nodes and hands each one to the caller's Insert. add places the
 * dropped paths themselves and reports the folder groups to search. placeFound then appends each
 * batch of finds under the group that `groups` maps its parent number to, and records each new
 * folder's group so that its own finds follow it.
 */
#include "media/DroppedPaths.h"

#include "media/DropPolicy.h"
#include "media/MovieExtensions.h"
#include "media/SimpleNodeData.h"
#include "media/TreeNode.h"

#include <QFileInfo>

std::unique_ptr<TreeNode> DroppedPaths::newNode(const QString &path, bool isLeaf)
{
    return TreeNode::treeNodeWithData(std::make_unique<SimpleNodeData>(path, isLeaf));
}

DroppedPaths::Added DroppedPaths::add(const QStringList &paths, TreeNode *group, int index, const Insert &insert)
{
    Added added;
    for (const QString &path : paths) {
        const bool isFolder = QFileInfo(path).isDir();
        std::unique_ptr<TreeNode> node = newNode(path, !isFolder);
        DropPolicy::numberName(node.get(), group);
        if (!isFolder && !MovieExtensions::isMovieName(path)) {
            added.complete = false;
            break;
        }
        // index++ keeps list order: three paths dropped at index 2 land at 2, 3 and 4.
        added.lastAdded = insert(std::move(node), group, index++);
        if (isFolder)
            added.folderGroups << added.lastAdded;
        else
            added.addedFile = true;
    }
    return added;
}

void DroppedPaths::placeFound(const FolderSearch::Batch &batch, QHash<int, TreeNode *> &groups, const Insert &insert)
{
    for (const FolderSearch::Found &found : batch) {
        TreeNode *parent = groups.value(found.parent);
        // A find whose parent number is not in the map is skipped.
        if (!parent)
            continue;
        TreeNode *added = insert(newNode(found.path, !found.isFolder()), parent, parent->numberOfChildren());
        if (found.isFolder())
            groups.insert(found.folder, added);
    }
}
