/*
 * Checks a project's settings record in three passes over its keys: types, then ranges, then the
 * format pairs, then the bit rate against the chosen format. Each pass trusts the one before it,
 * so the range and pair checks can convert values without looking at their types. The first
 * message found is returned, and later passes are not run.
 */
#include "settings/SettingsCheck.h"

#include "settings/SettingKeys.h"
#include "settings/VideoBitRates.h"

#include <QCoreApplication>
#include <QHash>

#include <optional>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SettingsCheck", text);
}

enum class Kind { Switch, Integer, Real, Text };

// Every key Kestrin reads, with its kind. A switch is 0 or 1.
const QHash<QString, Kind> &kinds()
{
    // Built once, on the first call.
    static const QHash<QString, Kind> kinds {
        { SettingKeys::Author, Kind::Text },
        { SettingKeys::Title, Kind::Text },
        { SettingKeys::Encoder, Kind::Text },
        { SettingKeys::FormatVCD, Kind::Switch },
        { SettingKeys::FormatSVCD, Kind::Switch },
        { SettingKeys::FormatPAL, Kind::Switch },
        { SettingKeys::FormatNTSC, Kind::Switch },
        { SettingKeys::GenericMPEG, Kind::Switch },
        { SettingKeys::Framesize, Kind::Switch },
        { SettingKeys::TVSafe, Kind::Switch },
        { SettingKeys::Kiosk, Kind::Switch },
        { SettingKeys::Interlaced, Kind::Switch },
        { SettingKeys::Subtitles, Kind::Switch },
        { SettingKeys::MovieChapters, Kind::Switch },
        { SettingKeys::ChapterMinutes, Kind::Integer },
        { SettingKeys::DiscSet, Kind::Switch },
        { SettingKeys::BitRate, Kind::Integer },
        { SettingKeys::FramesizeW, Kind::Integer },
        { SettingKeys::FramesizeH, Kind::Integer },
        { SettingKeys::MenuTab, Kind::Integer },
        // Carried in the file for older programs; nothing reads them.
        { SettingKeys::Discrecording, Kind::Integer },
        { SettingKeys::Cdrdao, Kind::Integer },
        { SettingKeys::Quality, Kind::Real },
        { SettingKeys::Lightness, Kind::Real },
    };
    return kinds;
}

bool isInteger(const QVariant &value)
{
    // A stored true or false passes as a whole number; toLongLong later turns it into 1 or 0 for
    // the range checks.
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Bool;
}

bool isNumber(const QVariant &value)
{
    // A real key also accepts an integer, so a Quality of 100 stored as a whole number passes.
    return isInteger(value) || value.typeId() == QMetaType::Double;
}

struct Range
{
    double lowest;
    double highest;
};

// The ranges of the numbers whose range does not depend on other keys.
std::optional<Range> rangeOf(const QString &key)
{
    // BitRate is missing because its range depends on the format, and switches are checked
    // separately; integer keys with no entry, such as Cdrdao, are never range-checked.
    static const QHash<QString, Range> ranges {
        { SettingKeys::Quality, { 0, SettingsCheck::kHighestQuality } },
        { SettingKeys::Lightness, { 0, SettingsCheck::kHighestLightness } },
        { SettingKeys::FramesizeW, { 0, SettingsCheck::kHighestFrameSize } },
        { SettingKeys::FramesizeH, { 0, SettingsCheck::kHighestFrameSize } },
        { SettingKeys::MenuTab, { 0, SettingsCheck::kHighestMenuTab } },
        { SettingKeys::ChapterMinutes, { 0, SettingsCheck::kLongestChapterMinutes } },
    };
    const auto found = ranges.constFind(key);
    return found == ranges.cend() ? std::nullopt : std::optional<Range>(*found);
}

} // namespace

