/*
 * Adapts the MediaTree's nodes to a Qt item model: every valid index carries its TreeNode as the
 * internal pointer, parent() climbs through nodeParent, and the invisible root is the invalid
 * index. The view's edits (rename, the opens check box) and the commands (new group or leaf,
 * delete, sort) run through recordEdit, so an EditHistory can snapshot the whole tree with
 * treeState and put it back with restoreTree. Structural changes go through insertNode and
 * takeNode, which bracket each change with the model's begin/end signals. Each row's look is
 * worked out anew from the node's name, its expandable flag and whether that name is an existing
 * file, while the state column combines the project folder, the preferences and mFailures. Until
 * awakeFromNib has run, mOutlineView is null and the selection, opening and editing paths do
 * nothing or return early; drag and drop is handed to MediaDrop.
 */
#include "media/ui/MP3DataSource.h"

#include "conversion/ConversionReport.h"
#include "media/DropPolicy.h"
#include "media/MediaTree.h"
#include "media/SimpleNodeData.h"
#include "media/SimpleTreeNode.h"
#include "media/SourceFiles.h"
#include "media/TreeFile.h"
#include "media/ui/ImageAndTextCell.h"
#include "media/ui/MP3OutlineView.h"
#include "media/ui/MediaDrop.h"
#include "media/ui/MovieStateIcon.h"
#include "platform/PaletteColours.h"
#include "platform/PathNames.h"
#include "platform/Resources.h"
#include "platform/ui/EditHistory.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSet>

namespace {

// A name that is no absolute path ("New Leaf", a group's plain name) names
// nothing on disk, whatever the current folder holds.
bool namesExistingFile(const QString &name)
{
    const QFileInfo file(name);
    return file.isAbsolute() && file.exists();
}

// Fresh node for addGroup and addLeaf; numberName later makes its name unique among the siblings
// it joins.
std::unique_ptr<TreeNode> newNode(const char *name, bool isLeaf)
{
    return TreeNode::treeNodeWithData(std::make_unique<SimpleNodeData>(QString::fromLatin1(name), isLeaf));
}

} // namespace

// What a row shows, rebuilt from its node on every call and never cached.
struct MP3DataSource::RowLook
{
    // A RowIcon position, looked up through randomIconImage.
    int icon;
    QString text;
    // Set for any node that is not an expandable group and whose name is no existing absolute
    // file, so a group kept shut with a plain name counts too.
    bool missing;
};

// Settings may be null; then no state is ever shown and setting changes are not followed.
MP3DataSource::MP3DataSource(MediaTree *mediaTree, SettingsModel *settings, QObject *parent)
    : QAbstractItemModel(parent)
    , mMediaTree(mediaTree)
    , mSettings(settings)
    , mMediaDrop(new MediaDrop(this, mediaTree, settings))
{
    connect(mMediaDrop, &MediaDrop::refused, this, &MP3DataSource::refused);
    // Views keep raw node pointers in their indexes, so a replaced tree must be wrapped in a model
    // reset for those indexes to be dropped.
    connect(mMediaTree, &MediaTree::treeAboutToBeReplaced, this, [this] { beginResetModel(); });
    connect(mMediaTree, &MediaTree::treeReplaced, this, [this] { endResetModel(); });
    // A setting that makes the converted movies stale, or another project.
    if (mSettings)
        connect(mSettings, &SettingsModel::valueChanged, this, &MP3DataSource::refreshStates);
}

MP3DataSource::~MP3DataSource() = default;

// The view is held in a QPointer: once it is destroyed the pointer reads null and every
// view-dependent path is skipped.
void MP3DataSource::awakeFromNib(MP3OutlineView *view)
{
    mOutlineView = view;
    view->setModel(this);
    view->setItemDelegateForColumn(NameColumn, new ImageAndTextCell(view));
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    view->header()->setSectionResizeMode(IsExpandableColumn, QHeaderView::ResizeToContents);
    view->setColumnHidden(NodeKindColumn, true);
    // A movie's state beside its name.
    view->header()->setSectionResizeMode(StateColumn, QHeaderView::ResizeToContents);
    // Only the visual order changes: StateColumn keeps its logical number, so data() is unaffected
    // while the state shows second, right after the name.
    view->header()->moveSection(view->header()->visualIndex(StateColumn), 1);
    mMediaDrop->awakeFromNib(view);

    // A group whose flag is off does not open, however the user asks.
    connect(view, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        // The expanded signal comes after the view has opened the row, so this undoes the opening
        // straight away.
        const SimpleNodeData *data = SimpleTreeNode::dataOf(nodeForIndex(index));
        if (data && !data->isExpandable() && mOutlineView)
            mOutlineView->collapse(index);
    });
    // selectMedia reports the first selected node rather than the clicked index.
    connect(view, &QAbstractItemView::clicked, this, &MP3DataSource::selectMedia);
    // Return on a movie's row shows it too, for whoever uses the keyboard.
    connect(view, &QAbstractItemView::activated, this, &MP3DataSource::selectMedia);
    // Recomputed after every selection change and after a model reset.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { emit canDeleteSelectionsChanged(canDeleteSelections()); });
    connect(this, &QAbstractItemModel::modelReset, this,
        [this] { emit canDeleteSelectionsChanged(canDeleteSelections()); });
}

