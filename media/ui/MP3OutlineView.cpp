/*
 * Presents the media tree's rows as TreeNode pointers and back. Each method gets the MP3DataSource
 * from the view's model and converts between model indexes and nodes with indexForNode and
 * nodeForIndex. isShown filters both reading and setting the selection, so a node under a closed
 * group or outside the tree never appears in either. Open groups are saved and restored as full
 * path strings, not nodes. The mouse handlers record the press point and can turn a vertical drag
 * into drag-selection before the base view sees the move.
 */
#include "media/ui/MP3OutlineView.h"

#include "media/MediaTree.h"
#include "media/TreeNode.h"
#include "media/ui/MP3DataSource.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>

namespace {

// The rows from the top of the tree down to the index: sorting by it sorts
// shown rows top to bottom.
QList<int> rowPath(QModelIndex index)
{
    QList<int> path;
    for (; index.isValid(); index = index.parent())
        path.prepend(index.row());
    return path;
}

} // namespace

MP3OutlineView::MP3OutlineView(QWidget *parent)
    : MyOutlineView(parent)
{ }

MP3DataSource *MP3OutlineView::dataSource() const
{
    // Null when the view has no model or a model of another class; each method below returns early
    // or empty when this is null.
    return qobject_cast<MP3DataSource *>(model());
}

bool MP3OutlineView::isShown(const TreeNode *node) const
{
    const MP3DataSource *source = dataSource();
    // The tree's root has no row of its own, so it never counts as shown.
    if (!source || !node || node == source->treeData())
        return false;
    const TreeNode *top = node;
    for (const TreeNode *group = node->nodeParent(); group; group = group->nodeParent()) {
        if (group != source->treeData() && !isExpanded(source->indexForNode(group)))
            return false;
        top = group;
    }
    // A node whose chain of parents does not reach the root is no longer in the tree. Example: for
    // a node in group B, inside group A, inside the root, both B and A must be expanded, and the
    // walk ends at the root, giving true.
    return top == source->treeData();
}

QStringList MP3OutlineView::expandedGroups() const
{
    const MP3DataSource *source = dataSource();
    QStringList open;
    if (!source)
        return open;
    QList<TreeNode *> groups;
    source->mediaTree()->getMediaNodes(nullptr, groups);
    // Paths rather than nodes are kept, so the list stays usable after the nodes it came from are
    // gone.
    for (const TreeNode *group : std::as_const(groups))
        if (group != source->treeData() && isExpanded(source->indexForNode(group)))
            open << MediaTree::fullPathToNode(group);
    return open;
}

// Parents come before their children, so each opens inside an open one.
void MP3OutlineView::expandGroups(const QStringList &fullPaths)
{
    const MP3DataSource *source = dataSource();
    if (!source || fullPaths.isEmpty())
        return;
    QList<TreeNode *> groups;
    source->mediaTree()->getMediaNodes(nullptr, groups);
    // A path with no matching group in the current tree is skipped.
    for (const TreeNode *group : std::as_const(groups))
        if (group != source->treeData() && fullPaths.contains(MediaTree::fullPathToNode(group)))
            expand(source->indexForNode(group));
}

QList<TreeNode *> MP3OutlineView::allSelectedItems() const
{
    const MP3DataSource *source = dataSource();
    if (!source || !selectionModel())
        return {};
    QModelIndexList rows;
    for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
        // Selecting a row selects one index per column. Folding them to column 0 and dropping
        // repeats leaves one index per row.
        const QModelIndex row = index.siblingAtColumn(0);
        if (!rows.contains(row))
            rows.append(row);
    }
    // QList compares element by element. Path [0, 2], the third child of the first row, sorts
    // before [1], the next top-level row.
    std::sort(
        rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return rowPath(a) < rowPath(b); });
    QList<TreeNode *> nodes;
    for (const QModelIndex &row : rows) {
        TreeNode *node = source->nodeForIndex(row);
        if (isShown(node))
            nodes.append(node);
    }
    return nodes;
}

void MP3OutlineView::selectItems(const QList<TreeNode *> &items, bool byExtendingSelection)
{
    const MP3DataSource *source = dataSource();
    if (!source || !selectionModel())
        return;
    // The Rows flag selects every column of the row, as a click would.
    if (!byExtendingSelection)
        selectionModel()->clearSelection();
    for (const TreeNode *node : items) {
        if (isShown(node))
            selectionModel()->select(
                source->indexForNode(node), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

TreeNode *MP3OutlineView::selectedItem() const
{
    const QList<TreeNode *> nodes = allSelectedItems();
    return nodes.isEmpty() ? nullptr : nodes.first();
}

void MP3OutlineView::mousePressEvent(QMouseEvent *event)
{
    // Kept for mouseMoveEvent, which measures the motion from this point.
    mPressPosition = event->position().toPoint();
    MyOutlineView::mousePressEvent(event);
}

void MP3OutlineView::mouseMoveEvent(QMouseEvent *event)
{
    if (!mVerticalMotionCanBeginDrag && (event->buttons() & Qt::LeftButton)
        && (state() == NoState || state() == DraggingState)) {
        // Example: press at (10, 10) and move to (12, 25). The motion is (2, 15), with a Manhattan
        // length of 17. With a drag distance of 10, and since 15 > 2, the view switches to
        // drag-selecting.
        const QPoint motion = event->position().toPoint() - mPressPosition;
        // A drag has not begun yet: a mostly vertical motion selects instead.
        if (motion.manhattanLength() >= QApplication::startDragDistance() && qAbs(motion.y()) > qAbs(motion.x()))
            setState(DragSelectingState);
    }
    // The state is set before the base handler runs, so the base handler extends the selection
    // instead of starting a drag.
    MyOutlineView::mouseMoveEvent(event);
}
