/*
 * Sizes a compilation and lays it out as a data disc. compilationBytes sums the sizes of the files
 * that leaf names point to. freeBlocks and fitsOnMedia turn the disc's free time into blocks and
 * compare a size against them. sizeWarning compares megabytes with the user's thresholds.
 * rootFolder builds a virtual folder named for the volume, with a virtual folder for each group
 * and a file for each media item.
 */
#include "media/DataDiscLayout.h"

#include "media/SimpleTreeNode.h"
#include "platform/discrecording/DRFile.h"
#include "platform/discrecording/DRFolder.h"
#include "platform/discrecording/DRMSF.h"
#include "platform/PathNames.h"

#include <QDateTime>
#include <QFileInfo>

#include <utility>
#include <vector>

qint64 DataDiscLayout::compilationBytes(const TreeNode *root)
{
    qint64 bytes = 0;
    TreeNode::walkDepthFirst(root, [&bytes](const TreeNode *node) {
        if (!SimpleTreeNode::isLeafNode(node))
            return true;
        // A leaf counts only when its name is an absolute path to an existing regular file.
        // Relative names, folders and missing files add nothing.
        const QFileInfo file(SimpleTreeNode::nameOf(node));
        if (file.isAbsolute() && file.isFile())
            bytes += file.size();
        return false;
    });
    return bytes;
}

DataDiscLayout::SizeWarning DataDiscLayout::sizeWarning(qint64 megabytes, const Thresholds &thresholds)
{
    // Each warning applies only when its flag is set. Too little is tested first, so with limits
    // that overlap, such as under 600 and over 500, a size of 550 gives NotEnoughMusic.
    if (thresholds.warnSpace && megabytes < thresholds.warnSpaceMb)
        return SizeWarning::NotEnoughMusic;
    if (thresholds.warnMore && megabytes > thresholds.warnMoreMb)
        return SizeWarning::TooMuchMusic;
    return SizeWarning::None;
}

uint64_t DataDiscLayout::freeBlocks(const DRMSF &spaceFree)
{
    // Free time up to 0:01 counts as none. Otherwise the lead-in blocks are taken off the frame
    // count.
    if (spaceFree.minutes() == 0 && spaceFree.seconds() <= 1)
        return 0;
    return spaceFree.totalFrames() - kLeadInBlocks;
}

bool DataDiscLayout::fitsOnMedia(qint64 bytes, uint64_t freeBlocks)
{
    // A size of zero or less always fits. Otherwise the size is compared with the free blocks
    // times kBlockSize.
    return bytes <= 0 || uint64_t(bytes) <= freeBlocks * kBlockSize;
}

QString DataDiscLayout::volumeName(const QDateTime &when)
{
    const QDate date = when.date();
    // The year is zero-padded to four digits and the day of the year to three, followed by HHmmss.
    // Example: day 34 at 14:05:09 gives 034140509 after the year.
    return QStringLiteral("Sonabel CD %1%2%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.dayOfYear(), 3, 10, QLatin1Char('0'))
        .arg(when.time().toString(QStringLiteral("HHmmss")));
}

void DataDiscLayout::createTree(const TreeNode *node, DRFolder &parentFolder)
{
    std::vector<std::pair<const TreeNode *, DRFolder *>> pending { { node, &parentFolder } };
    while (!pending.empty()) {
        const auto [current, folder] = pending.back();
        pending.pop_back();
        const QString name = SimpleTreeNode::nameOf(current);
        if (SimpleTreeNode::isLeafNode(current)) {
            // A media item becomes a file at its full path, and a group becomes a virtual folder
            // named after the last component of its name.
            folder->addChild(DRFile::fileWithPath(name));
            continue;
        }
        std::shared_ptr<DRFolder> group = DRFolder::virtualFolderWithName(PathNames::lastPathComponent(name));
        // The folder is added before its children are queued, and they are added to it as they
        // come off the stack.
        folder->addChild(group);
        // Last child first on the stack, so the first is laid out first.
        for (int index = current->numberOfChildren() - 1; index >= 0; --index)
            pending.emplace_back(current->childAtIndex(index), group.get());
    }
}

std::shared_ptr<DRFolder> DataDiscLayout::rootFolder(const TreeNode *root, const QString &volumeName)
{
    std::shared_ptr<DRFolder> folder = DRFolder::virtualFolderWithName(volumeName);
    // The tree's own root goes inside the volume folder: a group root becomes a subfolder and a
    // leaf root becomes a file.
    createTree(root, *folder);
    return folder;
}
