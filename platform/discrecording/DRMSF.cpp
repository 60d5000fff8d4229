/*
 * Converts minutes, seconds and frames to one frame count, and back to zero-padded text; 1:02:03
 * is 62 × 75 + 3 = 4653 frames.
 */
#include "platform/discrecording/DRMSF.h"

DRMSF::DRMSF(int minutes, int seconds, int frames)
    : mFrames(uint32_t((minutes * kSecondsPerMinute + seconds) * kFramesPerSecond + frames))
{
}

QString DRMSF::description() const
{
    return QStringLiteral("%1:%2:%3")
        .arg(minutes(), 2, 10, QLatin1Char('0'))
        .arg(seconds(), 2, 10, QLatin1Char('0'))
        .arg(frames(), 2, 10, QLatin1Char('0'));
}
