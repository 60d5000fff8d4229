/*
 * Builds subtitle text in memory, where every SubRip cue and every ASS event spans 0 to 2 seconds
 * so that all of them show together. Each text carries its own number, so no two cues are alike.
 */
#include "common/CrowdedSubtitles.h"

namespace CrowdedSubtitles {

QByteArray srt(int cues)
{
    QByteArray text;
    // SubRip cues are numbered from 1 in their index lines; the ASS events below count from 0 in
    // their text.
    for (int cue = 1; cue <= cues; ++cue)
        text += QByteArray::number(cue) + "\n00:00:00,000 --> 00:00:02,000\nHi " + QByteArray::number(cue) + "\n\n";
    return text;
}

QByteArray assHeader()
{
    return "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n[V4+ Styles]\n"
           "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, "
           "Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
           "MarginL, MarginR, MarginV, Encoding\n"
           "Style: Default,Arial,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0\n\n"
           "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
}

QByteArray ass(int events)
{
    QByteArray text = assHeader();
    for (int event = 0; event < events; ++event)
        text += "Dialogue: 0,0:00:00.00,0:00:02.00,Default,,0,0,0,,{\\blur4\\bord3}Event " + QByteArray::number(event)
            + " of the many that all show at once\n";
    return text;
}

} // namespace CrowdedSubtitles
