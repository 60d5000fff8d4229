/*
 * Writes files so that a symbolic link sitting where a file belongs is unlinked rather than
 * followed. Each writer calls removeLink() first: openDescriptor() then opens with O_NOFOLLOW,
 * open() wraps that descriptor in a QFile, and writeAtomically() hands the path to QSaveFile.
 */
#include "platform/FileSafety.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isLink(const QByteArray &path)
{
    struct stat status
    {
    };
    return ::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// ReadWrite contains the ReadOnly bit, so any mode that reads maps to O_RDWR; the rest, Append
// included, map to O_WRONLY.
int openFlags(QIODevice::OpenMode mode)
{
    int flags = (mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    if (mode & QIODevice::Truncate)
        flags |= O_TRUNC;
    return flags;
}

} // namespace

bool FileSafety::removeLink(const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    // Success when nothing at `path` is a link (lstat failing counts as no link), when the unlink
    // works, or when the entry is already gone (ENOENT).
    if (!isLink(name) || ::unlink(name.constData()) == 0 || errno == ENOENT)
        return true;
    if (error)
        *error = systemError(errno);
    return false;
}

int FileSafety::openDescriptor(const QString &path, int flags)
{
    if (!removeLink(path))
        return -1;
    // The mode 0644 applies only when the call creates the file; O_CLOEXEC keeps the descriptor
    // out of child processes.
    return ::open(QFile::encodeName(path).constData(), flags | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
}

bool FileSafety::open(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *error)
{
    file.setFileName(path);
    const int descriptor = openDescriptor(path, openFlags(mode));
    // On failure the QFile does not hold the descriptor, so it is closed below.
    if (descriptor >= 0 && file.open(descriptor, mode, QFileDevice::AutoCloseHandle))
        return true;
    // A negative descriptor leaves errno as set by open(2), or by unlink when the link could not
    // be taken away.
    if (error)
        *error = descriptor < 0 ? systemError(errno) : file.errorString();
    if (descriptor >= 0)
        ::close(descriptor);
    return false;
}

bool FileSafety::writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes to a link's target; without the link it makes a file of its own.
    QString why;
    if (!removeLink(path, &why)) {
        if (error)
            *error = why;
        return false;
    }
    QSaveFile file(path);
    // Unbuffered, so that a full disk is told as such, not as "Unknown error".
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(file, bytes) && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

// A short write carries on from where it stopped; a return of 0 or below ends the loop with false.
bool FileSafety::writeAll(QFileDevice &file, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool FileSafety::isPlainFile(const QString &path)
{
    struct stat status
    {
    };
    // lstat does not follow links, so a link to a regular file gives false.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

QString FileSafety::systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
