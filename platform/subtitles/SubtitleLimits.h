#pragma once

#include "platform/subtitles/SubtitleReader.h"

#include <QList>

// How much of a subtitle file is drawn. libass lays out every event shown at
// a time against all the others, and keeps their glyphs: a few thousand
// events at once take seconds a frame, and hundreds of thousands never
// finish. Real subtitles show a few lines at a time; a file that shows more
// loses the events that start latest, each one whole.
class SubtitleLimits
{
public:
    // Events shown at once, and the bytes of their lines together.
    static constexpr int kMostShownAtOnce = 32;
    static constexpr qsizetype kMostTextAtOnce = 16 * 1024;

    // The events to draw, in the order given: each one that, when it starts,
    // still fits beside the events kept before it that are shown then.
    // Events are taken in the order they start, and in the file's order
    // where they start together.
    static QList<SubtitleReader::Event> keep(const QList<SubtitleReader::Event> &events);
};