QString SettingsCheck::problem(const QVariantMap &record)
{
    // QVariantMap iterates in key order, so within a pass the alphabetically first bad key is
    // named: with a numeric Author and a textual BitRate, Author is reported.
    for (auto it = record.cbegin(); it != record.cend(); ++it) {
        if (const QString problem = typeProblem(it.key(), it.value()); !problem.isEmpty())
            return problem;
    }
    for (auto it = record.cbegin(); it != record.cend(); ++it) {
        if (const QString problem = rangeProblem(it.key(), it.value()); !problem.isEmpty())
            return problem;
    }
    if (const QString problem = pairProblem(record); !problem.isEmpty())
        return problem;
    // The rate a disc allows depends on its format; without a format the
    // project is a Super Video CD, as a new one is.
    const QVariant bitRate = record.value(SettingKeys::BitRate);
    if (bitRate.isValid())
        return VideoBitRates::problem(bitRate.toLongLong(), record.value(SettingKeys::FormatVCD).toLongLong() != 0);
    return {};
}

QString SettingsCheck::typeProblem(const QString &key, const QVariant &value)
{
    const auto kind = kinds().constFind(key);
    // A key Kestrin does not know is accepted whatever it holds.
    if (kind == kinds().cend())
        return {};
    switch (*kind) {
    case Kind::Switch:
    case Kind::Integer:
        if (!isInteger(value))
            return tr("“%1” holds %2, where a whole number belongs.").arg(key, shown(value));
        break;
    case Kind::Real:
        if (!isNumber(value))
            return tr("“%1” holds %2, where a number belongs.").arg(key, shown(value));
        break;
    case Kind::Text:
        if (value.typeId() != QMetaType::QString)
            return tr("“%1” holds %2, where a text belongs.").arg(key, shown(value));
        break;
    }
    return {};
}

QString SettingsCheck::rangeProblem(const QString &key, const QVariant &value)
{
    if (const auto kind = kinds().constFind(key); kind != kinds().cend() && *kind == Kind::Switch) {
        const qlonglong number = value.toLongLong();
        // For example, FormatPAL 2 is refused, while FormatPAL true passes as 1.
        return number == 0 || number == 1 ? QString() : tr("“%1” is %2; it can only be 0 or 1.").arg(key, shown(value));
    }
    const std::optional<Range> range = rangeOf(key);
    if (!range)
        return {};
    const double number = value.toDouble();
    // NaN fails both comparisons.
    if (number >= range->lowest && number <= range->highest)
        return {};
    // The bounds are doubles, printed by arg without a fraction: "0 to 255".
    return tr("“%1” is %2, outside %3 to %4.").arg(key, shown(value)).arg(range->lowest).arg(range->highest);
}

// Both members of a pair present and alike: which one the person meant
// cannot be told.
QString SettingsCheck::pairProblem(const QVariantMap &record)
{
    static const QList<std::pair<QString, QString>> pairs { { SettingKeys::FormatVCD, SettingKeys::FormatSVCD },
        { SettingKeys::FormatNTSC, SettingKeys::FormatPAL } };
    for (const auto &[first, second] : pairs) {
        // A pair with a missing member is skipped; completion has already filled in the partner.
        if (!record.contains(first) || !record.contains(second))
            continue;
        const qlonglong value = record.value(first).toLongLong();
        // Switches are already known to be 0 or 1, so equal means both off or both on: FormatNTSC
        // 1 with FormatPAL 1 is refused as "both 1".
        if (value == record.value(second).toLongLong())
            return tr("“%1” and “%2” are both %3; exactly one of them must be 1.").arg(first, second).arg(value);
    }
    return {};
}

QString SettingsCheck::shown(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString: {
        // A longer text is cut to its first 40 characters with an ellipsis, so a runaway value
        // does not swamp the message.
        constexpr int kLongest = 40;
        const QString text = value.toString();
        return tr("the text “%1”").arg(text.size() > kLongest ? text.left(kLongest) + QStringLiteral("…") : text);
    }
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // Six significant digits: 3.14159265 is shown as 3.14159.
        return QString::number(value.toDouble(), 'g', 6);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QVariantMap:
        return tr("a dictionary");
    case QMetaType::QVariantList:
        return tr("a list");
    case QMetaType::QDateTime:
        return tr("a date");
    case QMetaType::QByteArray:
        return tr("data");
    default:
        return tr("a value of another kind");
    }
}
