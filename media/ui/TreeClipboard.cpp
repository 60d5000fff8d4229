/*
 * Moves the media tree's selection to and from the system clipboard. Copy gathers the absolute
 * file paths below the selected nodes and puts them on the clipboard twice: as local-file URLs and
 * as newline-separated text. Cut copies first, then deletes the selection inside one recorded
 * edit. Paste reads URLs, or else absolute paths one per line, and hands them to the data source's
 * drop handler with a target group and index chosen from the selection.
 */
#include "media/ui/TreeClipboard.h"

#include "media/MediaTree.h"
#include "media/SimpleTreeNode.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "media/ui/MediaDrop.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

TreeClipboard::TreeClipboard(MP3DataSource *source, QObject *parent)
    : QObject(parent)
    , mSource(source)
{ }

// A group gives the movies inside it, each once.
QStringList TreeClipboard::selectedMovies() const
{
    QStringList movies;
    for (const TreeNode *node : TreeNode::minimumNodeCoverFromNodesInArray(mSource->selectedNodes())) {
        QStringList below;
        mSource->mediaTree()->getMediaFiles(node, below);
        // Only absolute paths are kept, and a path found under two covered nodes is added once;
        // the contains check makes this quadratic in the number of movies.
        for (const QString &movie : std::as_const(below))
            if (QFileInfo(movie).isAbsolute() && !movies.contains(movie))
                movies << movie;
    }
    return movies;
}

void TreeClipboard::copy()
{
    const QStringList movies = selectedMovies();
    if (movies.isEmpty()) {
        QApplication::beep();
        return;
    }
    // The clipboard takes ownership of the QMimeData given to setMimeData, so it is not deleted
    // here.
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &movie : movies)
        urls << QUrl::fromLocalFile(movie);
    data->setUrls(urls);
    // The text form lets plain-text targets receive the same paths; pastablePaths reads either
    // form back.
    data->setText(movies.join(QLatin1Char('\n')));
    QApplication::clipboard()->setMimeData(data);
}

void TreeClipboard::cut()
{
    // A selection with no movie below it still gets cut: copy beeps and leaves the clipboard
    // unchanged, and the deletion goes ahead.
    if (mSource->selectedNodes().isEmpty()) {
        QApplication::beep();
        return;
    }
    copy();
    // Only the deletion runs inside the recorded edit; the copy has already happened before it.
    mSource->recordEdit(tr("Cut"), [this] { mSource->deleteSelections(); });
}

QStringList TreeClipboard::pastablePaths()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QStringList paths;
    if (!data)
        return paths;
    // URLs take precedence over text when both are present, as with a copy from this class; URLs
    // that are not local files are dropped.
    if (data->hasUrls()) {
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    } else if (data->hasText()) {
        // Names typed or copied one a line.
        for (const QString &line : data->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (QFileInfo(line.trimmed()).isAbsolute())
                paths << line.trimmed();
    }
    return paths;
}

void TreeClipboard::paste()
{
    const QStringList paths = pastablePaths();
    if (paths.isEmpty()) {
        QApplication::beep();
        return;
    }
    const QList<TreeNode *> selected = mSource->selectedNodes();
    TreeNode *group = nullptr;
    int index = -1;
    // A selected movie puts the paste just after it in its parent group (selected at index 2 gives
    // index 3). A selected group receives it at index -1. With nothing selected, group and index
    // stay null and -1.
    if (!selected.isEmpty() && SimpleTreeNode::isLeafNode(selected.first())) {
        group = selected.first()->nodeParent();
        index = group->indexOfChild(selected.first()) + 1;
    } else if (!selected.isEmpty()) {
        group = selected.first();
    }
    // The tree's root is passed as null, the same as when nothing is selected.
    mSource->mediaDrop()->dropPaths(paths, group == mSource->treeData() ? nullptr : group, index);
}
