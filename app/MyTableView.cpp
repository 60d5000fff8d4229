/*
 * Drives the preview list's view: it takes the list as its model, accepts drops, and turns a click
 * or double click into a call to the preview to show or play the selected entry. mIsRunning
 * records whether it last asked the preview to play, so a new choice stops the old one first.
 * setController must be called before any row is chosen, since loading uses the preview it gives.
 */
#include "app/MyTableView.h"

#include "app/MoviePreview.h"
#include "app/PreviewList.h"
#include "media/RowStripes.h"

MyTableView::MyTableView(QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("songTable"));
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(true);
    setAcceptDrops(true);
    connect(this, &QListView::clicked, this, &MyTableView::selectSong);
    connect(this, &QListView::doubleClicked, this, &MyTableView::playSong);
}

void MyTableView::setController(MoviePreview *preview, PreviewList *songs)
{
    myController = preview;
    mSongs = songs;
    setModel(songs);
    // A drop selects the row the list reports, so the dropped movie is the one a click would now
    // load.
    connect(songs, &PreviewList::dropped, this, [this](int row) {
        setCurrentIndex(model()->index(row, 0));
        selectionModel()->select(model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    });
}

QString MyTableView::songSelected() const
{
    // Without a selection model or a list the result is empty, and loading then does nothing.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() || !mSongs ? QString() : mSongs->songAtIndex(rows.first().row());
}

// The stripes are chosen at every painting, so they follow the palette.
void MyTableView::initViewItemOption(QStyleOptionViewItem *option) const
{
    QListView::initViewItemOption(option);
    option->palette.setColor(QPalette::AlternateBase, RowStripes::stripeColor(palette()));
}

// A click shows the entry stopped on its first frame; a double click plays it.
void MyTableView::selectSong()
{
    loadSelectedSong(false);
}

void MyTableView::playSong()
{
    loadSelectedSong(true);
}

void MyTableView::loadSelectedSong(bool play)
{
    // Playing stops first, even when the new selection turns out to be empty.
    if (mIsRunning)
        stopPlaying();
    const QString song = songSelected();
    if (song.isEmpty())
        return;
    myController->playThisSong(song);
    // To show without playing, the entry is loaded and then stopped at once.
    if (!play)
        myController->stopPlaying();
    mIsRunning = play;
}

void MyTableView::stopPlaying()
{
    myController->stopPlaying();
    mIsRunning = false;
}

void MyTableView::resumePlaying()
{
    myController->resumePlaying();
    mIsRunning = true;
}
