/*
 * Guards and prepares the folder a project lives in. Paths are resolved through links before they
 * are compared, so whyNotReplaceable can refuse a target that is or encloses the home folder or
 * the open project before replaceWithEmptyFolder deletes it. The lock is an exclusive flock held
 * through mLockFd until releaseLock or destruction; isInUse only probes it with a shared one.
 */
#include "settings/ProjectFolder.h"

#include "platform/FileSafety.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool ProjectFolder::isProjectFolder(const QString &folder)
{
    return QFileInfo(QDir(folder).filePath(QString::fromLatin1(kTreeFileName))).isFile();
}

namespace {

QString canonical(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist yet, so a new project's folder
    // falls back to its cleaned absolute path: "/tmp/new/" becomes "/tmp/new".
    return real.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : real;
}

bool contains(const QString &folder, const QString &path)
{
    // The added separator keeps "/ab" out of "/a"; a folder already ending in "/", as the root
    // does, is used unchanged, so every absolute path lies in "/".
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

bool removeEntry(const QString &path)
{
    const QFileInfo info(path);
    // A link is removed as a link, even when it points to a folder, so nothing outside `path` is
    // deleted through it.
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    // QDir::removeRecursively deletes links to folders without entering them.
    return QDir(path).removeRecursively();
}

} // namespace

QString ProjectFolder::whyNotReplaceable(const QString &path, const QString &currentProject)
{
    const QString target = canonical(path);
    const QString home = canonical(QDir::homePath());
    auto tr = [](const char *text) { return QCoreApplication::translate("ProjectFolder", text); };
    if (target == QLatin1String("/") || contains(target, home))
        return tr("“%1” holds your home folder and cannot be replaced by a project.").arg(path);
    if (!currentProject.isEmpty() && contains(target, canonical(currentProject)))
        return tr("“%1” holds the open project and cannot be replaced by a new one.").arg(path);
    return {};
}

bool ProjectFolder::replaceWithEmptyFolder(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so isSymLink is asked as well;
    // otherwise the dead link would be left where the folder goes.
    if ((info.exists() || info.isSymLink()) && !removeEntry(path))
        return false;
    return QDir().mkpath(path);
}

bool ProjectFolder::createProject(const QString &path, Preferences &preferences)
{
    // The defaults reach the live settings before the folder is tried, so they are in place even
    // when this returns false.
    preferences.setProjectDefaults();
    const bool made = replaceWithEmptyFolder(path);
    if (made) {
        takeLock(path);
        preferences.projectSettingsSave(path);
    }
    return made;
}

namespace {

QString lockFilePath(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(ProjectFolder::kLockFileName));
}

} // namespace

ProjectFolder::~ProjectFolder()
{
    releaseLock();
}

ProjectFolder::Lock ProjectFolder::takeLock(const QString &folder)
{
    releaseLock();
    const int fd = FileSafety::openDescriptor(lockFilePath(folder), O_RDWR);
    if (fd < 0)
        return Lock::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may change it; only EWOULDBLOCK means another holder,
        // and any other failure counts as Unavailable.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Lock::InUse : Lock::Unavailable;
    }
    // The descriptor stays open, because closing it would drop the lock.
    mLockFd = fd;
    return Lock::Taken;
}

void ProjectFolder::releaseLock()
{
    if (mLockFd >= 0)
        ::close(mLockFd);
    mLockFd = -1;
}

bool ProjectFolder::isInUse(const QString &folder)
{
    // A link in the lock's place is no lock of a Kestrin.
    const int fd = ::open(QFile::encodeName(lockFilePath(folder)).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The shared lock is refused only while an exclusive one is held; as flock ties locks to the
    // open file, a lock this process holds through another descriptor also reads as busy. The
    // close ends the probe's lock.
    const bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

QString ProjectFolder::inUseMessage(const QString &folder)
{
    return QCoreApplication::translate("ProjectFolder", "The project folder %1 is in use by another Kestrin.")
        .arg(QDir::toNativeSeparators(folder));
}
