#pragma once

#include "platform/JobResult.h"

#include <QMetaType>
#include <QStringList>

// How one disc image build ended. It succeeded only when vcdxbuild ended
// well, printed no error and left the table of contents; `output` holds
// vcdxbuild's last lines.
struct ImageReport : JobResult
{
    QStringList errorLines; // what vcdxbuild reported as errors
    qint64 imageBytes = 0; // the track files of a built image, pregaps included
    int movieTracks = 0; // its tracks after the first, which holds the disc's own data
    int discs = 1; // the images of a disc set: one for each disc

    // Reads the sizes from the built image's table of contents.
    void measureImage(const QString &tocPath);
    // The same for the images of every disc of a set, together.
    void measureImages(const QStringList &tocPaths);

    // How it ended, in one line for a person: "Image built: 61.3 MB, 5 movie
    // tracks", or for a set "Images of 2 discs built: 766.7 MB, 2 movie
    // tracks".
    QString outcomeText() const;

    // The reason and the error lines (or, without any, the last lines
    // vcdxbuild printed), for a person.
    QString failureText() const;
};

Q_DECLARE_METATYPE(ImageReport)
