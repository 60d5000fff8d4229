#include "conversion/MovieFiles.h"

#include "conversion/WorkFolder.h"

#include <QDir>
#include <QFileInfo>

QString MovieFiles::baseName(const QString &moviePath)
{
    return QFileInfo(moviePath).completeBaseName();
}

QString MovieFiles::mpgName(const QString &moviePath)
{
    return baseName(moviePath) + QStringLiteral(".mpg");
}

QString MovieFiles::mpgPath(const QString &moviePath, const QString &projectFolder)
{
    return QDir(projectFolder).filePath(mpgName(moviePath));
}

MovieFiles MovieFiles::forMovie(const QString &moviePath, const QString &projectFolder, bool formatVCD)
{
    const QString work = WorkFolder::pathIn(projectFolder);
    const QDir folder(work);
    const QString base = baseName(moviePath);
    return {
        folder.filePath(base + QStringLiteral(".wav")),
        folder.filePath(base + QStringLiteral(".mp2")),
        folder.filePath(base + (formatVCD ? QStringLiteral(".m1v") : QStringLiteral(".m2v"))),
        folder.filePath(base + QStringLiteral(".mpg.part")),
        mpgPath(moviePath, projectFolder),
    };
}

bool MovieFiles::isMPEGFile(const QString &moviePath)
{
    const QString upper = moviePath.toUpper();
    return upper.endsWith(QStringLiteral(".MPG")) || upper.endsWith(QStringLiteral(".MPEG"));
}
