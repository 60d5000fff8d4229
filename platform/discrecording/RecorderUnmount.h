#pragma once

#include <QByteArray>
#include <QString>

// Lets go of a recorder's disc before Kestrin grabs the recorder: a desktop
// mounts a disc it recognises, and the recorder cannot then be opened for
// itself alone. Every file system mounted from the recorder's device is
// unmounted with `umount`, or with `udisksctl unmount` where that is the
// only way for a desktop user, both run as every other program is.
class RecorderUnmount
{
public:
    // Empty when nothing of `deviceNode` is mounted any more; otherwise the
    // message for the user, which names the mount point that stayed.
    static QString unmountAll(const QString &deviceNode);
    static QString unmountAll(const QString &deviceNode, const QByteArray &mountTable);

private:
    static QString unmount(const QString &deviceNode, const QString &mountPoint);
};
