#pragma once

#include "media/FolderSearch.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TreeNode;

// What a drop of file paths adds to the media tree, without any widget: each
// movie becomes a media item, each folder a group that a FolderSearch then
// fills. The window inserts through its tree model so that the views follow;
// the batch command inserts into the tree directly.
class DroppedPaths
{
public:
    // Puts `node` into `parent` at `index` and answers the node in its place.
    using Insert = std::function<TreeNode *(std::unique_ptr<TreeNode> node, TreeNode *parent, int index)>;

    struct Added
    {
        // The folders' groups, in the order of the paths, each to be searched.
        QList<TreeNode *> folderGroups;
        TreeNode *lastAdded = nullptr;
        bool addedFile = false;
        // False when a path that is neither a folder nor a movie ended the
        // list: it and the paths after it were not added.
        bool complete = true;
    };

    // The paths in list order into `group` from `index` on, each node named
    // by its path and numbered when a sibling has its name.
    static Added add(const QStringList &paths, TreeNode *group, int index, const Insert &insert);

    // A folder search's finds: each goes to the end of its group, found by
    // the search's folder number in `groups` (the searched folder's group is
    // number 0); a new folder's group is added to `groups`.
    static void placeFound(const FolderSearch::Batch &batch, QHash<int, TreeNode *> &groups, const Insert &insert);

    static std::unique_ptr<TreeNode> newNode(const QString &path, bool isLeaf);
};
