/*
 * Checks a video bit rate setting against the limits a disc allows, and words the refusal for a
 * person, naming the disc format.
 */
#include "settings/VideoBitRates.h"

#include <QCoreApplication>

namespace {

// This class is no QObject, so it translates under its own context "VideoBitRates".
QString tr(const char *text)
{
    return QCoreApplication::translate("VideoBitRates", text);
}

} // namespace

QString VideoBitRates::problem(qlonglong rate, bool formatVCD)
{
    // 0 passes as the standard rate. For example, 2600 passes, 2601 is above and 150 is below.
    if (rate == 0 || (rate >= kLowest && rate <= kHighest))
        return {};
    const QString format = formatVCD ? tr("Video CD") : tr("Super Video CD");
    if (rate > kHighest)
        return tr("Bit rate %1 is above the %2 kbit/s that a %3 allows.").arg(rate).arg(kHighest).arg(format);
    return tr("Bit rate %1 is below the %2 kbit/s that a %3 needs at the least (0 stands for its standard rate).")
        .arg(rate)
        .arg(kLowest)
        .arg(format);
}
