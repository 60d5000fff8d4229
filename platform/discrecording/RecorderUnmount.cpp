/*
 * Unmounts every file system the mount table shows for a device node, one mount point at a time in
 * table order. It stops at the first mount point that stays mounted and returns that message. Each
 * mount point is tried with umount, then with udisksctl on the device node when umount failed and
 * udisksctl is found.
 */
#include "platform/discrecording/RecorderUnmount.h"

#include "platform/discrecording/MountPoints.h"
#include "platform/ToolFinder.h"
#include "platform/ToolProcess.h"

#include <QCoreApplication>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("RecorderUnmount", text);
}
}

QString RecorderUnmount::unmountAll(const QString &deviceNode)
{
    return unmountAll(deviceNode, MountPoints::mountTable());
}

QString RecorderUnmount::unmountAll(const QString &deviceNode, const QByteArray &mountTable)
{
    // When nothing of the device is mounted, the loop does nothing and the empty string means
    // success.
    for (const QString &mountPoint : MountPoints::mountPointsOfDevice(deviceNode, mountTable)) {
        const QString failure = unmount(deviceNode, mountPoint);
        if (!failure.isEmpty())
            return failure;
    }
    return {};
}

// umount first: it is always there and enough for root and for mounts the
// user may undo. A desktop's own mounts need udisks, when it is installed.
QString RecorderUnmount::unmount(const QString &deviceNode, const QString &mountPoint)
{
    ToolProcess::Result result = ToolProcess::run(QStringLiteral("umount"), { mountPoint });
    // udisksctl is given the device node rather than the mount point, and --no-user-interaction
    // keeps it from asking for authorization.
    if (!result.succeeded() && !ToolFinder::find(QStringLiteral("udisksctl")).isEmpty()) {
        result = ToolProcess::run(QStringLiteral("udisksctl"),
            { QStringLiteral("unmount"), QStringLiteral("--no-user-interaction"), QStringLiteral("--block-device"),
                deviceNode });
    }
    if (result.succeeded())
        return {};
    // When the tool ran, its last output line is the reason; when it could not start, the process
    // error is.
    const QString reason = result.started ? result.lastLines(1).trimmed() : result.error;
    return tr("The disc in %1 is in use at %2 and cannot be let go of: %3. Close what shows or uses it, then try "
              "again.")
        .arg(deviceNode, mountPoint, reason);
}
