#pragma once

#include <QString>

// A real disc image that is no longer whole, in the ways a burn must refuse:
// marked out of date by a build that did not finish, a track file gone, or a
// track file cut short.
class DamagedImage
{
public:
    // One row per way, in a _data table's column "damage".
    static void addRows();

    // Builds a one-sequence image in `folder` with VcdxbuildImage, then
    // damages it as the row's `damage` says. False when either failed.
    static bool build(const QString &folder, const QString &damage);
};
