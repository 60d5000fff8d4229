/*
 * Drives a movie preview from a row of controls: a play/pause button, a position slider and a time
 * label, plus a volume slider and its icon in a widget of their own. setPreview links the bar to a
 * MoviePreview. The player's state, position, duration and source changes update the controls with
 * their signals blocked, while the user's slider moves and button clicks go back to the preview.
 * Until setPreview is called, the button does nothing and the sliders are not connected.
 */
#include "app/MovieControllerBar.h"

#include "app/MoviePreview.h"
#include "app/PositionSlider.h"
#include "app/VolumeIcon.h"

#include <QApplication>
#include <QIcon>

#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <cmath>

namespace {
// This is the volume slider's range: step n stands for volume n/100, so 45 gives 0.45.
constexpr int kVolumeSteps = 100;

QString clockText(qint64 milliseconds, bool withHours)
{
    // Negative times count as zero, and the division drops the milliseconds.
    const qint64 seconds = qMax<qint64>(0, milliseconds) / 1000;
    const QLatin1Char zero('0');
    // For example, 125,000 ms gives 2:05; with hours, 3,725,000 ms gives 1:02:05.
    if (!withHours)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, zero);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}
}

MovieControllerBar::MovieControllerBar(QWidget *parent)
    : QWidget(parent)
    , mPlayPauseButton(new QToolButton(this))
    , mPositionSlider(new PositionSlider(Qt::Horizontal, this))
    , mTimeLabel(new QLabel(this))
    , mVolumeControl(new QWidget(this))
    , mVolumeSlider(new QSlider(Qt::Horizontal, mVolumeControl))
{
    setObjectName(QStringLiteral("mControllerBar"));
    mPlayPauseButton->setObjectName(QStringLiteral("mPlayPauseButton"));
    mPlayPauseButton->setAutoRaise(true);
    mPositionSlider->setObjectName(QStringLiteral("mPositionSlider"));
    mPositionSlider->setToolTip(tr("Where the movie is; drag or click to go elsewhere"));
    // The range stays empty until the duration is known.
    mPositionSlider->setRange(0, 0);
    mTimeLabel->setObjectName(QStringLiteral("mTimeLabel"));
    mTimeLabel->setToolTip(tr("Time played and the movie's whole length"));
    mTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for most movies' times, so the slider does not jump.
    mTimeLabel->setMinimumWidth(mTimeLabel->fontMetrics().horizontalAdvance(QStringLiteral("00:00 / 00:00")));
    mTimeLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto *volumeIcon = new QLabel(mVolumeControl);
    volumeIcon->setObjectName(QStringLiteral("mVolumeIcon"));
    // The desktop theme's icon, else one drawn at any size; made for the
    // screen's scale, so it stays sharp at 200 %.
    const QIcon volume = QIcon::fromTheme(QStringLiteral("audio-volume-high"), VolumeIcon::icon());
    volumeIcon->setPixmap(volume.pixmap(QSize(16, 16), qApp->devicePixelRatio()));
    mVolumeSlider->setObjectName(QStringLiteral("mVolumeSlider"));
    mVolumeSlider->setToolTip(tr("Volume; it stays for the next movie unless it is all the way down"));
    mVolumeSlider->setRange(0, kVolumeSteps);
    mVolumeSlider->setFixedWidth(90);
    volumeIcon->setBuddy(mVolumeSlider);
    auto *volumeRow = new QHBoxLayout(mVolumeControl);
    volumeRow->setContentsMargins(0, 0, 0, 0);
    volumeRow->addWidget(volumeIcon);
    volumeRow->addWidget(mVolumeSlider);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(mPlayPauseButton);
    row->addWidget(mPositionSlider, 1);
    row->addWidget(mTimeLabel);
    // The bar shows the play icon and 0:00 / 0:00 before any preview is attached.
    showPlaying(false);
    mTimeLabel->setText(timeText(0, 0));

    connect(mPlayPauseButton, &QToolButton::clicked, this, &MovieControllerBar::playOrPause);
}

