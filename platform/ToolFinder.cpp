/*
 * Looks up external programs in the set folders, then the application's own folders, then PATH,
 * and caches each hit under one mutex. Each cache entry remembers the search path it was found
 * under, so changing the folders or PATH invalidates it, and a miss is never cached.
 * missingMessage turns a failed find into text for a person from the package table and the
 * own-helper check.
 */
#include "platform/ToolFinder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>

namespace {

struct Found
{
    QString path;
    QString searchPath; // where it was looked for
};

// gLock guards both gProgramFolders and gFound; find holds it for the whole lookup, so calls from
// several worker threads run one at a time.
QMutex gLock;
QStringList gProgramFolders;
QHash<QString, Found> gFound;

QStringList programFolders()
{
    QStringList folders = gProgramFolders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath()
                << QCoreApplication::applicationDirPath() + QStringLiteral("/" KESTRIN_HELPERS_FROM_BIN);
    return folders;
}

} // namespace

void ToolFinder::setProgramFolders(const QStringList &folders)
{
    QMutexLocker lock(&gLock);
    gProgramFolders = folders;
}

QString ToolFinder::find(const QString &name)
{
    QMutexLocker lock(&gLock);
    const QStringList folders = programFolders();
    // Folders and PATH joined into one string; any change to either, such as a test calling
    // setProgramFolders, makes a stored path stale.
    const QString searchPath = folders.join(QLatin1Char(':')) + QLatin1Char('\n') + qEnvironmentVariable("PATH");
    const auto known = gFound.constFind(name);
    // A stored path is also dropped when the file is no longer executable, for example after the
    // program was removed.
    if (known != gFound.cend() && known->searchPath == searchPath && QFileInfo(known->path).isExecutable())
        return known->path;
    QString path = QStandardPaths::findExecutable(name, folders);
    // Falls back to the system PATH alone when none of Kestrin's folders holds the program.
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name);
    // A miss erases any old entry, so the next call searches again.
    if (path.isEmpty())
        gFound.remove(name);
    else
        gFound.insert(name, { path, searchPath });
    return path;
}

QString ToolFinder::packageFor(const QString &name)
{
    // A program missing from this table gives an empty package, and missingMessage then falls
    // through to its other texts.
    static const QHash<QString, QString> packages = {
        { QStringLiteral("mpeg2enc"), QStringLiteral("mjpegtools") },
        { QStringLiteral("mp2enc"), QStringLiteral("mjpegtools") },
        { QStringLiteral("mplex"), QStringLiteral("mjpegtools") },
        { QStringLiteral("vcdxbuild"), QStringLiteral("vcdimager") },
        { QStringLiteral("vcd-info"), QStringLiteral("vcdimager") },
        { QStringLiteral("cdrdao"), QStringLiteral("cdrdao") },
        { QStringLiteral("eject"), QStringLiteral("eject") },
        { QStringLiteral("ffmpeg"), QStringLiteral("ffmpeg") },
        { QStringLiteral("umount"), QStringLiteral("mount") },
        { QStringLiteral("udisksctl"), QStringLiteral("udisks2") },
    };
    return packages.value(name);
}

bool ToolFinder::isOwnHelper(const QString &name)
{
    return name == QLatin1String("bbdmux");
}

QString ToolFinder::missingMessage(const QString &name)
{
    if (!find(name).isEmpty())
        return {};
    const QString package = packageFor(name);
    if (!package.isEmpty())
        return QCoreApplication::translate("ToolFinder", "%1 is not installed. Install the Debian package %2.")
            .arg(name, package);
    if (isOwnHelper(name))
        return QCoreApplication::translate("ToolFinder", "Kestrin's own helper %1 is missing; reinstall Kestrin.")
            .arg(name);
    return QCoreApplication::translate("ToolFinder", "%1 was not found; reinstall Kestrin.").arg(name);
}
