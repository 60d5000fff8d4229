#include "common/FailingDisk.h"

#include <QDir>
#include <QFileInfo>

QProcessEnvironment FailingDisk::environment(const QString &file, qint64 offset, Fault fault)
{
    const QFileInfo info(file);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KESTRIN_FAILING_DISK));
    environment.insert(QStringLiteral("FAILING_DISK_FILE"),
        QDir(QFileInfo(info.absolutePath()).canonicalFilePath()).filePath(info.fileName()));
    environment.insert(QStringLiteral("FAILING_DISK_OFFSET"), QString::number(offset));
    if (fault == Fault::Stall)
        environment.insert(QStringLiteral("FAILING_DISK_STALL"), QStringLiteral("1"));
    return environment;
}
