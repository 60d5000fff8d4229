#include "media/ui/MediaDrop.h"

#include "media/DropPolicy.h"
#include "media/DroppedPaths.h"
#include "media/MediaTree.h"
#include "media/SimpleNodeData.h"
#include "media/SimpleTreeNode.h"
#include "media/ui/AddMediaPanel.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "media/ui/SearchSheet.h"
#include "platform/PathNames.h"
#include "platform/plist/RememberedFolders.h"
#include "platform/ui/EditHistory.h"
#include "platform/ui/MessageSheet.h"
#include "settings/SettingsModel.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

// The child indexes from the root down to the node: sorting by it sorts
// nodes into tree order.
QList<int> treePosition(const TreeNode *node)
{
    QList<int> position;
    for (; node->nodeParent(); node = node->nodeParent())
        position.prepend(node->nodeParent()->indexOfChild(node));
    return position;
}

// Nodes as text, the way a list of them is written out: "(\n    {name},\n    {name}\n)".
QString textOfNodes(const QList<TreeNode *> &nodes)
{
    QStringList lines;
    for (const TreeNode *node : nodes)
        lines << QStringLiteral("    ") + node->description();
    return QStringLiteral("(\n") + lines.join(QStringLiteral(",\n")) + QStringLiteral("\n)");
}

// The name's bytes as the URL carries them.
QByteArray pathBytes(const QUrl &url)
{
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

} // namespace

QStringList MediaDrop::localPaths(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        if (const QByteArray bytes = pathBytes(url); !PathNames::isUtf8(bytes))
            mNamesNotUtf8 << bytes;
        else
            paths << url.toLocalFile();
    }
    return paths;
}

MediaDrop::MediaDrop(MP3DataSource *source, MediaTree *mediaTree, SettingsModel *settings)
    : QObject(source)
    , mSource(source)
    , mMediaTree(mediaTree)
    , mSettings(settings)
    , mCancelThread(std::make_shared<std::atomic_bool>(false))
{
    connect(mMediaTree, &MediaTree::treeAboutToBeReplaced, this, &MediaDrop::forgetTree);
    connect(mSource, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &parent, int first, int last) {
            forgetNodesBelow(mSource->nodeForIndex(parent), first, last);
        });
}

MediaDrop::~MediaDrop()
{
    for (RunningSearch &running : mSearches)
        disconnect(running.search.get(), nullptr, this, nullptr);
    mSearches.clear();
}

void MediaDrop::awakeFromNib(MP3OutlineView *view)
{
    view->setDragEnabled(true);
    view->setAcceptDrops(true);
    view->setDropIndicatorShown(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->setDefaultDropAction(Qt::CopyAction);
}

QStringList MediaDrop::mimeTypes() const
{
    return { QString::fromLatin1(kNodesMimeType), QStringLiteral("text/uri-list"), QStringLiteral("text/plain") };
}

QMimeData *MediaDrop::writeItems(const QList<TreeNode *> &nodes)
{
    mDraggedNodes.clear();
    for (TreeNode *node : nodes) {
        if (!mDraggedNodes.contains(node))
            mDraggedNodes.append(node);
    }
    std::sort(mDraggedNodes.begin(), mDraggedNodes.end(),
        [](const TreeNode *a, const TreeNode *b) { return treePosition(a) < treePosition(b); });
    // Tells this drag from an earlier one and from another window's.
    mDragToken = QStringLiteral("%1:%2").arg(QApplication::applicationPid()).arg(++mDragCount).toLatin1();
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kNodesMimeType), mDragToken);
    data->setText(textOfNodes(mDraggedNodes));
    return data;
}

bool MediaDrop::isOwnDrag(const QMimeData *data) const
{
    return !mDraggedNodes.isEmpty() && data->data(QString::fromLatin1(kNodesMimeType)) == mDragToken;
}

bool MediaDrop::canDrop(const QMimeData *data, int row, TreeNode *parent) const
{
    if (!parent && row < 0)
        row = mSource->treeData()->numberOfChildren();
    return validateDrop(data, parent, row);
}

bool MediaDrop::drop(const QMimeData *data, int row, TreeNode *parent)
{
    if (!parent && row < 0)
        row = mSource->treeData()->numberOfChildren();
    if (!validateDrop(data, parent, row))
        return false;
    recordDrop(isOwnDrag(data) ? tr("Move") : tr("Add Movies"), [&] { acceptDrop(data, parent, row); });
    return true;
}

