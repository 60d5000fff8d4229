/*
 * Formats a duration, rounded to the nearest whole second, as seconds, minutes or hours.
 */
#include "platform/ElapsedTime.h"

#include <QCoreApplication>

QString ElapsedTime::text(qint64 milliseconds)
{
    // Negative input counts as 0, and +500 rounds to nearest: 59500 ms gives 60 s, which reads "1
    // min 0 s".
    const qint64 seconds = (qMax<qint64>(0, milliseconds) + 500) / 1000;
    const auto tr = [](const char *text) { return QCoreApplication::translate("ElapsedTime", text); };
    if (seconds < 60)
        return tr("%1 s").arg(seconds);
    if (seconds < 3600)
        return tr("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
    // Seconds are dropped past an hour: 3725 s reads "1 h 2 min".
    return tr("%1 h %2 min").arg(seconds / 3600).arg(seconds % 3600 / 60);
}
