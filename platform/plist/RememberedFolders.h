#pragma once

#include <QString>

// The folder each kind of file dialog was last left in (projects, movies,
// disc image files), so that it opens there again, in this run and the
// next. Kept in the user's defaults.
class RememberedFolders
{
public:
    // The remembered folder when it still exists, else `fallback`.
    static QString folder(const QString &dialog, const QString &fallback);
    static void remember(const QString &dialog, const QString &folder);
};
