#pragma once

#include <QString>

// An image's length in sectors as `cdrdao toc-size` reads it from the TOC
// and its files: the independent measure of how much of a CD it takes.
struct TocSize
{
    // -1 when cdrdao could not read it.
    static qint64 sectors(const QString &tocPath);
};
