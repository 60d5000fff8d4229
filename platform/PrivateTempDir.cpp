/*
 * Gives each process one private temporary folder, named with its process number, and clears such
 * folders left by processes that have ended. path() makes the folder on first use in a
 * function-local static, so every later call returns that same folder; filePath and makeLink build
 * on it. removeStale reads the number back out of each matching name and removes a folder only
 * when isStale agrees.
 */
#include "platform/PrivateTempDir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPrefix = QStringLiteral("kestrin-");

bool isRunning(pid_t process)
{
    // Signal 0 only probes the process; EPERM means it exists under another user, so it still
    // counts as running.
    return ::kill(process, 0) == 0 || errno == EPERM;
}

// Ours, a folder of its own (not a link), and its process is gone.
bool isStale(const QString &path, pid_t owner)
{
    struct stat status
    {
    };
    // lstat does not follow links, so a link named like a folder is never removed; a folder
    // carrying this process's own number is never stale.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::getuid() && owner != ::getpid() && !isRunning(owner);
}

} // namespace

QString PrivateTempDir::path()
{
    // QTemporaryDir makes the folder with mode 0700 under a random name.
    static QTemporaryDir folder(
        QDir::tempPath() + QLatin1Char('/') + kPrefix + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    return folder.isValid() ? folder.path() : QString();
}

QString PrivateTempDir::filePath(const QString &name)
{
    const QString folder = path();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

QString PrivateTempDir::makeLink(const QString &linkName, const QString &target)
{
    const QString link = filePath(linkName);
    if (link.isEmpty())
        return {};
    // Whatever is already at that name is removed first, because QFile::link fails when its target
    // name exists.
    QFile::remove(link);
    return QFile::link(target, link) ? link : QString();
}

void PrivateTempDir::removeStale()
{
    static const QRegularExpression name(QStringLiteral("^kestrin-([0-9]+)-[A-Za-z0-9]{6}$"));
    const QDir temp(QDir::tempPath());
    for (const QString &entry : temp.entryList({ kPrefix + QLatin1Char('*') }, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = name.match(entry);
        bool isNumber = false;
        // An entry that fails the pattern captures nothing, so isNumber stays false and the entry
        // is skipped.
        const pid_t owner = pid_t(match.captured(1).toLongLong(&isNumber));
        // QDir::removeRecursively takes links inside away without entering them.
        if (match.hasMatch() && isNumber && owner > 0 && isStale(temp.filePath(entry), owner))
            QDir(temp.filePath(entry)).removeRecursively();
    }
}
