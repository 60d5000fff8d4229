/*
 * Holds the project's tree and replaces it as a whole from the default resource, a project file or
 * a caller, always between treeAboutToBeReplaced and treeReplaced. Totals are counted from cached
 * movie lengths on the main thread. Lengths not yet known are measured on one worker thread, whose
 * end posts measuringDone back so the totals are recounted. A tree file that was read incompletely
 * is remembered in mUnreadFile, so the next save first keeps it aside.
 */
#include "media/MediaTree.h"

#include "media/SimpleNodeData.h"
#include "media/TreeFile.h"
#include "platform/FileSafety.h"
#include "platform/Resources.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <vector>

namespace {

// Joins with exactly one slash between the parts: ("a/", "/b") and ("a", "b") both give "a/b"; an
// empty part gives the other one unchanged.
QString appendingPathComponent(const QString &left, const QString &right)
{
    if (left.isEmpty())
        return right;
    if (right.isEmpty())
        return left;
    const bool leftEnds = left.endsWith(QLatin1Char('/'));
    const bool rightBegins = right.startsWith(QLatin1Char('/'));
    if (leftEnds && rightBegins)
        return left + right.mid(1);
    if (leftEnds || rightBegins)
        return left + right;
    return left + QLatin1Char('/') + right;
}

QString filePath(const QString &folder, const char *name)
{
    return QDir(folder).filePath(QString::fromLatin1(name));
}

} // namespace

MediaTree::MediaTree(QObject *parent)
    : QObject(parent)
{
    loadDefaultTree();
}

MediaTree::~MediaTree()
{
    // Stops the worker at its next movie and joins it before mDurations is destroyed.
    mStopMeasuring = true;
    if (mMeasuring.joinable())
        mMeasuring.join();
}

void MediaTree::replaceTree(std::unique_ptr<TreeNode> tree)
{
    emit treeAboutToBeReplaced();
    mTreeData = std::move(tree);
    emit treeReplaced();
}

void MediaTree::loadDefaultTree()
{
    const QString path = Resources::dataFile(QString::fromLatin1(kDefaultTreeResource));
    TreeFile::ReadResult read = TreeFile::read(path);
    if (!read.complete())
        qWarning("MediaTree: default tree \"%s\": %s", qPrintable(path), qPrintable(read.problems.join(u"; ")));
    replaceTree(std::move(read.tree));
    // The default tree comes from no project file, so a file remembered as read incompletely is
    // forgotten.
    mUnreadFile.forget();
}

void MediaTree::setTreeData(std::unique_ptr<TreeNode> tree)
{
    replaceTree(std::move(tree));
    updateSizeInUI();
}

std::unique_ptr<MediaTree> MediaTree::snapshot() const
{
    auto copy = std::make_unique<MediaTree>();
    // The round trip through the file's dictionary form gives nodes that are independent of this
    // tree; the new MediaTree first loads the default tree, which this call then replaces.
    copy->replaceTree(SimpleTreeNode::treeFromDictionary(TreeFile::treeToDictionary(mTreeData.get())));
    return copy;
}

bool MediaTree::loadFromFile(const QString &path)
{
    TreeFile::ReadResult read = TreeFile::read(path);
    const bool complete = read.complete();
    if (complete) {
        mUnreadFile.forget();
    } else {
        qWarning("loadFromFile: %s: %s", qPrintable(path), qPrintable(read.problems.join(u"; ")));
        // Remembered so that saveToFile keeps this file aside before overwriting it.
        mUnreadFile.remember(path);
    }
    replaceTree(std::move(read.tree));
    updateSizeInUI();
    return complete;
}

