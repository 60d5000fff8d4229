#pragma once

#include <QVariant>

#include <climits>

// Numbers read from files (settings, menus, preferences) become ints only
// when they fit: a cast of NaN or of a huge double is undefined, and a cast
// of a huge integer wraps into a plausible-looking wrong value.
namespace NumberRange {

// `value` as an int when it is a number in [lowest, highest]; otherwise `fallback`.
inline int toInt(double value, int fallback = 0, int lowest = INT_MIN, int highest = INT_MAX)
{
    // NaN fails both comparisons.
    if (!(value >= double(lowest) && value <= double(highest)))
        return fallback;
    return int(value);
}

inline int toInt(const QVariant &value, int fallback = 0, int lowest = INT_MIN, int highest = INT_MAX)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return toInt(value.toDouble(), fallback, lowest, highest);
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < lowest || number > highest)
        return fallback;
    return int(number);
}

} // namespace NumberRange