// mMediaTree is used unchecked here and elsewhere, so the model needs a non-null tree for its
// whole life.
TreeNode *MP3DataSource::treeData() const
{
    return mMediaTree->treeData();
}

TreeNode *MP3DataSource::nodeForIndex(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TreeNode *>(index.internalPointer()) : treeData();
}

// The row comes from searching the parent's children with indexOfChild; the root and any node
// without a parent give the invalid index.
QModelIndex MP3DataSource::indexForNode(const TreeNode *node, int column) const
{
    if (!node || node == treeData() || !node->nodeParent())
        return QModelIndex();
    const int row = node->nodeParent()->indexOfChild(node);
    return createIndex(row, column, const_cast<TreeNode *>(node));
}

// Answers ColumnIdentifierRole; StateColumn and unknown columns get an empty string.
QString MP3DataSource::columnIdentifier(int column)
{
    switch (column) {
    case NameColumn:
        return QStringLiteral("NameColumn");
    case IsExpandableColumn:
        return QStringLiteral("IsExpandableColumn");
    case NodeKindColumn:
        return QStringLiteral("NodeKindColumn");
    default:
        return QString();
    }
}

// hasIndex checks row and column against rowCount and columnCount, so childAtIndex only ever gets
// an in-range row.
QModelIndex MP3DataSource::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    return createIndex(row, column, nodeForIndex(parent)->childAtIndex(row));
}

// A top-level node's parent is the root, which indexForNode turns into the invalid index Qt
// expects.
QModelIndex MP3DataSource::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    return indexForNode(nodeForIndex(index)->nodeParent());
}

int MP3DataSource::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const TreeNode *node = nodeForIndex(parent);
    return SimpleTreeNode::isLeafNode(node) ? 0 : node->numberOfChildren();
}

int MP3DataSource::columnCount(const QModelIndex &parent) const
{
    return parent.column() > 0 ? 0 : ColumnCount;
}

// Every group shows an opening mark, empty or not.
bool MP3DataSource::hasChildren(const QModelIndex &parent) const
{
    // The invalid index has column -1, so the root passes the column test; an empty group still
    // answers true.
    return parent.column() <= 0 && !SimpleTreeNode::isLeafNode(nodeForIndex(parent));
}

// Touches the disk through namesExistingFile and, as a side effect, stores the chosen icon in the
// node's data. Example: an expandable group "/films/trips" gives OpenableGroupIcon and "trips"; an
// existing leaf "/films/a.mov" gives MediaIcon and "a.mov"; the same leaf gone gives MissingIcon
// and its full path.
MP3DataSource::RowLook MP3DataSource::rowLook(TreeNode *node) const
{
    const QString name = SimpleTreeNode::nameOf(node);
    SimpleNodeData *data = SimpleTreeNode::dataOf(node);
    const bool expandable = data && data->isExpandable();
    const bool missing = !expandable && !namesExistingFile(name);
    const int icon = missing ? MissingIcon : expandable ? OpenableGroupIcon : MediaIcon;
    if (data)
        data->setIconRep(randomIconImage(icon));
    return { icon, missing ? name : PathNames::lastPathComponent(name), missing };
}

// Falls back to the application palette before awakeFromNib or after the view is gone.
QColor MP3DataSource::missingColour() const
{
    const QPalette palette = mOutlineView ? mOutlineView->palette() : QGuiApplication::palette();
    return PaletteColours::textColour(QColor(Qt::red), palette, QPalette::Base);
}

