#pragma once

#include <QString>

// The files one movie's conversion makes, all named by the movie's base (its
// file name without the last extension): base.wav and base.mp2 (audio),
// base.m1v or base.m2v (video) and base.mpg.part (the multiplexed stream
// until it is whole) in the conversion's work folder, and base.mpg (the
// result) in the project folder. Two movies with the same base share these
// names.
struct MovieFiles
{
    QString wav;
    QString mp2;
    QString video;
    QString part;
    QString mpg;

    static MovieFiles forMovie(const QString &moviePath, const QString &projectFolder, bool formatVCD);
    // The files of a piece of a movie that goes on over several discs, the
    // first numbered 0: the first piece is the movie's own base.mpg, piece
    // k base.part<k+1>.mpg; the intermediates of piece k are named
    // base.part<k+1> in the work folder.
    static MovieFiles forPiece(const QString &moviePath, const QString &projectFolder, bool formatVCD, int piece);
    static QString pieceMpgPath(const QString &moviePath, const QString &projectFolder, int piece);

    static QString baseName(const QString &moviePath);
    // The name of a movie's converted program stream: base.mpg.
    static QString mpgName(const QString &moviePath);
    // The converted program stream of a movie: projectFolder/base.mpg.
    static QString mpgPath(const QString &moviePath, const QString &projectFolder);

    // Whether the movie already is an MPEG program stream whose audio can be
    // copied out as it is: its name ends in .mpg or .mpeg, in any case.
    static bool isMPEGFile(const QString &moviePath);
};