void MovieControllerBar::setPreview(MoviePreview *preview)
{
    mPreview = preview;
    QMediaPlayer *player = preview->player();
    connect(player, &QMediaPlayer::playbackStateChanged, this,
        [this](QMediaPlayer::PlaybackState state) { showPlaying(state == QMediaPlayer::PlayingState); });
    connect(player, &QMediaPlayer::positionChanged, this, &MovieControllerBar::showPosition);
    connect(player, &QMediaPlayer::durationChanged, this, &MovieControllerBar::showDuration);
    connect(player, &QMediaPlayer::sourceChanged, this, &MovieControllerBar::showNewSource);
    connect(preview, &MoviePreview::volumeChanged, this, &MovieControllerBar::showVolume);
    // Only the user's moves reach here: the bar's own updates are blocked.
    connect(mPositionSlider, &QSlider::valueChanged, preview, [preview](int position) { preview->seek(position); });
    connect(mVolumeSlider, &QSlider::valueChanged, preview,
        [preview](int steps) { preview->setUserVolume(float(steps) / kVolumeSteps); });
    // The connections only see later changes, so the current state is copied in now. Duration goes
    // before position because a slider clamps its value to its range.
    showPlaying(preview->isPlaying());
    showDuration(player->duration());
    showPosition(player->position());
    showVolume(preview->volume());
}

QString MovieControllerBar::timeText(qint64 elapsedMilliseconds, qint64 totalMilliseconds)
{
    // Hours show on both halves if either one reaches an hour, so 30 s into a 90-minute movie
    // reads 0:00:30 / 1:30:00.
    const bool withHours = totalMilliseconds >= 3600 * 1000 || elapsedMilliseconds >= 3600 * 1000;
    return tr("%1 / %2").arg(clockText(elapsedMilliseconds, withHours), clockText(totalMilliseconds, withHours));
}

void MovieControllerBar::playOrPause()
{
    // There is nothing to control until setPreview has run.
    if (!mPreview)
        return;
    if (mPreview->isPlaying())
        mPreview->pauseThroughController();
    else
        mPreview->playThroughController();
}

void MovieControllerBar::showPlaying(bool playing)
{
    mPlayPauseButton->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    mPlayPauseButton->setToolTip(playing ? tr("Pause") : tr("Play"));
}

void MovieControllerBar::showPosition(qint64 position)
{
    // While the user holds the handle, it stays where they put it, but the time label still
    // follows the player.
    if (!mPositionSlider->isSliderDown()) {
        // Signals are blocked so this update is not taken for a user seek.
        const QSignalBlocker blocker(mPositionSlider);
        mPositionSlider->setValue(int(position));
    }
    mTimeLabel->setText(timeText(position, mDuration));
}

void MovieControllerBar::showDuration(qint64 duration)
{
    mDuration = duration;
    const QSignalBlocker blocker(mPositionSlider);
    mPositionSlider->setRange(0, int(duration));
    mPositionSlider->setSingleStep(1000);
    // Arrow keys move one second, and page keys move a tenth of the movie but at least one second.
    // A 90 s movie gets a 9 s page step, and a 5 s movie gets 1 s.
    mPositionSlider->setPageStep(int(qMax<qint64>(1000, duration / 10)));
    // The label uses the slider's value, which setRange may have clamped into the new range.
    mTimeLabel->setText(timeText(mPositionSlider->value(), mDuration));
}

// A new movie starts at its beginning, whatever the last one showed.
void MovieControllerBar::showNewSource()
{
    // Duration goes first, so the position is set within the new range.
    showDuration(mPreview->player()->duration());
    showPosition(mPreview->player()->position());
}

void MovieControllerBar::showVolume(float volume)
{
    const QSignalBlocker blocker(mVolumeSlider);
    // The volume is rounded to the nearest step, so 0.456 shows as 46. Signals are blocked so the
    // update does not send a volume back to the preview.
    mVolumeSlider->setValue(int(std::lround(volume * kVolumeSteps)));
}
