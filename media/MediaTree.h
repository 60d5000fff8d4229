#pragma once

#include "media/MovieDurations.h"
#include "media/SimpleTreeNode.h"
#include "media/UnreadFile.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

// The open project's media tree without any widget: its file "Kestrin.tree",
// the default tree of a new project, the queries that conversion, authoring
// and menus make of it, the totals shown under it and the marker that says
// the disc image is out of date. The tree view's model sits on top of it and
// shows treeData() directly.
//
// Main thread; a worker reads a snapshot().
class MediaTree : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kTreeFileName = "Kestrin.tree";
    static constexpr const char *kInvalidImagesFileName = "Kestrin.invalidimages";
    static constexpr const char *kImageTocFileName = "Kestrin.toc";
    static constexpr const char *kDefaultTreeResource = "InitInfo.plist";
    // Starts with the default tree.
    explicit MediaTree(QObject *parent = nullptr);
    ~MediaTree() override;

    TreeNode *treeData() const { return mTreeData.get(); }

    // A copy of the tree alone, without totals or files, that stays as it
    // is while this one is edited: what a worker reads.
    std::unique_ptr<MediaTree> snapshot() const;

    // Replaces the tree by the file's and recomputes the totals. False when
    // the file could not be read whole; the tree then holds what could be
    // read, and the file is kept aside before the next save overwrites it.
    bool loadFromFile(const QString &path);
    // Writes the tree, atomically. False (and a log line) on failure; the
    // tree stays as it is.
    bool saveToFile(const QString &path);
    // Replaces the tree by one read elsewhere (a compilation) and recomputes
    // the totals. The project's tree file changes only at its next save.
    void setTreeData(std::unique_ptr<TreeNode> tree);
    // A new project: the default tree, written to the folder's tree file.
    void flushTree(const QString &projectFolder);

    // Names of the media items below `node` (the whole tree when null),
    // appended depth first, parents before children, in tree order.
    void getMediaFiles(const TreeNode *node, QStringList &mediaFiles) const;
    // `node` (the root when null) and every group below it, in the same order.
    void getMediaNodes(TreeNode *node, QList<TreeNode *> &mediaNodes) const;
    // The names from the root down to the node, joined as path components.
    static QString fullPathToNode(const TreeNode *node);

    // Marks the disc image out of date and deletes it: Kestrin.toc and the
    // track files the image builder made in the project folder.
    void invalidateImages(const QString &projectFolder);
    // Whether a file name is one of the image builder's track files, or the TOC
    // of a set's later disc.
    static bool isImageFileName(const QString &name);
    // The disc image is up to date again.
    void validateImages(const QString &projectFolder);

    // Recounts the minutes of movie and the missing items. Movies counted
    // before and unchanged since count at once; the others are opened on a
    // worker, and the totals are counted again when it is done, so the
    // window never waits for a movie to open. sizeCounted() follows.
    void updateSizeInUI();
    // Whether movies are being opened for the totals.
    bool isCounting() const { return mMeasuring.joinable(); }

    qint64 secondsUsed() const { return mkBytesUsedValue; }
    double minutesUsed() const { return double(mkBytesUsedValue) / 60.0; }
    int missingItems() const { return mMissingItemsValue; }
    // The length in whole seconds of a movie counted before and unchanged
    // since; none for one not counted yet. Opens nothing.
    std::optional<qint64> knownSeconds(const QString &path) const;
    QColor missingItemsColor() const { return mMissingItemsValue > 0 ? QColor(Qt::red) : QColor(Qt::blue); }

signals:
    // Around every replacement of the whole tree: node pointers of the old
    // tree are dead after treeAboutToBeReplaced.
    void treeAboutToBeReplaced();
    void treeReplaced();

    // The totals as they grow during updateSizeInUI.
    void usedMinutesChanged(double minutes);
    void missingItemsChanged(int count);
    void missingItemsColorChanged(const QColor &color);
    // The totals are complete: every movie in them has been opened.
    void sizeCounted();

private:
    void replaceTree(std::unique_ptr<TreeNode> tree);
    void loadDefaultTree();
    struct Totals
    {
        qint64 seconds = 0;
        int missing = 0;
        QStringList unmeasured; // movies whose length is not known yet
    };
    Totals countKnownTotals() const;
    void startMeasuring(const QStringList &movies);
    void measuringDone();

    std::unique_ptr<TreeNode> mTreeData;
    qint64 mkBytesUsedValue = 0; // seconds of movie, despite the name
    int mMissingItemsValue = 0;
    // A tree file that was not read whole, until it has been kept aside.
    UnreadFile mUnreadFile;
    MovieDurations mDurations;
    std::thread mMeasuring;
    std::atomic_bool mStopMeasuring = false;
};
