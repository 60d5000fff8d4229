/*
 * Feeds elapsed time and fraction done into TimeLeft and shows its text in a right-aligned label.
 */
#include "platform/ui/TimeLeftLabel.h"

TimeLeftLabel::TimeLeftLabel(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("mTimeLeftField"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TimeLeftLabel::showFraction(double fraction)
{
    // The clock starts on the first fraction, so the first reading pairs 0 ms with it.
    if (!mClock.isValid())
        mClock.start();
    mTimeLeft.record(mClock.elapsed(), fraction);
    setText(mTimeLeft.text());
}
