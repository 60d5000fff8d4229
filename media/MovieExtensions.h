#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The one list of file name extensions that Kestrin takes for movies: the add
// panel, drops on the media tree, the folder search and the file browser all
// ask here. Beyond the classic MOV, AVI, MP4, MPG and MPEG it holds the
// containers people's cameras, phones, discs and downloads use today, all of
// which the movie service reads.
class MovieExtensions
{
public:
    // Lower-case extensions without the dot, in the order shown to people.
    static const QStringList &list();

    // Whether the file name's last extension, in any letter case, is one of
    // the list.
    static bool isMovieName(QStringView path);

    // Patterns for a file panel's filter ("*.mov *.MOV …"): the panel
    // matches letter case exactly, so both cases are listed.
    static QString filterPatterns();
};
