#pragma once

#include "platform/TimeLeft.h"

#include <QElapsedTimer>
#include <QLabel>

// The time a sheet's work still needs, beside its bars: empty until the
// pace tells something, then "about 1:05 left".
class TimeLeftLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TimeLeftLabel(QWidget *parent = nullptr);

    // The whole work's fraction done, from 0 to 1; the clock starts at the
    // first one.
    void showFraction(double fraction);

private:
    QElapsedTimer mClock;
    TimeLeft mTimeLeft;
};
