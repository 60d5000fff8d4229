/*
 * Builds file entries named after the last part of their path, keeping the full path so the bytes
 * can be read at burn time.
 */
#include "platform/discrecording/DRFile.h"

#include <QFileInfo>

DRFile::DRFile(const QString& name, const QString& path)
    : DRFSObject(name)
    , mSourcePath(path)
{
}

std::shared_ptr<DRFile> DRFile::fileWithPath(const QString& path)
{
    return std::shared_ptr<DRFile>(new DRFile(QFileInfo(path).fileName(), path));
}
