/*
 * Builds every path of one movie's conversion from its base name. forMovie puts the intermediates
 * in the folder given by WorkFolder::pathIn and the result in the project folder. forPiece derives
 * a piece's paths from forMovie's by putting a .partN suffix before each extension. pieceMpgPath
 * keeps piece 0 on the movie's own base.mpg.
 */
#include "conversion/MovieFiles.h"

#include "conversion/WorkFolder.h"

#include <QDir>
#include <QFileInfo>

QString MovieFiles::baseName(const QString &moviePath)
{
    // Only the last suffix goes: "/m/trip.a.mov" gives "trip.a".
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
    // The values follow the struct's field order: wav, mp2, video, part, mpg.
    return {
        folder.filePath(base + QStringLiteral(".wav")),
        folder.filePath(base + QStringLiteral(".mp2")),
        folder.filePath(base + (formatVCD ? QStringLiteral(".m1v") : QStringLiteral(".m2v"))),
        folder.filePath(base + QStringLiteral(".mpg.part")),
        mpgPath(moviePath, projectFolder),
    };
}

namespace {

// Pieces count from 0 but their names from 1, so piece 1 gives ".part2".
QString pieceSuffix(int piece)
{
    return QStringLiteral(".part%1").arg(piece + 1);
}

} // namespace

MovieFiles MovieFiles::forPiece(const QString &moviePath, const QString &projectFolder, bool formatVCD, int piece)
{
    const MovieFiles whole = forMovie(moviePath, projectFolder, formatVCD);
    const auto pieceOf = [&](const QString &path, const QString &extension) {
        // Chops the extension and puts it back after the suffix: "/w/trip.mpg.part" with
        // ".mpg.part" and piece 2 gives "/w/trip.part3.mpg.part".
        return path.chopped(extension.size()) + pieceSuffix(piece) + extension;
    };
    // ".m1v" and ".m2v" are both four characters long, so right(4) keeps whichever extension
    // forMovie chose.
    return { pieceOf(whole.wav, QStringLiteral(".wav")), pieceOf(whole.mp2, QStringLiteral(".mp2")), pieceOf(whole.video, whole.video.right(4)),
        pieceOf(whole.part, QStringLiteral(".mpg.part")), pieceMpgPath(moviePath, projectFolder, piece) };
}

QString MovieFiles::pieceMpgPath(const QString &moviePath, const QString &projectFolder, int piece)
{
    if (piece == 0)
        return mpgPath(moviePath, projectFolder);
    return QDir(projectFolder).filePath(baseName(moviePath) + pieceSuffix(piece) + QStringLiteral(".mpg"));
}

bool MovieFiles::isMPEGFile(const QString &moviePath)
{
    // Upper-casing first makes the test ignore case, so "a.Mpeg" counts.
    const QString upper = moviePath.toUpper();
    return upper.endsWith(QStringLiteral(".MPG")) || upper.endsWith(QStringLiteral(".MPEG"));
}
