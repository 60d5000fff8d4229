/*
 * Parses text in the form of /proc/self/mounts, where each line's first field is the source and
 * the second the mount point, both with octal escapes. mountPointFor picks the longest mount point
 * that contains a path. mountPointsOfDevice lists the mount points whose source resolves to the
 * same file as a device node. The overloads that take a table only read the text they are given.
 */
#include "platform/discrecording/MountPoints.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The mount table writes space, tab, newline and backslash as \040, \011,
// \012 and \134.
QString unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // An escape needs three characters after the backslash that read as an octal number, so
        // "\040" gives code 32, a space. A backslash near the end, or before non-octal digits, is
        // copied as is.
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field.at(i));
    }
    return QString::fromUtf8(out);
}

bool holds(const QString &mountPoint, const QString &path)
{
    // The root holds every absolute path. Other mount points need a whole-component match, so
    // /media/cd does not hold /media/cdrom.
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

} // namespace

QString MountPoints::mountPointFor(const QString &path, const QByteArray &mountTable)
{
    const QString cleaned = QDir::cleanPath(path);
    // Starting from "/" makes root the answer for an empty table. A mount point replaces the best
    // only when strictly longer.
    QString best = QStringLiteral("/");
    for (const QByteArray &line : mountTable.split('\n')) {
        // simplified collapses runs of whitespace so fields split on single spaces. Names with
        // spaces are still in their \040 form at this point.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        const QString mountPoint = QDir::cleanPath(unescapeMountField(fields.at(1)));
        if (holds(mountPoint, cleaned) && mountPoint.size() > best.size())
            best = mountPoint;
    }
    return best;
}

QString MountPoints::mountPointFor(const QString &path)
{
    return mountPointFor(path, mountTable());
}

QByteArray MountPoints::mountTable()
{
    QFile table(QStringLiteral("/proc/self/mounts"));
    // /proc files report no size: read them whole with readAll.
    return table.open(QIODevice::ReadOnly) ? table.readAll() : QByteArray();
}

QStringList MountPoints::mountPointsOfDevice(const QString &deviceNode, const QByteArray &mountTable)
{
    const auto resolved = [](const QString &path) {
        const QString target = QFileInfo(path).canonicalFilePath();
        // A path that cannot be resolved, such as one that does not exist, is compared in its
        // cleaned form.
        return target.isEmpty() ? QDir::cleanPath(path) : target;
    };
    const QString device = resolved(deviceNode);
    QStringList mountPoints;
    for (const QByteArray &line : mountTable.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Sources not starting with "/", such as proc or tmpfs, cannot be device nodes and are
        // skipped.
        if (fields.size() < 2 || !fields.at(0).startsWith('/'))
            continue;
        if (resolved(unescapeMountField(fields.at(0))) == device)
            mountPoints.append(unescapeMountField(fields.at(1)));
    }
    return mountPoints;
}
