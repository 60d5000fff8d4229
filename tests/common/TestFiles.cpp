/*
 * Small file helpers for tests. Qt reads and writes handle ordinary paths, and POSIX calls handle
 * names given as raw bytes. markMPEGsStale() runs the app's own preferences step on a project
 * folder.
 */
#include "common/TestFiles.h"

#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

QByteArray TestFiles::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestFiles::write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool TestFiles::writeRawName(const QByteArray &path, const QByteArray &bytes)
{
    // O_EXCL makes an existing name fail instead of overwriting it. 0644 is the mode before the
    // umask applies.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as a failure, and the descriptor is closed either way.
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

void TestFiles::removeRawName(const QByteArray &path)
{
    // unlink fails on a folder, so rmdir is tried next. Errors from both are ignored.
    if (::unlink(path.constData()) != 0)
        ::rmdir(path.constData());
}

void TestFiles::markMPEGsStale(const QString &projectFolder)
{
    // A fresh settings model pointed at the folder, so deleteMPEGs() acts on that project alone.
    SettingsModel model;
    model.setProjectFolder(projectFolder);
    Preferences(&model).deleteMPEGs();
}
