/*
 * Builds the whole pane in the constructor: a vertical splitter holds the video view, its
 * controller bar and a row of controls above, and tabs below with the preview list and a file
 * browser. The widgets are public so other code can connect to them and fill them; the pane itself
 * only sets the percentage text. The controller bar must exist before makeControls runs, because
 * that row takes the bar's volume control.
 */
#include "app/PreviewPane.h"

#include "app/MovieControllerBar.h"
#include "app/MyTableView.h"
#include "media/ui/MyOutlineView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QVideoWidget>

PreviewPane::PreviewPane(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Vertical);
    auto *viewer = new QWidget;
    auto *viewerLayout = new QVBoxLayout(viewer);
    viewerLayout->setContentsMargins(0, 0, 0, 0);
    movieView = new QVideoWidget;
    movieView->setObjectName(QStringLiteral("movieView"));
    // Keeps the picture visible however far the splitter is dragged; 320 by 180 is 16:9.
    movieView->setMinimumSize(320, 180);
    viewerLayout->addWidget(movieView, 1);
    mControllerBar = new MovieControllerBar;
    // Made before makeControls below, which takes the bar's volume control into its row.
    viewerLayout->addWidget(mControllerBar);
    viewerLayout->addWidget(makeControls());
    splitter->addWidget(viewer);
    splitter->addWidget(makePreviewList());
    // Of spare height the viewer gets three parts and the list two.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter);
}

QWidget *PreviewPane::makeControls()
{
    auto *controls = new QWidget;
    auto *row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    mRewindButton = new QPushButton(style()->standardIcon(QStyle::SP_MediaSkipBackward), QString());
    mRewindButton->setToolTip(tr("Back to the beginning"));
    mStopButton = new QPushButton(style()->standardIcon(QStyle::SP_MediaStop), QString());
    mStopButton->setToolTip(tr("Stop playing"));
    mRepeatButton = new QCheckBox(tr("&Repeat"));
    mRepeatButton->setObjectName(QStringLiteral("mRepeatButton"));
    mRepeatButton->setToolTip(tr("Start the movie again when it ends"));
    mDuration = new QLabel;
    mDuration->setObjectName(QStringLiteral("mDuration"));
    mDuration->setToolTip(tr("How far the movie has played"));
    // As wide as the widest text it shows, so the row does not shift as the number grows.
    mDuration->setMinimumWidth(mDuration->fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
    mDuration->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QPushButton *button : { mRewindButton, mStopButton })
        row->addWidget(button);
    row->addWidget(mRepeatButton);
    row->addStretch();
    // Adding it to this layout moves the volume control into this row's widget.
    row->addWidget(mControllerBar->mVolumeControl);
    row->addSpacing(12);
    row->addWidget(mDuration);
    // Starts at 0 % so the label is never blank.
    showPercent(0);
    return controls;
}

QWidget *PreviewPane::makePreviewList()
{
    // The preview list and the file browser share the lower half as two tabs.
    mListTabs = new QTabWidget;
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    songTable = new MyTableView;
    songTable->setToolTip(tr("Drop movie files here to watch them; click to show, double-click to play"));
    // Two buttons sit beneath the list, pushed apart by the stretch.
    mRemoveSongsButton = new QPushButton(tr("Clear List"));
    mRemoveSongsButton->setToolTip(tr("Remove every movie from the preview list"));
    mEjectButton = new QPushButton(tr("Eject"));
    mEjectButton->setToolTip(tr("Eject the disc that the selected movie comes from"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(mRemoveSongsButton);
    buttons->addStretch();
    buttons->addWidget(mEjectButton);
    column->addWidget(songTable, 1);
    column->addLayout(buttons);
    mListTabs->addTab(page, tr("Preview List"));
    mListTabs->addTab(makeFileBrowser(), tr("Files"));
    return mListTabs;
}

QWidget *PreviewPane::makeFileBrowser()
{
    mFileBrowser = new MyOutlineView;
    mFileBrowser->setObjectName(QStringLiteral("mFileBrowser"));
    mFileBrowser->setHeaderHidden(true);
    mFileBrowser->setToolTip(tr("Folders and movie files; drag a movie onto the media tree or the preview list"));
    mFileBrowser->setDragEnabled(true);
    // A drag source only: movies are taken from it, nothing is dropped on it or edited in it.
    mFileBrowser->setDragDropMode(QAbstractItemView::DragOnly);
    mFileBrowser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return mFileBrowser;
}

void PreviewPane::showPercent(int percent)
{
    mDuration->setText(tr("%1 %").arg(percent));
}
