/*
 * Backs the static UserDefaults calls with one QSettings object in a custom plist format. Its read
 * and write callbacks convert between QSettings' flat map and a property list dictionary through
 * PropertyList. Every call takes the same global mutex, so store()'s first construction runs under
 * the lock, and each batch of writes with its sync() runs one at a time.
 */
#include "platform/plist/UserDefaults.h"

#include "platform/plist/PropertyList.h"

#include <QIODevice>
#include <QMutex>
#include <QSettings>

namespace {

bool readPropertyList(QIODevice &device, QSettings::SettingsMap &map)
{
    const PropertyList::ReadResult read = PropertyList::parse(device.readAll());
    // A root that is not a dictionary counts as unreadable, just like a parse error.
    if (!read.ok() || read.value.typeId() != QMetaType::QVariantMap) {
        qWarning("UserDefaults: unreadable preferences file: %s", qPrintable(read.error));
        return false;
    }
    const QVariantMap values = read.value.toMap();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        map.insert(it.key(), it.value());
    return true;
}

bool writePropertyList(QIODevice &device, const QSettings::SettingsMap &map)
{
    QVariantMap values;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        values.insert(it.key(), it.value());
    const QByteArray xml = PropertyList::toXml(values);
    // An empty XML result or a short write reports failure to QSettings.
    return !xml.isEmpty() && device.write(xml) == xml.size();
}

QMutex gLock;

QSettings &store()
{
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("plist"), readPropertyList, writePropertyList);
    static QSettings settings(format, QSettings::UserScope, QStringLiteral("Kestrin"), QStringLiteral("Kestrin"));
    return settings;
}

} // namespace

QVariant UserDefaults::value(const QString &key)
{
    QMutexLocker lock(&gLock);
    return store().value(key);
}

bool UserDefaults::contains(const QString &key)
{
    QMutexLocker lock(&gLock);
    return store().contains(key);
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    setValues({ { key, value } });
}

void UserDefaults::setValues(const QList<QPair<QString, QVariant>> &values)
{
    QMutexLocker lock(&gLock);
    for (const auto &[key, value] : values)
        store().setValue(key, value);
    // A single sync() after the whole batch writes the file once, however many keys changed.
    store().sync();
}

QString UserDefaults::filePath()
{
    QMutexLocker lock(&gLock);
    return store().fileName();
}
