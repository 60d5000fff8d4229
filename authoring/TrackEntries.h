#pragma once

#include <QList>
#include <QString>

class ChapterPlan;

// The entry points of a movie's track after its start: when its chapters'
// frames are shown, in seconds from the earliest time stamp of its
// converted file, which is how the image builder times the access points
// it snaps each entry to. The sound may start before the first picture, so
// the picture's delay is added to the frames' own times.
class TrackEntries
{
public:
    // `movie` is the movie `mpg` was converted from, at rate1 / rate2 frames
    // a second. A movie that cannot be opened gives only the chapters every
    // few minutes, over the converted file's length; a converted file that
    // cannot be opened gives none.
    static QList<double> times(const ChapterPlan &plan, const QString &movie, const QString &mpg, int rate1, int rate2);
};
