#pragma once

#include <QString>

// Where one movie of the tree stands for the disc, with the reason in words:
// converted and up to date, still to convert, missing from the disk, or
// failed at its last conversion (and not converted since).
struct MovieState
{
    enum class Kind { Converted, ToConvert, Missing, Failed };

    Kind kind = Kind::ToConvert;
    QString reason;

    // `failure`: why the movie's last conversion failed, empty when it did
    // not; `mpegsInvalid`: a setting changed since the movies were converted.
    static MovieState of(
        const QString &movie, const QString &projectFolder, bool mpegsInvalid, const QString &failure = {});
};
