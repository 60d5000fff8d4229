#pragma once

#include <QByteArray>

// Subtitle files made to be as costly as can be: all their cues shown at
// once, over the first two seconds of a movie.
namespace CrowdedSubtitles {

// SubRip: `cues` short cues (347,000 make 15 MB).
QByteArray srt(int cues);
// ASS: `events` blurred and outlined events.
QByteArray ass(int events);
// The header of an ASS file of the 384x288 script size, up to its events.
QByteArray assHeader();

} // namespace CrowdedSubtitles
