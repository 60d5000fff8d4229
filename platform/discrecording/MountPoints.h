#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Which mounted file system holds a file, from the kernel's mount table.
class MountPoints
{
public:
    // The mount point that holds `path`: the longest mount point in
    // `mountTable` (the text of /proc/self/mounts) that is `path` or one of
    // its parent folders. "/" when nothing longer matches.
    static QString mountPointFor(const QString &path, const QByteArray &mountTable);
    // The same against this machine's table.
    static QString mountPointFor(const QString &path);

    // Where file systems of the device `deviceNode` ("/dev/sr0") are
    // mounted, in table order; a table entry naming a link to the device
    // counts too.
    static QStringList mountPointsOfDevice(const QString &deviceNode, const QByteArray &mountTable);

    // The text of this machine's mount table.
    static QByteArray mountTable();
};
