#pragma once

#include <QString>

// The pitch of a pure tone in a movie's sound, measured by the ffmpeg
// command (not by Kestrin): the first sound stream decoded to mono samples,
// whose sign changes are counted over the middle of the sound.
class SoundPitch
{
public:
    // In hertz; 0 when the file has no sound that ffmpeg can decode.
    static double frequency(const QString &file);
};