bool MediaTree::saveToFile(const QString &path)
{
    // This is false when the remembered file could not be kept aside; nothing is written then.
    if (!mUnreadFile.keepAsideBefore(path, "saveToFile"))
        return false;
    QString error;
    if (!TreeFile::write(path, mTreeData.get(), &error)) {
        qWarning("saveToFile: %s: %s", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

void MediaTree::flushTree(const QString &projectFolder)
{
    loadDefaultTree();
    saveToFile(filePath(projectFolder, kTreeFileName));
    updateSizeInUI();
}

void MediaTree::getMediaFiles(const TreeNode *node, QStringList &mediaFiles) const
{
    // The callback answers true for groups and false for media items, and it collects only the
    // media items' names.
    TreeNode::walkDepthFirst(node ? node : mTreeData.get(), [&mediaFiles](const TreeNode *visited) {
        if (!SimpleTreeNode::isLeafNode(visited))
            return true;
        mediaFiles.append(SimpleTreeNode::nameOf(visited));
        return false;
    });
}

void MediaTree::getMediaNodes(TreeNode *node, QList<TreeNode *> &mediaNodes) const
{
    TreeNode::walkDepthFirst(node ? node : mTreeData.get(), [&mediaNodes](TreeNode *visited) {
        if (SimpleTreeNode::isLeafNode(visited))
            return false;
        mediaNodes.append(visited);
        return true;
    });
}

QString MediaTree::fullPathToNode(const TreeNode *node)
{
    QString path = SimpleTreeNode::nameOf(node);
    // Each ancestor's name is prefixed: a leaf "a.mp4" in group "Trip" under a root named "/"
    // gives "/Trip/a.mp4".
    for (const TreeNode *ancestor = node->nodeParent(); ancestor; ancestor = ancestor->nodeParent())
        path = appendingPathComponent(SimpleTreeNode::nameOf(ancestor), path);
    return path;
}

void MediaTree::invalidateImages(const QString &projectFolder)
{
    // Without a project there is no image; an empty path would mean the
    // current folder.
    if (projectFolder.isEmpty())
        return;
    QFile marker;
    QString why;
    // The marker is created or emptied before any image file is removed, and a failure to create
    // it is only logged.
    if (!FileSafety::open(
            marker, filePath(projectFolder, kInvalidImagesFileName), QIODevice::WriteOnly | QIODevice::Truncate, &why))
        qWarning("invalidateImages: %s: %s", qPrintable(marker.fileName()), qPrintable(why));
    marker.close();
    // Only what the image builder made goes: the TOC and the track files it
    // names Kestrin_NN.img and Kestrin_NN_pregap.img, and those of a set's
    // later discs, Kestrin-discK.toc and Kestrin-discK_NN.img; never another
    // *.img.
    QFile::remove(filePath(projectFolder, kImageTocFileName));
    const QDir folder(projectFolder);
    for (const QString &name : folder.entryList(QDir::Files | QDir::System | QDir::Hidden))
        if (isImageFileName(name))
            QFile::remove(folder.filePath(name));
}

bool MediaTree::isImageFileName(const QString &name)
{
    // A set's later discs are numbered from 2.
    static const QRegularExpression pattern(
        QStringLiteral("^Kestrin(-disc([2-9]|[1-9][0-9]+)(_[0-9]+(_pregap)?\\.img|\\.toc)|_[0-9]+(_pregap)?\\.img)$"));
    return pattern.match(name).hasMatch();
}

void MediaTree::validateImages(const QString &projectFolder)
{
    QFile::remove(filePath(projectFolder, kInvalidImagesFileName));
}

void MediaTree::updateSizeInUI()
{
    // The totals are emitted at once from cached lengths only, even while some movies are still
    // unmeasured.
    const Totals totals = countKnownTotals();
    mkBytesUsedValue = totals.seconds;
    mMissingItemsValue = totals.missing;
    emit usedMinutesChanged(minutesUsed());
    emit missingItemsChanged(mMissingItemsValue);
    emit missingItemsColorChanged(missingItemsColor());
    // A recount while the worker runs waits for it: its end counts again.
    if (isCounting())
        return;
    // measure stores even a failed open as 0 seconds, so the recount after the worker finds every
    // stamp cached and ends with sizeCounted instead of starting the worker again.
    if (totals.unmeasured.isEmpty())
        emit sizeCounted();
    else
        startMeasuring(totals.unmeasured);
}

std::optional<qint64> MediaTree::knownSeconds(const QString &path) const
{
    const std::optional<MovieDurations::Stamp> stamp = MovieDurations::stampOf(path);
    return stamp ? mDurations.cached(path, *stamp) : std::nullopt;
}

MediaTree::Totals MediaTree::countKnownTotals() const
{
    Totals totals;
    TreeNode::walkDepthFirst(mTreeData.get(), [this, &totals](const TreeNode *visited) {
        if (!SimpleTreeNode::isLeafNode(visited))
            return true;
        // A name that is no absolute path ("New Leaf") names no file.
        const QString name = SimpleTreeNode::nameOf(visited);
        const std::optional<MovieDurations::Stamp> stamp
            = name.startsWith(QLatin1Char('/')) ? MovieDurations::stampOf(name) : std::nullopt;
        // A path that cannot be stat'ed counts as missing, not as zero seconds.
        if (!stamp)
            ++totals.missing;
        else if (const std::optional<qint64> seconds = mDurations.cached(name, *stamp))
            totals.seconds += *seconds;
        else
            totals.unmeasured.append(name);
        return false;
    });
    return totals;
}

void MediaTree::startMeasuring(const QStringList &movies)
{
    // movies is captured by copy; the worker uses mDurations, which locks, and the atomic stop
    // flag, and it posts measuringDone.
    mMeasuring = std::thread([this, movies] {
        for (const QString &movie : movies) {
            // The flag is checked between movies, so the destructor's join waits for at most the
            // movie being opened.
            if (mStopMeasuring)
                return;
            // A movie listed twice is opened once.
            mDurations.measure(movie);
        }
        // Queued, so that measuringDone runs on this object's thread, where the tree is read.
        QMetaObject::invokeMethod(this, &MediaTree::measuringDone, Qt::QueuedConnection);
    });
}

void MediaTree::measuringDone()
{
    // Joined before the recount so that isCounting is false and updateSizeInUI may start a new
    // worker if files changed in the meantime.
    if (mMeasuring.joinable())
        mMeasuring.join();
    updateSizeInUI();
}
