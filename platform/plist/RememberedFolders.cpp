/*
 * Stores one map under a single defaults key, from dialog name to last folder; remember() rewrites
 * the whole map, and folder() checks that the folder still exists.
 */
#include "platform/plist/RememberedFolders.h"

#include "platform/plist/UserDefaults.h"

#include <QFileInfo>
#include <QVariantMap>

namespace {

const QString kKey = QStringLiteral("RememberedFolders");

} // namespace

QString RememberedFolders::folder(const QString &dialog, const QString &fallback)
{
    const QString remembered = UserDefaults::value(kKey).toMap().value(dialog).toString();
    return !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : fallback;
}

void RememberedFolders::remember(const QString &dialog, const QString &folder)
{
    // An empty folder never overwrites a remembered one.
    if (folder.isEmpty())
        return;
    QVariantMap folders = UserDefaults::value(kKey).toMap();
    folders.insert(dialog, folder);
    UserDefaults::setValue(kKey, folders);
}
