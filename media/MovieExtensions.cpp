/*
 * Keeps one fixed list of movie extensions and derives everything else from it. The same list
 * drives a case-insensitive test of a path's last extension and the filter patterns for file
 * panels, so the two cannot disagree.
 */
#include "media/MovieExtensions.h"

#include <algorithm>

const QStringList &MovieExtensions::list()
{
    // A function-local static is built once, on the first call, and C++ makes that first build
    // thread-safe; the returned reference stays valid for the life of the program.
    static const QStringList extensions { QStringLiteral("mov"), QStringLiteral("avi"), QStringLiteral("mp4"),
        QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("mkv"), QStringLiteral("webm"),
        QStringLiteral("m4v"), QStringLiteral("ts"), QStringLiteral("m2ts"), QStringLiteral("mts"),
        QStringLiteral("vob"), QStringLiteral("dv"), QStringLiteral("wmv"), QStringLiteral("flv"),
        QStringLiteral("3gp"), QStringLiteral("ogv") };
    return extensions;
}

bool MovieExtensions::isMovieName(QStringView path)
{
    // lastIndexOf gives -1 when there is no slash, so adding 1 gives 0 and the whole path is taken
    // as the name; a dot in a folder name, as in "a.mov/notes", is never looked at.
    const QStringView name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    // Everything after the last dot: "clip.MKV" gives "MKV", which matches "mkv"; a name ending in
    // a dot gives an empty extension that matches nothing; ".mov" alone counts as a movie.
    const QStringView extension = name.mid(dot + 1);
    return std::any_of(list().cbegin(), list().cend(),
        [extension](const QString &movie) { return extension.compare(movie, Qt::CaseInsensitive) == 0; });
}

QString MovieExtensions::filterPatterns()
{
    QStringList patterns;
    for (const QString &extension : list())
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    return patterns.join(QLatin1Char(' '));
}