// Each role builds its own RowLook, so one repaint may check the same file several times.
QVariant MP3DataSource::nameData(TreeNode *node, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return rowLook(node).text;
    case Qt::DecorationRole:
        return randomIconImage(rowLook(node).icon);
    case Qt::ForegroundRole:
        // A movie that cannot be found stands out; a closed group only shows
        // its icon.
        return rowLook(node).missing && SimpleTreeNode::isLeafNode(node) ? QVariant(missingColour()) : QVariant();
    // The full stored name, even where the row shows only its last part.
    case Qt::ToolTipRole:
        return SimpleTreeNode::nameOf(node);
    default:
        return QVariant();
    }
}

// Only leaves get here, as data() returns nothing in this column for groups.
QVariant MP3DataSource::stateData(const TreeNode *node, int role) const
{
    // Without a project there is no converted file to look for.
    if (!mSettings || mSettings->projectFolder().isEmpty())
        return QVariant();
    switch (role) {
    case Qt::DecorationRole:
        // movieState is worked out again for each role asked.
        return MovieStateIcon::icon(movieState(node).kind);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return movieState(node).reason;
    default:
        return QVariant();
    }
}

// Needs non-null settings, which stateData checks before calling; the last argument is the
// recorded failure reason, or an empty string when there is none.
MovieState MP3DataSource::movieState(const TreeNode *node) const
{
    const QString movie = SimpleTreeNode::nameOf(node);
    const QString folder = mSettings->projectFolder();
    return MovieState::of(movie, folder, !Preferences::getValidMPEGs(folder), mFailures.value(movie));
}

// Removals run before insertions, so a movie named both converted and failed ends up failed; a new
// failure replaces an older reason for the same movie.
void MP3DataSource::noteConversion(const ConversionReport &report)
{
    for (const QString &movie : report.converted)
        mFailures.remove(movie);
    for (const ConversionReport::Failure &failure : report.failures)
        mFailures.insert(failure.movie, failure.reason);
    refreshStates();
}

void MP3DataSource::refreshStates()
{
    refreshStatesBelow(QModelIndex());
}

// One dataChanged per level covers the state cells of all its rows, then every row is descended;
// leaves have no rows and stop at once. Example: a root with three rows, one a group of two, emits
// rows 0–2 under the root and rows 0–1 under that group.
void MP3DataSource::refreshStatesBelow(const QModelIndex &parent)
{
    const int rows = rowCount(parent);
    if (rows == 0)
        return;
    emit dataChanged(index(0, StateColumn, parent), index(rows - 1, StateColumn, parent));
    for (int row = 0; row < rows; ++row)
        refreshStatesBelow(index(row, NameColumn, parent));
}

QVariant MP3DataSource::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    TreeNode *node = nodeForIndex(index);
    const bool isLeaf = SimpleTreeNode::isLeafNode(node);
    switch (index.column()) {
    case NameColumn:
        return nameData(node, role);
    case IsExpandableColumn:
        // The check box exists only on groups; a group's data is taken to be present.
        if (role == Qt::CheckStateRole && !isLeaf)
            return SimpleTreeNode::dataOf(node)->isExpandable() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case NodeKindColumn:
        if (role == Qt::DisplayRole)
            return isLeaf ? QStringLiteral("Leaf") : QStringLiteral("Group");
        return QVariant();
    case StateColumn:
        return isLeaf ? stateData(node, role) : QVariant();
    default:
        return QVariant();
    }
}

// The invalid index accepts drops so items can land at the top level. Leaves are only enabled,
// selectable and draggable, so their names cannot be edited in place.
Qt::ItemFlags MP3DataSource::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    const bool isGroup = !SimpleTreeNode::isLeafNode(nodeForIndex(index));
    if (isGroup)
        flags |= Qt::ItemIsDropEnabled;
    if (isGroup && index.column() == NameColumn)
        flags |= Qt::ItemIsEditable;
    if (isGroup && index.column() == IsExpandableColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant MP3DataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    // Answered for every horizontal section, before the DisplayRole filter below.
    if (role == ColumnIdentifierRole)
        return columnIdentifier(section);
    if (role == Qt::ToolTipRole && section == IsExpandableColumn)
        return tr("Whether a group opens in the tree to show its movies; a group kept shut still goes on the disc");
    if (role == Qt::ToolTipRole && section == StateColumn)
        return tr("Each movie converted, to convert, missing or failed; its tool tip says why");
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case NameColumn:
        return mRecordTitle.isEmpty() ? tr("Name") : mRecordTitle;
    case IsExpandableColumn:
        return tr("Opens");
    case NodeKindColumn:
        return tr("Kind");
    case StateColumn:
        return tr("State");
    default:
        return QVariant();
    }
}

