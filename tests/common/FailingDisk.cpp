#include "common/FailingDisk.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The path the file will have once made: its nearest folder that exists
// already, with links resolved, and the names below it.
QString canonicalToBe(const QString &file)
{
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty() || folder == QLatin1String("/"))
        return QDir(canonical).filePath(info.fileName());
    return QDir(canonicalToBe(folder)).filePath(info.fileName());
}

} // namespace

QProcessEnvironment FailingDisk::environment(const QString &file, qint64 offset, Fault fault)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KESTRIN_FAILING_DISK));
    environment.insert(QStringLiteral("FAILING_DISK_FILE"), canonicalToBe(file));
    environment.insert(QStringLiteral("FAILING_DISK_OFFSET"), QString::number(offset));
    if (fault == Fault::Stall)
        environment.insert(QStringLiteral("FAILING_DISK_STALL"), QStringLiteral("1"));
    return environment;
}