// A drop of folders ends when their searches have filled them: the drop
// and what was found are undone together.
void MediaDrop::recordDrop(const QString &text, const std::function<void()> &drop)
{
    EditHistory *history = mSource->history();
    if (!history || !mSearches.empty()) {
        drop();
        return;
    }
    history->startRecording(text);
    drop();
    if (mSearches.empty())
        history->finishRecording();
}

bool MediaDrop::validateDrop(const QMimeData *data, TreeNode *target, int childIndex) const
{
    if (!data)
        return false;
    const bool ownDrag = isOwnDrag(data);
    if (!ownDrag && !data->hasUrls() && !data->hasText())
        return false;
    return DropPolicy::validateDrop(mSource->treeData(), target, childIndex,
        ownDrag ? mDraggedNodes : QList<TreeNode *>(), &MP3DataSource::duplicateSiblingExists);
}

void MediaDrop::acceptDrop(const QMimeData *data, TreeNode *target, int childIndex)
{
    const DropPolicy::Place place = DropPolicy::acceptDrop(mSource->treeData(), target, childIndex);
    performDropOperation(data, place.group, place.index);
}

// Plain text alone changes nothing, and a drop that changed nothing leaves
// the tree file and the disc image alone.
void MediaDrop::performDropOperation(const QMimeData *data, TreeNode *group, int index)
{
    if (isOwnDrag(data)) {
        const QList<TreeNode *> nodes = std::exchange(mDraggedNodes, {});
        moveNodes(nodes, group, index);
    } else if (data->hasUrls()) {
        addFiles(localPaths(data->urls()), group, index);
        tellNamesNotUtf8();
    }
}

bool MediaDrop::dropPaths(const QStringList &paths, TreeNode *group, int index)
{
    TreeNode *into = group ? group : mSource->treeData();
    if (SimpleTreeNode::isLeafNode(into)) {
        refuse();
        return false;
    }
    bool complete = false;
    recordDrop(tr("Add Movies"), [&] {
        complete
            = addFiles(paths, into, index < 0 ? into->numberOfChildren() : std::min(index, into->numberOfChildren()));
    });
    return complete;
}

// Every node of the cover leaves its place, then all go into `group` at
// `index` in cover order; each reports its old and new full path.
void MediaDrop::moveNodes(const QList<TreeNode *> &nodes, TreeNode *group, int index)
{
    const QList<TreeNode *> cover = TreeNode::minimumNodeCoverFromNodesInArray(nodes);
    const QList<TreeNode *> selection = mSource->selectedNodes();
    const QList<TreeNode *> openGroups = openGroupsIn(cover);
    int at = DropPolicy::indexAfterTaking(cover, group, index);
    QStringList oldPaths;
    std::vector<std::unique_ptr<TreeNode>> taken;
    for (TreeNode *node : cover) {
        oldPaths << MediaTree::fullPathToNode(node);
        taken.push_back(mSource->takeNode(node));
    }
    for (std::unique_ptr<TreeNode> &node : taken) {
        if (node)
            mSource->insertNode(std::move(node), group, at++);
    }
    for (qsizetype position = 0; position < cover.size(); ++position)
        emit mSource->pathChanged(oldPaths.at(position), MediaTree::fullPathToNode(cover.at(position)));
    if (MP3OutlineView *view = mSource->outlineView()) {
        for (TreeNode *open : openGroups)
            view->expand(mSource->indexForNode(open));
    }
    finishDrop(selection, group);
}

// The groups the view shows open, among `nodes` and below them: a move
// takes rows out and puts them back, which closes them.
QList<TreeNode *> MediaDrop::openGroupsIn(const QList<TreeNode *> &nodes) const
{
    QList<TreeNode *> open;
    MP3OutlineView *view = mSource->outlineView();
    if (!view)
        return open;
    for (TreeNode *node : nodes) {
        QList<TreeNode *> groups;
        mMediaTree->getMediaNodes(node, groups);
        for (TreeNode *group : groups) {
            if (view->isExpanded(mSource->indexForNode(group)))
                open << group;
        }
    }
    return open;
}

