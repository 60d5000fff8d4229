/*
 * Tallies a read-back sector by sector and turns the tally into one English message. It counts
 * matching, different, unreadable and missing sectors. It remembers only the first different and
 * the first unreadable sector, each with its track, plus where the missing run starts. text()
 * returns either the verified line or a fault sentence and a missing sentence joined by a space.
 */
#include "platform/discrecording/DiscComparison.h"

#include "platform/discrecording/DRMSF.h"

#include <QCoreApplication>
#include <QLocale>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("DiscComparison", text);
}
}

void DiscComparison::addDifferent(uint32_t address, int track)
{
    ++mDifferent;
    // Later faults only raise the count; the first one recorded is the place the message names.
    if (!mFirstDifferent)
        mFirstDifferent = Place { address, track };
}

void DiscComparison::addUnreadable(uint32_t address, int track)
{
    ++mUnreadable;
    if (!mFirstUnreadable)
        mFirstUnreadable = Place { address, track };
}

void DiscComparison::addMissing(uint32_t address, uint64_t sectors)
{
    // The run starts where the first call carrying sectors says; later calls only lengthen it.
    if (mMissing == 0)
        mMissingFrom = address;
    mMissing += sectors;
}

QString DiscComparison::timeAt(uint32_t address)
{
    // At 75 sectors a second, sector 185400 is 2472 seconds, shown as 00:41:12 (hours, minutes,
    // seconds).
    const uint32_t seconds = address / DRMSF::kFramesPerSecond;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The words are English, so are the numbers, whatever the system's locale.
QString DiscComparison::number(uint64_t value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qulonglong(value));
}

QString DiscComparison::text() const
{
    if (verified())
        return tr("Disc verified: %1 sectors match.").arg(number(mMatching));
    QStringList parts;
    if (mDifferent > 0 || mUnreadable > 0)
        parts << faultText();
    if (mMissing > 0)
        parts << missingText();
    return parts.join(QLatin1Char(' '));
}

// Led by whichever fault comes first on the disc; the other kind follows.
QString DiscComparison::faultText() const
{
    const auto counted = [](uint64_t count, const char *one, const char *many) {
        // A count of exactly one uses the singular sentence; any other count is inserted with
        // thousands separators.
        return count == 1 ? tr(one) : tr(many).arg(number(count));
    };
    const QString differ = counted(mDifferent, "1 sector does not match.", "%1 sectors do not match.");
    const QString unreadable = counted(mUnreadable, "1 sector cannot be read.", "%1 sectors cannot be read.");
    const QString where = tr("at %1 (sector %2, track %3)");
    const bool unreadableFirst
        = mFirstUnreadable && (!mFirstDifferent || mFirstUnreadable->address < mFirstDifferent->address);
    if (unreadableFirst) {
        const Place &place = *mFirstUnreadable;
        const QString lead
            = tr("The disc cannot be read %1: %2")
                  .arg(where.arg(timeAt(place.address), number(place.address)).arg(place.track), unreadable);
        return mDifferent > 0 ? lead + QLatin1Char(' ') + differ : lead;
    }
    const Place &place = *mFirstDifferent;
    const QString lead = tr("The disc differs from the image %1: %2")
                             .arg(where.arg(timeAt(place.address), number(place.address)).arg(place.track), differ);
    return mUnreadable > 0 ? lead + QLatin1Char(' ') + unreadable : lead;
}

QString DiscComparison::missingText() const
{
    return tr("The disc ends before the image does: %1 missing from %2 on.")
        .arg(mMissing == 1 ? tr("1 sector is") : tr("%1 sectors are").arg(number(mMissing)), timeAt(mMissingFrom));
}
