/*
 * Makes the conversion's work folder under a fixed name in the project folder, first removing
 * whatever a killed conversion left there. It removes the folder with its contents when the object
 * goes. isValid says whether the folder was made.
 */
#include "conversion/WorkFolder.h"

#include "platform/FileSafety.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

QString WorkFolder::pathIn(const QString &projectFolder)
{
    return QDir(projectFolder).filePath(QString::fromLatin1(kName));
}

bool WorkFolder::clear(const QString &projectFolder)
{
    const QString path = pathIn(projectFolder);
    const QFileInfo entry(path);
    // A link or plain file under the name is removed as a file, so a link to a folder never has
    // its target emptied.
    if (entry.isSymLink() || (entry.exists() && !entry.isDir()))
        return QFile::remove(path);
    // QDir::removeRecursively takes links inside away without entering them.
    return !entry.exists() || QDir(path).removeRecursively();
}

WorkFolder::WorkFolder(const QString &projectFolder)
    : mPath(pathIn(projectFolder))
{
    auto tr = [](const char *text) { return QCoreApplication::translate("WorkFolder", text); };
    if (projectFolder.isEmpty()) {
        mError = tr("No project is open.");
        return;
    }
    if (!clear(projectFolder)) {
        mError = tr("The folder %1, left by an earlier conversion, could not be removed.")
                     .arg(QDir::toNativeSeparators(mPath));
        return;
    }
    // mkdir with mode 0700 fails if anything reappeared under the name since clear, rather than
    // reusing it.
    if (::mkdir(QFile::encodeName(mPath).constData(), 0700) != 0)
        mError = tr("The folder %1 for the conversion's files could not be made: %2")
                     .arg(QDir::toNativeSeparators(mPath), FileSafety::systemError(errno));
}

WorkFolder::~WorkFolder()
{
    // Only a folder this object made is removed; after a failed clear or mkdir, nothing is
    // touched.
    if (isValid())
        QDir(mPath).removeRecursively();
}