// Paths in list order, from `index` on. Folders are searched after the
// return; the figures under the tree are recounted once for the files.
bool MediaDrop::addFiles(const QStringList &paths, TreeNode *group, int index)
{
    const DroppedPaths::Added added = DroppedPaths::add(paths, group, index, insertion());
    for (TreeNode *folderGroup : added.folderGroups)
        startSearch(folderGroup);
    if (!added.complete)
        refuse();
    if (added.addedFile)
        mMediaTree->updateSizeInUI();
    // What the drop added before a beep stays: screen and file agree on it.
    if (added.lastAdded)
        finishDrop({ added.lastAdded }, group);
    return added.complete;
}

DroppedPaths::Insert MediaDrop::insertion() const
{
    return [source = mSource](std::unique_ptr<TreeNode> node, TreeNode *parent, int index) {
        return source->insertNode(std::move(node), parent, index);
    };
}

void MediaDrop::finishDrop(const QList<TreeNode *> &selection, TreeNode *group)
{
    MP3OutlineView *view = mSource->outlineView();
    if (view) {
        // Show what arrived.
        const SimpleNodeData *data = SimpleTreeNode::dataOf(group);
        if (group != mSource->treeData() && data && data->isExpandable())
            view->expand(mSource->indexForNode(group));
        view->selectItems(selection, false);
    }
    saveTree();
    mMediaTree->invalidateImages(mSettings ? mSettings->projectFolder() : QString());
}

// What was left out because its name is not UTF-8, once the drop or the
// searches are over.
void MediaDrop::tellNamesNotUtf8()
{
    if (mNamesNotUtf8.isEmpty())
        return;
    QStringList texts;
    for (const QByteArray &name : std::exchange(mNamesNotUtf8, {})) {
        texts << PathNames::notUtf8Text(name);
        qWarning("MediaDrop: left out: %s", qPrintable(texts.last()));
    }
    if (MP3OutlineView *view = mSource->outlineView())
        MessageSheet::make(view->window(), QStringLiteral("mNamesNotUtf8Sheet"),
            tr("Some movies or folders were left out."), texts.join(QLatin1Char('\n')))
            ->open();
}

void MediaDrop::refuse()
{
    QApplication::beep();
    emit refused();
}

void MediaDrop::saveTree()
{
    const QString folder = mSettings ? mSettings->projectFolder() : QString();
    if (!folder.isEmpty())
        mMediaTree->saveToFile(QDir(folder).filePath(QString::fromLatin1(MediaTree::kTreeFileName)));
}

// One sheet for all searches, from the first until the last has ended.
void MediaDrop::startSearch(TreeNode *group)
{
    if (mSearches.empty()) {
        mCancelThread->store(false);
        MP3OutlineView *view = mSource->outlineView();
        if (view && !mSearchSheet) {
            mSearchSheet = new SearchSheet(view->window());
            connect(mSearchSheet, &QDialog::finished, this, &MediaDrop::handleSheet);
            mSearchSheet->open();
        }
    }
    auto search = std::make_unique<FolderSearch>(SimpleTreeNode::nameOf(group), mCancelThread, this);
    const FolderSearch *key = search.get();
    connect(key, &FolderSearch::found, this, [this, key](const FolderSearch::Batch &batch) { addFound(key, batch); });
    connect(key, &FolderSearch::nameNotUtf8, this, [this](const QByteArray &path) { mNamesNotUtf8 << path; });
    connect(key, &FolderSearch::finished, this, [this, key] { searchEnded(key); });
    connect(key, &Job::progressChanged, this, [this](const JobProgress &progress) {
        if (mSearchSheet)
            mSearchSheet->showFolder(progress.subStep);
    });
    mSearches.push_back({ std::move(search), { { 0, group } } });
    FolderSearch *started = mSearches.back().search.get();
    emit searchStarted(started);
    started->start();
}

std::vector<MediaDrop::RunningSearch>::iterator MediaDrop::findSearch(const FolderSearch *search)
{
    return std::find_if(mSearches.begin(), mSearches.end(),
        [search](const RunningSearch &running) { return running.search.get() == search; });
}

MediaDrop::RunningSearch *MediaDrop::runningSearch(const FolderSearch *search)
{
    const auto found = findSearch(search);
    return found == mSearches.end() ? nullptr : &*found;
}