QStringList MP3DataSource::mimeTypes() const
{
    return mMediaDrop->mimeTypes();
}

// With whole-row selection the list may name a node once per column; it is passed on as it stands.
QMimeData *MP3DataSource::mimeData(const QModelIndexList &indexes) const
{
    QList<TreeNode *> nodes;
    for (const QModelIndex &index : indexes) {
        if (index.isValid())
            nodes << nodeForIndex(index);
    }
    return mMediaDrop->writeItems(nodes);
}

bool MP3DataSource::canDropMimeData(
    const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) const
{
    // A top-level drop reaches MediaDrop as a null parent rather than the root node.
    return mMediaDrop->canDrop(data, row, parent.isValid() ? nodeForIndex(parent) : nullptr);
}

bool MP3DataSource::dropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent)
{
    return mMediaDrop->drop(data, row, parent.isValid() ? nodeForIndex(parent) : nullptr);
}

Qt::DropActions MP3DataSource::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

// Drops may copy, move or link, but drags leave the view only as copies.
Qt::DropActions MP3DataSource::supportedDragActions() const
{
    return Qt::CopyAction;
}

bool MP3DataSource::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    if (index.column() == NameColumn && role == Qt::EditRole) {
        bool renamed = false;
        // The result comes back through the captured flag, read once recordEdit has returned; the
        // check box below does not go through the history.
        recordEdit(tr("Rename"), [&] { renamed = rename(index, value.toString()); });
        return renamed;
    }
    if (index.column() == IsExpandableColumn && role == Qt::CheckStateRole)
        return setExpandable(index, value.toInt() == Qt::Checked);
    return false;
}

// Only groups can be renamed; leaves and nodes without data refuse quietly.
bool MP3DataSource::rename(const QModelIndex &index, const QString &typedName)
{
    TreeNode *node = nodeForIndex(index);
    SimpleNodeData *data = SimpleTreeNode::dataOf(node);
    if (!data || data->isLeaf())
        return false;
    // An edit that was left as it was shown changes nothing, even where the
    // row shows only the last part of a folder's path.
    if (typedName == data->name() || typedName == rowLook(node).text)
        return false;
    // A group without a name would vanish from every full path below it.
    if (typedName.trimmed().isEmpty() || duplicateNameExists(node->nodeParent(), typedName)) {
        refuse();
        return false;
    }
    // Taken before setName, because the path is built from the node's current names.
    const QString oldPath = MediaTree::fullPathToNode(node);
    data->setName(typedName);
    // Columns from the name to the kind; the state column is left out.
    emit dataChanged(index.siblingAtColumn(NameColumn), index.siblingAtColumn(NodeKindColumn));
    emit pathChanged(oldPath, MediaTree::fullPathToNode(node));
    return true;
}

// Only groups carry the flag. Turning it off collapses an open row, and the expanded hook keeps it
// shut afterwards.
bool MP3DataSource::setExpandable(const QModelIndex &index, bool expandable)
{
    SimpleNodeData *data = SimpleTreeNode::dataOf(nodeForIndex(index));
    if (!data || data->isLeaf())
        return false;
    data->setIsExpandable(expandable);
    const QModelIndex name = index.siblingAtColumn(NameColumn);
    emit dataChanged(name, index.siblingAtColumn(IsExpandableColumn));
    if (!expandable && mOutlineView && mOutlineView->isExpanded(name))
        mOutlineView->collapse(name);
    return true;
}

void MP3DataSource::refuse()
{
    QApplication::beep();
    emit refused();
}

QList<TreeNode *> MP3DataSource::selectedNodes() const
{
    return mOutlineView ? mOutlineView->allSelectedItems() : QList<TreeNode *>();
}

bool MP3DataSource::canDeleteSelections() const
{
    return !selectedNodes().isEmpty();
}

// Exact, case-sensitive comparison among direct children only.
bool MP3DataSource::duplicateNameExists(const TreeNode *parent, const QString &name) const
{
    const TreeNode *group = parent ? parent : treeData();
    for (int index = 0; index < group->numberOfChildren(); ++index) {
        if (SimpleTreeNode::nameOf(group->childAtIndex(index)) == name)
            return true;
    }
    return false;
}

bool MP3DataSource::duplicateSiblingExists(const TreeNode *node, const TreeNode *parent)
{
    return DropPolicy::duplicateSiblingExists(node, parent);
}

void MP3DataSource::numberName(TreeNode *node, const TreeNode *parent)
{
    DropPolicy::numberName(node, parent);
}

