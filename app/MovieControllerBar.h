#pragma once

#include <QWidget>

class MoviePreview;
class QLabel;
class QSlider;
class QToolButton;

// The bar under the preview's picture, as every movie player has one: play
// and pause, a position slider that seeks, the elapsed and total time, and
// the volume, which carries over from one movie to the next. The volume
// control is a widget of its own, for the pane to place where there is room.
class MovieControllerBar : public QWidget
{
    Q_OBJECT

public:
    explicit MovieControllerBar(QWidget *parent = nullptr);

    void setPreview(MoviePreview *preview);

    // "1:05 / 12:30", hours only when the movie has them.
    static QString timeText(qint64 elapsedMilliseconds, qint64 totalMilliseconds);

    QToolButton *mPlayPauseButton;
    QSlider *mPositionSlider;
    QLabel *mTimeLabel;
    QWidget *mVolumeControl;
    QSlider *mVolumeSlider;

private:
    void playOrPause();
    void showPlaying(bool playing);
    void showPosition(qint64 position);
    void showDuration(qint64 duration);
    void showVolume(float volume);
    void showNewSource();

    MoviePreview *mPreview = nullptr;
    qint64 mDuration = 0;
};