// The search walks the walk's order, so every find goes to the end of its
// group.
void MediaDrop::addFound(const FolderSearch *search, const FolderSearch::Batch &batch)
{
    if (RunningSearch *running = runningSearch(search))
        DroppedPaths::placeFound(batch, running->groups, insertion());
}

// After the last search: the sheet goes, the figures are recounted and the
// tree file gets what the searches found, in the next turn.
void MediaDrop::searchEnded(const FolderSearch *search)
{
    const auto ended = findSearch(search);
    if (ended == mSearches.end())
        return;
    FolderSearch *finished = ended->search.release();
    mSearches.erase(ended);
    finished->wait();
    finished->deleteLater();
    if (!mSearches.empty())
        return;
    if (mSearchSheet)
        mSearchSheet->done(0);
    tellNamesNotUtf8();
    mMediaTree->updateSizeInUI();
    // The save waits on the disk's sync: in a turn of its own, the window
    // does not wait for the recount and the sync together. Leaving the
    // project saves the tree in any case.
    QMetaObject::invokeMethod(
        this,
        [this] {
            saveTree();
            if (!mSearches.empty())
                return;
            if (EditHistory *history = mSource->history())
                history->finishRecording();
            emit searchesFinished();
        },
        Qt::QueuedConnection);
}

void MediaDrop::handleSheet(int returnCode)
{
    if (returnCode == SearchSheet::kCancel)
        mCancelThread->store(true);
}

// Groups that leave the tree take no more finds.
void MediaDrop::forgetNodesBelow(TreeNode *parent, int first, int last)
{
    QList<TreeNode *> removed;
    for (int row = first; row <= last && row < parent->numberOfChildren(); ++row)
        removed << parent->childAtIndex(row);
    for (RunningSearch &running : mSearches)
        running.groups.removeIf([&removed](std::pair<const int &, TreeNode *&> group) {
            return group.second->isDescendantOfNodeInArray(removed);
        });
}

void MediaDrop::forgetTree()
{
    mDraggedNodes.clear();
    mCancelThread->store(true);
    for (RunningSearch &running : mSearches)
        running.groups.clear();
}

AddMediaPanel *MediaDrop::addPanel() const
{
    return mAddPanel;
}

SearchSheet *MediaDrop::searchSheet() const
{
    return mSearchSheet;
}

void MediaDrop::addMP3()
{
    if (mAddPanel)
        return;
    MP3OutlineView *view = mSource->outlineView();
    mAddPanel = new AddMediaPanel(view ? view->window() : nullptr);
    connect(mAddPanel, &QDialog::finished, this, &MediaDrop::openPanelDidEnd);
    mAddPanel->open();
}

void MediaDrop::addFolder()
{
    if (mAddFolderPanel)
        return;
    MP3OutlineView *view = mSource->outlineView();
    const QString dialog = QString::fromLatin1(AddMediaPanel::kDialogName);
    mAddFolderPanel = new QFileDialog(
        view ? view->window() : nullptr, tr("Add Folder"), RememberedFolders::folder(dialog, QDir::homePath()));
    mAddFolderPanel->setObjectName(QStringLiteral("mAddFolderPanel"));
    mAddFolderPanel->setAttribute(Qt::WA_DeleteOnClose);
    mAddFolderPanel->setWindowModality(Qt::WindowModal);
    mAddFolderPanel->setOption(QFileDialog::DontUseNativeDialog);
    mAddFolderPanel->setFileMode(QFileDialog::Directory);
    mAddFolderPanel->setOption(QFileDialog::ShowDirsOnly);
    mAddFolderPanel->setLabelText(QFileDialog::Accept, tr("Add Folder"));
    connect(mAddFolderPanel, &QDialog::finished, this, [this, dialog](int returnCode) {
        const QStringList chosen = mAddFolderPanel ? mAddFolderPanel->selectedFiles() : QStringList();
        if (returnCode != QDialog::Accepted || chosen.isEmpty())
            return;
        // Next time the panel opens beside the folder added.
        RememberedFolders::remember(dialog, QFileInfo(chosen.first()).absolutePath());
        dropPaths({ chosen.first() });
    });
    mAddFolderPanel->open();
}

void MediaDrop::openPanelDidEnd(int returnCode)
{
    if (returnCode != QDialog::Accepted || !mAddPanel)
        return;
    const QStringList chosen = mAddPanel->selectedFiles();
    if (!chosen.isEmpty())
        dropPaths(chosen);
}