// The parent must be non-null and the index between 0 and its child count; the returned pointer is
// owned by the parent.
TreeNode *MP3DataSource::insertNode(std::unique_ptr<TreeNode> node, TreeNode *parent, int index)
{
    beginInsertRows(indexForNode(parent), index, index);
    TreeNode *inserted = parent->insertChild(std::move(node), index);
    endInsertRows();
    return inserted;
}

// The root or a detached node gives null and emits nothing; otherwise the caller owns the node and
// its subtree.
std::unique_ptr<TreeNode> MP3DataSource::takeNode(TreeNode *node)
{
    TreeNode *parent = node->nodeParent();
    if (!parent)
        return nullptr;
    const int row = parent->indexOfChild(node);
    beginRemoveRows(indexForNode(parent), row, row);
    std::unique_ptr<TreeNode> taken = parent->removeChild(node);
    endRemoveRows();
    return taken;
}

void MP3DataSource::addGroup()
{
    recordEdit(tr("New Group"), [this] { addNewDataToSelection(newNode(kNewGroupName, false)); });
}

void MP3DataSource::addLeaf()
{
    recordEdit(tr("New Leaf"), [this] { addNewDataToSelection(newNode(kNewLeafName, true)); });
}

void MP3DataSource::setHistory(EditHistory *history)
{
    // The history gets a getter and a setter for the whole tree, so every recorded edit can be
    // undone by putting a snapshot back.
    mHistory = history;
    history->addPart({ [this] { return treeState(); }, [this](const QVariant &state) { restoreTree(state); } });
}

void MP3DataSource::recordEdit(const QString &text, const std::function<void()> &edit)
{
    // Without a history the edit just runs and cannot be undone.
    if (mHistory)
        mHistory->record(text, edit);
    else
        edit();
}

// The tree with the groups the view shows open, which a replaced tree
// would lose.
QVariant MP3DataSource::treeState() const
{
    return QVariantMap { { QStringLiteral("tree"), TreeFile::treeToDictionary(treeData()) },
        { QStringLiteral("open"), mOutlineView ? mOutlineView->expandedGroups() : QStringList() } };
}

// A tree put back is another tree than the disc image's.
void MP3DataSource::restoreTree(const QVariant &state)
{
    // The tree is replaced first, because the open list names groups of the new tree.
    const QVariantMap map = state.toMap();
    mMediaTree->setTreeData(SimpleTreeNode::treeFromDictionary(map.value(QStringLiteral("tree")).toMap()));
    if (mOutlineView)
        mOutlineView->expandGroups(map.value(QStringLiteral("open")).toStringList());
    if (mSettings && !mSettings->projectFolder().isEmpty())
        mMediaTree->invalidateImages(mSettings->projectFolder());
}

// Into the selected group at its top, or right after the selected item, or
// at the top of the tree; then a group's name is open for typing.
void MP3DataSource::addNewDataToSelection(std::unique_ptr<TreeNode> node)
{
    // Example: with a leaf selected at row 2 of a group, the new node goes to row 3 of that group;
    // with a group selected, to its row 0.
    const QList<TreeNode *> selected = selectedNodes();
    TreeNode *anchor = selected.isEmpty() ? treeData() : selected.first();
    TreeNode *parent = anchor;
    int index = 0;
    if (SimpleTreeNode::isLeafNode(anchor)) {
        parent = anchor->nodeParent();
        index = parent->indexOfChild(anchor) + 1;
    }
    // Numbered before insertion, so the name is unique among the siblings it is about to join.
    numberName(node.get(), parent);
    TreeNode *added = insertNode(std::move(node), parent, index);
    openGroupsAbove(added);
    if (!mOutlineView || !mOutlineView->isShown(added))
        return;
    const QModelIndex row = indexForNode(added);
    mOutlineView->selectItems({ added }, false);
    mOutlineView->selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
    mOutlineView->scrollTo(row);
    // An item's name is its movie's path, which no typing changes.
    if (flags(row) & Qt::ItemIsEditable)
        mOutlineView->edit(row);
}

// A node added into a closed group would have no row to show it or to type
// its name in: the groups above it open, one that was kept shut included.
void MP3DataSource::openGroupsAbove(const TreeNode *node)
{
    if (!mOutlineView)
        return;
    // Prepending gives the groups from the top down, so each outer row is open before its inner
    // one.
    QList<TreeNode *> groups;
    for (TreeNode *group = node->nodeParent(); group && group != treeData(); group = group->nodeParent())
        groups.prepend(group);
    for (TreeNode *group : groups) {
        const QModelIndex row = indexForNode(group);
        // The flag goes on before expand, or the expanded hook would shut the group again at once.
        if (SimpleNodeData *data = SimpleTreeNode::dataOf(group); data && !data->isExpandable())
            setExpandable(row.siblingAtColumn(IsExpandableColumn), true);
        mOutlineView->expand(row);
    }
}

