#pragma once

#include <QString>
#include <QStringList>

// Real movie files for tests, made with the ffmpeg command the first time a
// test asks for them and kept in the build's fixture folder for later runs.
class Fixtures
{
public:
    // A file named `name` made by `ffmpeg -y <arguments> <output>`; empty
    // (with a test warning) when ffmpeg fails. Safe when tests run at once:
    // each writes to a file of its own and renames it into place.
    static QString make(const QString &name, const QStringList &arguments);

    // Standard movies, each 2 s long unless said otherwise, with a moving
    // test picture and a 440 Hz tone.
    static QString h264AacMov(); // 640x360 30 fps, H.264 + AAC stereo 48 kHz, .mov
    static QString h264AacMp4(); // the same as .mp4
    static QString mpeg1Mp2Mpg(); // 352x240 29.97 fps MPEG-1 + MP2, program stream .mpg
    static QString mjpegPcmAvi(); // 320x240 25 fps MJPEG + PCM mono, .avi
    static QString noSoundMp4(); // 640x360 H.264 without sound
    static QString soundOnlyM4a(); // AAC without picture
    static QString ntscVcdMpg(); // a Video CD compliant program stream (ffmpeg -target ntsc-vcd)
    static QString shortClipMp4(); // 320x240 30 fps H.264 + AAC, 1 s: quick to convert with either engine

    // Pictures with known content for the movie service.
    // Full frames of red for 1 s, then lime for 1 s, then blue for 1 s, no sound.
    static QString colourPhasesMp4(); // 320x240 30 fps H.264, key frame every second
    static QString colourPhasesMpg(); // 352x240 29.97 fps MPEG-1 program stream
    static QString colourPhasesAvi(); // 320x240 25 fps MJPEG
    static QString anamorphicMov(); // 720x480 with 32:27 pixels, H.264
    // 320x180, black with a red top-left quarter, stored with a display
    // rotation: ffmpeg's "rotate" tag in degrees (90, 180 or 270).
    static QString cornerMarkMp4(int rotateTag = 0);
    static QString soundWithCoverArtMp4(); // AAC with an attached cover picture
    static QString disabledSoundMov(); // h264AacMov() with its only sound track disabled
    // 320x240 H.264, 3 s, with two sound tracks: English 440 Hz first, then
    // German 880 Hz. "mkv": both enabled, the German one marked default;
    // "mp4": only the English one enabled, the German one its alternate.
    static QString twoLanguagesMovie(const QString &container);
    // A movie written with its header first (fast start), 320x240 30 fps
    // H.264 + AAC `seconds` long, cut after `percent` of its bytes: its
    // header still claims the whole length.
    static QString truncatedMp4(int percent, int seconds = 2);
    // 64x48 10 fps H.264 + AAC .mp4 whose sound goes on after its picture
    // ("2", "10": 2 s of picture, 10 s of sound).
    static QString soundOutlastingPicture(const QString &pictureSeconds, const QString &soundSeconds);
    // A phone's clip: 640x360 H.264 .mov at a variable frame rate (frames
    // dropped here and there), 6 s of picture and 6.4 s of AAC sound.
    static QString phoneClipMov();
    // colourPhasesMpg() and colourPhasesAvi() with a tenth in the middle
    // overwritten by random bytes.
    static QString damagedMpg();
    static QString damagedAvi();
    static QString damagedMp4();
    // A 64x48 10 fps H.264 .mp4 without sound, `seconds` long ("59.9"):
    // quick to make, for tests that count durations.
    static QString tinyClip(const QString &seconds);

    // 480x480 29.97 fps MJPEG .avi of a test picture under moving grain, with
    // a 440 Hz tone: a Super Video CD's encoder needs its whole bit rate for it.
    static QString grainyAvi(const QString &seconds);

    // Movies for the video conversion, without sound.
    static QString pal25Mp4(int seconds); // 320x240 25 fps H.264 test picture, `seconds` long
    static QString plainColourMp4(const QString &colour); // 640x360 30 fps H.264, one colour, 1 s
    static QString zeroDurationMp4(); // one picture lasting 0.2 ms: 0 in the movie service's units
    // A Super Video CD compliant program stream (ffmpeg -target ntsc-svcd), 1 s.
    static QString ntscSvcdMpg();

    // Files that only pose as movies, and movies that lie about themselves.
    static QString picturePng(); // a 320x240 test picture
    // An HLS playlist saved as a movie, naming a transport stream by its full path.
    static QString hlsPlaylistMov();
    // An ffconcat script saved as a movie, naming picturePng() beside it.
    static QString ffconcatMov();
    // A 1 s 320x240 H.264 + AAC movie whose headers claim it lasts 10 hours.
    static QString tenHourClaimMp4();

    // ffprobe's answer for one entry, e.g. ("stream=codec_name", "v:0").
    static QString probe(const QString &file, const QString &entry, const QString &streams = QString());

    // Packets of the chosen stream, counted by ffprobe without decoding; -1
    // when it cannot tell.
    static qint64 packetCount(const QString &file, const QString &streams);

    // Folder where fixtures are kept.
    static QString folder();
};
