#include "media/ui/FreeSpaceBar.h"

#include "platform/PaletteColours.h"

#include <QEvent>
#include <QLocale>

#include <cmath>

namespace {

// The bar counts in seconds, so a few seconds of movie already show.
constexpr int kStepsPerMinute = 60;

} // namespace

FreeSpaceBar::FreeSpaceBar(QWidget *parent)
    : QProgressBar(parent)
{
    setTextVisible(true);
    showFigures();
}

void FreeSpaceBar::setMinutesUsed(double minutes)
{
    mMinutesUsed = minutes;
    showFigures();
}

void FreeSpaceBar::setMaximumMinutes(int minutes)
{
    mMaximumMinutes = minutes;
    showFigures();
}

void FreeSpaceBar::setDiscSet(const QString &shares, double fill)
{
    mDiscSet = shares;
    mDiscSetFill = fill;
    showFigures();
}

void FreeSpaceBar::showFigures()
{
    if (!mDiscSet.isEmpty()) {
        showDiscSet();
        return;
    }
    const int maximum = qMax(1, mMaximumMinutes * kStepsPerMinute);
    setRange(0, maximum);
    setValue(qMin(maximum, int(std::lround(mMinutesUsed * kStepsPerMinute))));
    const QString used = QLocale().toString(mMinutesUsed, 'f', 1);
    const QString over = QLocale().toString(mMinutesUsed - mMaximumMinutes, 'f', 1);
    const QString figures = tr("%1 of %2 minutes").arg(used).arg(mMaximumMinutes);
    setFormat(overflows() ? tr("%1: %2 too many").arg(figures, over) : figures);
    setToolTip(overflows() ? tr("The movies are %1 minutes longer than the disc holds").arg(over)
                           : tr("Minutes of movie on the disc, and what the disc holds"));
    showWarningColour();
}

void FreeSpaceBar::showDiscSet()
{
    constexpr int kSteps = 1000;
    setRange(0, kSteps);
    setValue(qBound(0, int(std::lround(mDiscSetFill * kSteps)), kSteps));
    setFormat(mDiscSet);
    setToolTip(tr("The movies go on several discs: how much of each CD they take"));
    showWarningColour();
}

// The bar's fill is the palette's highlight; past the disc's end it warns.
// Only that one colour is the bar's own: the others follow the window's.
void FreeSpaceBar::showWarningColour()
{
    QPalette own; // no colour of its own yet
    if (overflows())
        own.setColor(QPalette::Highlight, PaletteColours::warningFill(palette()));
    setPalette(own);
}

// Setting the same palette again sends no event, so this ends.
void FreeSpaceBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        showWarningColour();
    QProgressBar::changeEvent(event);
}