void MP3DataSource::deleteSelections()
{
    recordEdit(tr("Delete"), [this] { deleteSelected(); });
}

void MP3DataSource::deleteSelected()
{
    // Paths are reported and converted files removed while the nodes are still in the tree, since
    // both need their names and places.
    const QList<TreeNode *> selected = selectedNodes();
    if (selected.isEmpty())
        return;
    const QString projectFolder = mSettings ? mSettings->projectFolder() : QString();
    QStringList mediaFiles;
    // Sources come from the whole tree, the nodes being deleted included, so a movie kept under a
    // converted file's name stays.
    mMediaTree->getMediaFiles(nullptr, mediaFiles);
    const SourceFiles sources(mediaFiles);
    for (const TreeNode *node : selected) {
        // A null new path tells listeners the node is gone.
        emit pathChanged(MediaTree::fullPathToNode(node), QString());
        deleteConvertedMovie(projectFolder, SimpleTreeNode::nameOf(node), sources);
    }
    if (!projectFolder.isEmpty())
        mMediaTree->invalidateImages(projectFolder);
    // A selected node inside a selected group goes with the group.
    for (TreeNode *node : TreeNode::minimumNodeCoverFromNodesInArray(selected))
        takeNode(node);
    if (mOutlineView)
        mOutlineView->selectionModel()->clearSelection();
    mMediaTree->updateSizeInUI();
}

// The converted movie of a node is named by the last part of its name, less
// its extension, with ".mpg": "trip.mpg" for /Users/ann/trip.mov. A movie
// of the tree kept under that name is the user's, not a converted file.
void MP3DataSource::deleteConvertedMovie(
    const QString &projectFolder, const QString &name, const SourceFiles &sources) const
{
    // completeBaseName drops only the last suffix: "clip.v2.mov" gives "clip.v2", so "clip.v2.mpg"
    // is removed.
    const QString base = QFileInfo(PathNames::lastPathComponent(name)).completeBaseName();
    if (projectFolder.isEmpty() || base.isEmpty())
        return;
    const QString converted = QDir(projectFolder).filePath(base + QStringLiteral(".mpg"));
    // Compares exact path strings with the tree's source files.
    if (!sources.contains(converted))
        QFile::remove(converted);
}

// Sorted in place: the view keeps its open groups and its selection.
void MP3DataSource::sortData()
{
    recordEdit(tr("Sort"), [this] { sortTree(); });
}

void MP3DataSource::sortTree()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Internal pointers are nodes, which survive the sort; only their rows change, so each
    // persistent index is rebuilt from its node with its column kept.
    const QModelIndexList before = persistentIndexList();
    treeData()->recursiveSortChildren();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(indexForNode(nodeForIndex(index), index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void MP3DataSource::selectMedia()
{
    const QList<TreeNode *> selected = selectedNodes();
    // The first selected node's name is sent whether it is a movie or a group.
    if (!selected.isEmpty())
        emit mediaSelected(SimpleTreeNode::nameOf(selected.first()));
}

void MP3DataSource::toggleVerticalBeginsDrag(bool on)
{
    if (mOutlineView)
        mOutlineView->setVerticalMotionCanBeginDrag(on);
}

void MP3DataSource::setRecordTitle(const QString &title)
{
    mRecordTitle = title;
    // Only the name column's header changes.
    emit headerDataChanged(Qt::Horizontal, NameColumn, NameColumn);
}

// Loads Image1.png, Image2.png and so on until Resources finds none; with three files, positions 0
// to 2 give MediaIcon, OpenableGroupIcon and MissingIcon. mIconImages is mutable so this const
// method can fill it, and with no files found it tries again on every call.
QIcon MP3DataSource::randomIconImage(int position) const
{
    if (mIconImages.isEmpty()) {
        for (int number = 1;; ++number) {
            const QString path = Resources::dataFile(QStringLiteral("Image%1.png").arg(number));
            if (path.isEmpty())
                break;
            mIconImages.append(QIcon(path));
        }
    }
    // Out of range, value() gives a null icon.
    return mIconImages.value(position);
}
