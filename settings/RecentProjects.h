#pragma once

#include <QString>
#include <QStringList>

// The project folders opened last, newest first, for File ▸ Open Recent and
// for opening the last project at start, and the groups each project's tree
// showed open when it was left. Kept in the user's defaults.
class RecentProjects
{
public:
    static constexpr int kMaximum = 10;

    // The folders that are still project folders.
    static QStringList folders();
    // The newest one, or empty.
    static QString last();
    static void add(const QString &folder);
    static void clear();

    // The full paths of the groups shown open; kept for the listed projects only.
    static QStringList openGroups(const QString &folder);
    static void setOpenGroups(const QString &folder, const QStringList &groups);

private:
    static QStringList stored();
};
