/*
 * Decides whether nodes dragged in a tree may land where they are dropped and where they end up,
 * and renames a node whose name is already used in its new group. validateDrop applies the
 * policy's on-root, on-leaf, on-group and between settings. It also refuses a drop into a moved
 * node or its descendants, and a name already used in the target group. acceptDrop then picks the
 * group and clamps the index, and indexAfterTaking corrects that index for moved nodes taken out
 * above it.
 */
#include "media/DropPolicy.h"

#include "media/SimpleNodeData.h"
#include "media/SimpleTreeNode.h"

#include <QSet>

#include <algorithm>

bool DropPolicy::duplicateSiblingExists(const TreeNode *node, const TreeNode *parent)
{
    // A node moved within its own parent never clashes with itself, and without a parent there is
    // nothing to clash with.
    if (!parent || node->nodeParent() == parent)
        return false;
    const QString name = SimpleTreeNode::nameOf(node);
    for (int index = 0; index < parent->numberOfChildren(); ++index) {
        if (SimpleTreeNode::nameOf(parent->childAtIndex(index)) == name)
            return true;
    }
    return false;
}

void DropPolicy::numberName(TreeNode *node, const TreeNode *parent)
{
    SimpleNodeData *data = SimpleTreeNode::dataOf(node);
    // Only a node with data is renamed, and only when its name is already used in the target
    // group.
    if (!data || !duplicateSiblingExists(node, parent))
        return;
    // The sibling names once, so a crowded group costs one pass.
    QSet<QString> siblingNames;
    for (int index = 0; index < parent->numberOfChildren(); ++index)
        siblingNames.insert(SimpleTreeNode::nameOf(parent->childAtIndex(index)));
    const QString firstName = data->name();
    QString name = firstName;
    // Example: with "Song", "Song 1" and "Song 2" present, the loop tries "Song 1", then "Song 2",
    // then takes "Song 3". After kLastNameNumber tries, the last name tried is kept even if it is
    // taken.
    for (int number = 1; number <= kLastNameNumber && siblingNames.contains(name); ++number)
        name = QStringLiteral("%1 %2").arg(firstName).arg(number);
    data->setName(name);
}

bool DropPolicy::validateDrop(const TreeNode *root, const TreeNode *target, int childIndex,
    const QList<TreeNode *> &movedNodes, SiblingTest duplicateSiblingExists)
{
    if (onlyAcceptDropOnRoot())
        return true;
    // A negative childIndex means onto the target, and zero or more means between its children.
    const bool onto = childIndex < 0;
    // A null target is the top level. Dropping onto it is allowed only into an empty tree, and
    // only when on-leaf drops are allowed.
    if (!target && onto && (root->numberOfChildren() > 0 || !allowOnDropOnLeaf()))
        return false;
    if (!onto && !allowBetweenDrop())
        return false;
    // A media item has no children to go between either.
    const bool targetIsLeaf = target && SimpleTreeNode::isLeafNode(target);
    if (targetIsLeaf && !allowOnDropOnLeaf())
        return false;
    if (target && !targetIsLeaf && onto && !allowOnDropOnGroup())
        return false;
    if (movedNodes.isEmpty())
        return true;
    // The top level keeps its names distinct like any other group.
    const TreeNode *group = target ? target : root;
    // Refuses the drop when the target group descends from a moved node, which would put a group
    // inside itself.
    if (group->isDescendantOfNodeInArray(movedNodes))
        return false;
    return std::none_of(movedNodes.cbegin(), movedNodes.cend(),
        [&](const TreeNode *node) { return duplicateSiblingExists(node, group); });
}

DropPolicy::Place DropPolicy::acceptDrop(TreeNode *root, TreeNode *target, int childIndex)
{
    TreeNode *group = onlyAcceptDropOnRoot() || !target ? root : target;
    // Example: a childIndex of -1 (dropped onto) clamps to 0 and inserts first, and 99 in a group
    // of 3 clamps to 3 and appends.
    return { group, std::clamp(childIndex, 0, group->numberOfChildren()) };
}

int DropPolicy::indexAfterTaking(const QList<TreeNode *> &cover, const TreeNode *group, int index)
{
    // Example: moving the children at 1 and 3 of a group to index 4 counts two above it, which
    // gives 2 once they are taken out. Nodes from other parents do not shift the index.
    const auto above = std::count_if(cover.cbegin(), cover.cend(),
        [&](const TreeNode *node) { return node->nodeParent() == group && group->indexOfChild(node) < index; });
    return index - int(above);
}
