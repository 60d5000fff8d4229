/*
 * Keeps the recent-projects list and each project's open groups in the user defaults. add and
 * setOpenGroups work on the stored list, including folders that have vanished; only folders and
 * last filter it down to folders that still hold a project tree.
 */
#include "settings/RecentProjects.h"

#include "platform/plist/UserDefaults.h"
#include "settings/ProjectFolder.h"
#include "settings/SettingKeys.h"

#include <QDir>
#include <QVariantMap>

QStringList RecentProjects::stored()
{
    QStringList folders;
    // Entries that are not text, or are empty, are skipped.
    for (const QVariant &folder : UserDefaults::value(SettingKeys::RecentProjects).toList())
        if (!folder.toString().isEmpty())
            folders << folder.toString();
    return folders;
}

QStringList RecentProjects::folders()
{
    QStringList existing;
    for (const QString &folder : stored())
        if (ProjectFolder::isProjectFolder(folder))
            existing << folder;
    return existing;
}

QString RecentProjects::last()
{
    return folders().value(0);
}

void RecentProjects::add(const QString &folder)
{
    // Paths are cleaned so "/a/b/" and "/a/b" are one entry; the old copy is removed before
    // prepending, and the eleventh and later entries are dropped, so with ten stored the oldest
    // goes.
    const QString clean = QDir::cleanPath(folder);
    QStringList list = stored();
    list.removeAll(clean);
    list.prepend(clean);
    QVariantList values;
    for (const QString &entry : list.mid(0, kMaximum))
        values << entry;
    UserDefaults::setValue(SettingKeys::RecentProjects, values);
}

void RecentProjects::clear()
{
    UserDefaults::setValues({ { SettingKeys::RecentProjects, QVariantList() }, { SettingKeys::OpenGroups, QVariantMap() } });
}

QStringList RecentProjects::openGroups(const QString &folder)
{
    return UserDefaults::value(SettingKeys::OpenGroups).toMap().value(QDir::cleanPath(folder)).toStringList();
}

void RecentProjects::setOpenGroups(const QString &folder, const QStringList &groups)
{
    // Entries of folders no longer on the list are dropped here, while the given folder is kept
    // even when it is not listed.
    const QStringList listed = stored();
    QVariantMap all;
    const QVariantMap before = UserDefaults::value(SettingKeys::OpenGroups).toMap();
    for (auto entry = before.cbegin(); entry != before.cend(); ++entry)
        if (listed.contains(entry.key()))
            all.insert(entry.key(), entry.value());
    all.insert(QDir::cleanPath(folder), groups);
    UserDefaults::setValue(SettingKeys::OpenGroups, all);
}
