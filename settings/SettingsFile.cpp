#include "settings/SettingsFile.h"

#include "platform/plist/PropertyList.h"
#include "settings/Preferences.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsCheck.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SettingsFile", text);
}

} // namespace

QString SettingsFile::Read::refusal(const QString &path) const
{
    if (taken())
        return {};
    return (parsed ? tr("%1 cannot be used: %2") : tr("%1 cannot be read: %2")).arg(path, problem);
}

QString SettingsFile::howToMend()
{
    return tr("Correct the value in the file, or remove the file to start from the defaults, then open the project "
              "again.");
}

SettingsFile::Read SettingsFile::read(const QString &path)
{
    Read result;
    const PropertyList::ReadResult file = PropertyList::readFile(path);
    if (!file.ok()) {
        result.problem = file.error;
        return result;
    }
    if (file.value.typeId() != QMetaType::QVariantMap) {
        result.problem = tr("its root is not a dictionary");
        return result;
    }
    result.parsed = true;
    QVariantMap record = file.value.toMap();
    // The check looks at each key on its own before the pairs, so a key of
    // the wrong kind is named rather than the partner completed from it.
    result.completed = complete(record);
    result.problem = SettingsCheck::problem(record);
    if (result.problem.isEmpty())
        result.record = record;
    return result;
}

bool SettingsFile::complete(QVariantMap &record)
{
    bool added = completePair(record, SettingKeys::FormatVCD, SettingKeys::FormatSVCD);
    added = completePair(record, SettingKeys::FormatNTSC, SettingKeys::FormatPAL) || added;
    const QString bitRate = SettingKeys::BitRate;
    if (!record.contains(bitRate)) {
        const bool vcd = record.value(SettingKeys::FormatVCD).toLongLong() != 0;
        record.insert(bitRate, qlonglong(vcd ? 1152 : 2500));
        added = true;
    }
    const QVariantMap defaults = Preferences::defaultRecord();
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        if (record.contains(it.key()))
            continue;
        record.insert(it.key(), it.value());
        added = true;
    }
    return added;
}

// Exactly one member of the pair is on: a member that is present decides
// the other, and a pair that is absent takes the defaults.
bool SettingsFile::completePair(QVariantMap &record, const QString &first, const QString &second)
{
    const bool hasFirst = record.contains(first);
    const bool hasSecond = record.contains(second);
    if (hasFirst == hasSecond)
        return false; // both present, or both absent and left to the defaults
    const QString &present = hasFirst ? first : second;
    const QString &absent = hasFirst ? second : first;
    record.insert(absent, qlonglong(record.value(present).toLongLong() != 0 ? 0 : 1));
    return true;
}
