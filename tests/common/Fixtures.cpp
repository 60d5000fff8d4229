/*
 * Builds the test movie files on demand by running ffmpeg on lavfi-generated picture and sound,
 * caching each under a fixed name in the fixture folder so later calls and later runs reuse it.
 * Most fixtures go straight through make(). The damaged, disabled, truncated, ten-hour and
 * pose-as-movie files start from a made fixture and pass through alteredCopy(), which rewrites the
 * bytes in memory and saves them under a new name. Both paths return an empty string on failure,
 * and a fixture built on another returns empty when that one could not be made. packetCount() and
 * probe() ask ffprobe about any file.
 */
#include "common/Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTest>
#include <QUuid>
#include <QtEndian>

#include <functional>

QString Fixtures::folder()
{
    // The folder is made on every call, so callers need not check that it exists; mkpath succeeds
    // without change when it already does.
    const QString path = QStringLiteral(KESTRIN_FIXTURE_DIR);
    QDir().mkpath(path);
    return path;
}

QString Fixtures::make(const QString &name, const QStringList &arguments)
{
    const QString target = folder() + QLatin1Char('/') + name;
    // A non-empty file of that name is taken as already made and reused without running ffmpeg; an
    // empty one is made again.
    if (QFileInfo(target).size() > 0)
        return target;
    const QString suffix = QFileInfo(name).suffix();
    // The unique name lets parallel tests write side by side, and keeping the suffix lets ffmpeg
    // pick the output format from the extension: "h264_aac.mov" is first written as
    // ".partial-<id>.mov".
    const QString partial = folder() + QStringLiteral("/.partial-") + QUuid::createUuid().toString(QUuid::Id128)
        + QLatin1Char('.') + suffix;
    QProcess ffmpeg;
    // Merged channels let the warning below show ffmpeg's error output together with anything else
    // it printed.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    // The fixed options come first, then the fixture's own arguments, and the output path always
    // comes last.
    ffmpeg.start(QStringLiteral("ffmpeg"),
        QStringList { QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-nostdin"), QStringLiteral("-y") }
            + arguments + QStringList { partial });
    // Up to five minutes (300000 ms) are allowed, and a timeout counts as a failure just like a
    // non-zero exit code.
    if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0) {
        qWarning("ffmpeg could not make %s: %s", qPrintable(name), ffmpeg.readAll().constData());
        QFile::remove(partial);
        return {};
    }
    // When another process has already put its own copy in place, this one is dropped; after a
    // successful rename the removal below finds nothing left to remove.
    if (!QFileInfo::exists(target) && !QFile::rename(partial, target))
        QFile::remove(partial);
    QFile::remove(partial);
    return target;
}

namespace {

// A lavfi test-pattern input; `size`, `rate` and `duration` go straight into the filter, so
// ("320x240", "25") gives 2 s at 25 fps.
QStringList testPicture(const QString &size, const QString &rate, const QString &duration = QStringLiteral("2"))
{
    return { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size, rate, duration) };
}

// A 440 Hz sine at 48 kHz, 2 s long unless told otherwise.
QStringList tone(const QString &duration = QStringLiteral("2"))
{
    return { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(duration) };
}

// Splits on single spaces, so no argument passed this way can contain a space; runs of spaces
// yield no empty arguments.
QStringList args(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

QString Fixtures::h264AacMov()
{
    return make(QStringLiteral("h264_aac.mov"),
        testPicture(QStringLiteral("640x360"), QStringLiteral("30")) + tone()
            + args("-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2 -shortest"));
}

QString Fixtures::h264AacMp4()
{
    return make(QStringLiteral("h264_aac.mp4"),
        testPicture(QStringLiteral("640x360"), QStringLiteral("30")) + tone()
            + args("-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2 -shortest"));
}

QString Fixtures::shortClipMp4()
{
    return make(QStringLiteral("short_clip.mp4"),
        testPicture(QStringLiteral("320x240"), QStringLiteral("30"), QStringLiteral("1")) + tone(QStringLiteral("1"))
            + args("-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2 -shortest"));
}

QString Fixtures::mpeg1Mp2Mpg()
{
    return make(QStringLiteral("mpeg1_mp2.mpg"),
        testPicture(QStringLiteral("352x240"), QStringLiteral("30000/1001")) + tone()
            + args("-c:v mpeg1video -b:v 1150k -c:a mp2 -b:a 224k -ar 44100 -ac 2 -f mpeg -shortest"));
}

QString Fixtures::ntscVcdMpg()
{
    return make(QStringLiteral("ntsc_vcd.mpg"),
        testPicture(QStringLiteral("352x240"), QStringLiteral("30000/1001")) + tone()
            + args("-ar 44100 -target ntsc-vcd -shortest"));
}

QString Fixtures::mjpegPcmAvi()
{
    return make(QStringLiteral("mjpeg_pcm.avi"),
        testPicture(QStringLiteral("320x240"), QStringLiteral("25")) + tone()
            + args("-c:v mjpeg -q:v 5 -c:a pcm_s16le -ac 1 -shortest"));
}

QString Fixtures::noSoundMp4()
{
    return make(QStringLiteral("nosound.mp4"),
        testPicture(QStringLiteral("640x360"), QStringLiteral("30"))
            + args("-c:v libx264 -preset ultrafast -pix_fmt yuv420p -an"));
}

QString Fixtures::soundOnlyM4a()
{
    return make(QStringLiteral("soundonly.m4a"), tone() + args("-c:a aac -ac 2"));
}

namespace {

// Each box is enabled by time stamp, and the blue box is drawn after the lime one, so at exactly t
// = 2 s, where both are enabled, the frame is blue.
QStringList colourPhases(const QString &size, const QString &rate)
{
    // Boxes over a red picture: lime from 1 s, blue from 2 s.
    return { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("color=c=red:s=%1:r=%2:d=3,"
                       "drawbox=x=0:y=0:w=iw:h=ih:color=lime:t=fill:enable='between(t,1,2)',"
                       "drawbox=x=0:y=0:w=iw:h=ih:color=blue:t=fill:enable='gte(t,2)'")
            .arg(size, rate) };
}

// A copy of `source` named `name` with `change` applied to its bytes.
QString alteredCopy(const QString &source, const QString &name, const std::function<void(QByteArray &)> &change)
{
    const QString target = Fixtures::folder() + QLatin1Char('/') + name;
    // An empty source means the fixture it depends on could not be made, so the failure passes on.
    if (source.isEmpty())
        return {};
    // An existing non-empty copy is reused as it is and `change` is not applied again, so an
    // edited lambda only takes effect once the cached file is deleted.
    if (QFileInfo(target).size() > 0)
        return target;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    change(bytes);
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves no partial file that the size check above would later reuse.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return {};
    return target;
}

QString damagedCopy(const QString &source, const QString &name)
{
    return alteredCopy(source, name, [](QByteArray &bytes) {
        // A fixed seed gives the same damage on every run.
        QRandomGenerator random(7);
        // The overwritten run starts at 45 % of the file and covers a tenth of it: for 1000 bytes,
        // indexes 450 to 549.
        const qsizetype from = bytes.size() * 45 / 100;
        for (qsizetype i = from; i < from + bytes.size() / 10; ++i)
            bytes[i] = char(random.generate());
    });
}

} // namespace

QString Fixtures::colourPhasesMp4()
{
    // -g 30 at 30 fps puts a key frame every 30 frames, one per second.
    return make(QStringLiteral("phases.mp4"),
        colourPhases(QStringLiteral("320x240"), QStringLiteral("30"))
            + args("-c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 30"));
}

QString Fixtures::colourPhasesMpg()
{
    // -g 15 at 29.97 fps gives a key frame about every half second.
    return make(QStringLiteral("phases.mpg"),
        colourPhases(QStringLiteral("352x240"), QStringLiteral("30000/1001"))
            + args("-c:v mpeg1video -b:v 1150k -g 15 -f mpeg"));
}

QString Fixtures::colourPhasesAvi()
{
    return make(QStringLiteral("phases.avi"),
        colourPhases(QStringLiteral("320x240"), QStringLiteral("25")) + args("-c:v mjpeg -q:v 3"));
}

QString Fixtures::anamorphicMov()
{
    // setsar marks each pixel as 32:27 while keeping the stored 720x480 size.
    return make(QStringLiteral("anamorphic.mov"),
        testPicture(QStringLiteral("720x480"), QStringLiteral("30000/1001"), QStringLiteral("1"))
            + args("-vf setsar=32/27 -c:v libx264 -preset ultrafast -pix_fmt yuv420p"));
}

QString Fixtures::cornerMarkMp4(int rotateTag)
{
    const QString plain = make(QStringLiteral("cornermark.mp4"),
        QStringList { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("color=c=black:s=320x180:r=30:d=1,drawbox=x=0:y=0:w=160:h=90:color=red:t=fill") }
            + args("-c:v libx264 -preset ultrafast -pix_fmt yuv420p"));
    // When no rotation is asked for, or the plain movie failed, the plain result itself is
    // returned.
    if (rotateTag == 0 || plain.isEmpty())
        return plain;
    // The rotated variant stream-copies the plain movie and only adds the tag, with each angle
    // cached under its own name, e.g. "cornermark_rotate90.mp4".
    return make(QStringLiteral("cornermark_rotate%1.mp4").arg(rotateTag),
        QStringList { QStringLiteral("-i"), plain, QStringLiteral("-c"), QStringLiteral("copy"),
            QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=%1").arg(rotateTag) });
}

QString Fixtures::soundWithCoverArtMp4()
{
    // Input 0 is the tone and input 1 a short yellow picture; only one MJPEG frame of it is kept,
    // marked as an attached picture.
    return make(QStringLiteral("sound_cover.mp4"),
        tone()
            + args("-f lavfi -i color=c=yellow:s=300x300:d=0.04 -map 0 -map 1 -c:a aac -ac 2 -c:v mjpeg "
                   "-frames:v 1 -disposition:v attached_pic"));
}

QString Fixtures::disabledSoundMov()
{
    return alteredCopy(h264AacMov(), QStringLiteral("disabled_sound.mov"), [](QByteArray &bytes) {
        // The second track header is the sound's; bit 0 of its flags enables the track.
        const qsizetype first = bytes.indexOf("tkhd");
        // The search resumes 4 bytes past the first match; with fewer than two matches the copy
        // stays unchanged.
        const qsizetype second = first < 0 ? -1 : bytes.indexOf("tkhd", first + 4);
        // The 4-byte name is followed by one version byte and three flag bytes, so second + 7 is
        // the lowest flag byte.
        if (second >= 0)
            bytes[second + 7] = char(bytes[second + 7] & ~1);
    });
}

QString Fixtures::twoLanguagesMovie(const QString &container)
{
    const bool matroska = container == QLatin1String("mkv");
    // Input 2, an 880 Hz sine, becomes the second sound track (-map 2:a) after the 440 Hz tone
    // from input 1.
    const QStringList sine { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("sine=frequency=880:sample_rate=48000:duration=3") };
    // Only the dispositions differ by container: for "mkv" just the second track is default, for
    // any other container just the first; the language tags are the same in both.
    return make(QStringLiteral("two_languages.") + container,
        testPicture(QStringLiteral("320x240"), QStringLiteral("25"), QStringLiteral("3")) + tone(QStringLiteral("3"))
            + sine
            + args("-map 0:v -map 1:a -map 2:a -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2 "
                   "-metadata:s:a:0 language=eng -metadata:s:a:1 language=ger")
            + (matroska ? args("-disposition:a:0 0 -disposition:a:1 default")
                        : args("-disposition:a:0 default -disposition:a:1 0")));
}

QString Fixtures::truncatedMp4(int percent, int seconds)
{
    const QString length = QString::number(seconds);
    // The 2 s version keeps the plain names "faststart.mp4" and "truncated<percent>.mp4", while
    // other lengths add a suffix: 50 % of 5 s gives "truncated50_5s.mp4", cut from
    // "faststart_5s.mp4".
    const QString suffix = seconds == 2 ? QString() : QStringLiteral("_%1s").arg(seconds);
    // +faststart puts the header before the media data, so the cut below removes media data and
    // leaves the header whole.
    const QString whole = make(QStringLiteral("faststart%1.mp4").arg(suffix),
        testPicture(QStringLiteral("320x240"), QStringLiteral("30"), length) + tone(length)
            + args("-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2 -shortest -movflags +faststart"));
    // The cut uses integer arithmetic: 200000 bytes at 40 % keep the first 80000.
    return alteredCopy(whole, QStringLiteral("truncated%1%2.mp4").arg(percent).arg(suffix),
        [percent](QByteArray &bytes) { bytes.truncate(bytes.size() * percent / 100); });
}

QString Fixtures::soundOutlastingPicture(const QString &pictureSeconds, const QString &soundSeconds)
{
    // Without -shortest, both inputs run for their full lengths, so the longer tone is kept; ("2",
    // "10") is cached as "picture2s_sound10s.mp4".
    return make(QStringLiteral("picture%1s_sound%2s.mp4").arg(pictureSeconds, soundSeconds),
        testPicture(QStringLiteral("64x48"), QStringLiteral("10"), pictureSeconds) + tone(soundSeconds)
            + args("-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2"));
}

QString Fixtures::phoneClipMov()
{
    // The select expression drops frame n when n mod 7 is 3 or n mod 11 is 5 (frames 3, 5, 10, 16,
    // 17, ...). The commas are escaped so the filter parser does not split the expression, and
    // -fps_mode vfr keeps the gaps instead of filling them.
    return make(QStringLiteral("phone_clip_vfr.mov"),
        testPicture(QStringLiteral("640x360"), QStringLiteral("30"), QStringLiteral("6"))
            + tone(QStringLiteral("6.4"))
            + QStringList { QStringLiteral("-vf"),
                QStringLiteral("select='not(eq(mod(n\\,7)\\,3))*not(eq(mod(n\\,11)\\,5))'") }
            + args("-fps_mode vfr -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2"));
}

QString Fixtures::damagedMpg()
{
    return damagedCopy(colourPhasesMpg(), QStringLiteral("damaged.mpg"));
}

QString Fixtures::damagedMp4()
{
    return damagedCopy(colourPhasesMp4(), QStringLiteral("damaged.mp4"));
}

QString Fixtures::damagedAvi()
{
    return damagedCopy(colourPhasesAvi(), QStringLiteral("damaged.avi"));
}

QString Fixtures::pal25Mp4(int seconds)
{
    // Each length is a separate cached file, e.g. "pal25_12s.mp4".
    return make(QStringLiteral("pal25_%1s.mp4").arg(seconds),
        testPicture(QStringLiteral("320x240"), QStringLiteral("25"), QString::number(seconds))
            + args("-c:v libx264 -preset ultrafast -pix_fmt yuv420p -an"));
}

QString Fixtures::plainColourMp4(const QString &colour)
{
    // The colour name goes into both the file name and the filter, so it must be a name that
    // ffmpeg's color source accepts.
    return make(QStringLiteral("colour_%1.mp4").arg(colour),
        QStringList { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("color=c=%1:size=640x360:rate=30:duration=1").arg(colour) }
            + args("-c:v libx264 -preset ultrafast -pix_fmt yuv420p -an"));
}

QString Fixtures::zeroDurationMp4()
{
    // At 5000 fps one frame lasts 1/5000 s = 0.2 ms, which a movie time scale of 100000 stores as
    // 20 ticks.
    return make(QStringLiteral("zero_duration.mp4"),
        testPicture(QStringLiteral("320x240"), QStringLiteral("5000"))
            + args("-frames:v 1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -movie_timescale 100000 -an"));
}

QString Fixtures::ntscSvcdMpg()
{
    return make(QStringLiteral("ntsc_svcd.mpg"),
        testPicture(QStringLiteral("480x480"), QStringLiteral("30000/1001"), QStringLiteral("1"))
            + tone(QStringLiteral("1")) + args("-ar 44100 -target ntsc-svcd -shortest"));
}

QString Fixtures::grainyAvi(const QString &seconds)
{
    // The noise filter adds strength-12 noise to all components and changes it on every frame
    // (allf=t).
    return make(QStringLiteral("grainy_%1s.avi").arg(seconds),
        QStringList { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc2=size=480x480:rate=30000/1001:duration=%1,noise=alls=12:allf=t").arg(seconds) }
            + tone(seconds) + args("-c:v mjpeg -q:v 3 -pix_fmt yuvj420p -c:a pcm_s16le -shortest"));
}

QString Fixtures::tinyClip(const QString &seconds)
{
    return make(QStringLiteral("tiny_%1s.mp4").arg(seconds),
        testPicture(QStringLiteral("64x48"), QStringLiteral("10"), seconds)
            + args("-c:v libx264 -preset ultrafast -pix_fmt yuv420p -an"));
}

QString Fixtures::picturePng()
{
    // At 1 fps the first frame falls at 0 s; -frames:v 1 writes only that frame, and the .png name
    // selects the image format.
    return make(QStringLiteral("picture.png"),
        testPicture(QStringLiteral("320x240"), QStringLiteral("1")) + args("-frames:v 1"));
}

QString Fixtures::hlsPlaylistMov()
{
    // A transport stream whose MPEG sound has the id bbdmux copies.
    const QString target = make(QStringLiteral("segment.ts"),
        testPicture(QStringLiteral("320x240"), QStringLiteral("25")) + tone()
            + args("-c:v mpeg2video -c:a mp2 -ar 44100 -streamid 1:0xc0 -f mpegts -shortest"));
    // The lambda replaces the copied bytes entirely, so alteredCopy only supplies the caching and
    // the atomic save; the playlist names the segment by its absolute path in file-name encoding.
    return alteredCopy(target, QStringLiteral("hls_playlist.mov"), [&target](QByteArray &bytes) {
        bytes = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + QFile::encodeName(target)
            + "\n#EXT-X-ENDLIST\n";
    });
}

QString Fixtures::ffconcatMov()
{
    const QString target = picturePng();
    return alteredCopy(target, QStringLiteral("ffconcat.mov"), [&target](QByteArray &bytes) {
        // Only the picture's file name is written, so the script refers to it relative to its own
        // folder, where both fixtures lie; "duration 2" holds the single picture for 2 s.
        bytes = "ffconcat version 1.0\nfile " + QFile::encodeName(QFileInfo(target).fileName()) + "\nduration 2\n";
    });
}

namespace {

// Sets the 32-bit duration of every `box` (a version 0 "mvhd", "tkhd" or
// "mdhd") to `seconds` in the box's own time scale.
void claimDuration(QByteArray &bytes, const QByteArray &box, quint32 seconds)
{
    // Offsets after the box's name: version and flags, two dates, then the
    // time scale (mvhd, mdhd) or the track id and a reserved word (tkhd).
    const bool track = box == "tkhd";
    // Every occurrence is rewritten; the search resumes 4 bytes after each name so the same match
    // is not found again.
    for (qsizetype at = bytes.indexOf(box); at >= 0; at = bytes.indexOf(box, at + 4)) {
        // The 4 name bytes, 4 bytes of version and flags, and two 32-bit dates put the fields
        // named above 16 bytes after the name.
        const qsizetype fields = at + 4 + 4 + 8;
        // No scale is read from tkhd; 1000 per second is used for it.
        const quint32 scale = track ? 1000 : qFromBigEndian<quint32>(bytes.constData() + fields);
        // The product is an unsigned 32-bit value: 10 hours is 36000 s, so a scale of 48000 gives
        // 1,728,000,000, and the product fits only for scales up to 119304.
        const quint32 duration = scale * seconds;
        // The duration follows the time scale in mvhd and mdhd (fields + 4) and follows the track
        // id and reserved word in tkhd (fields + 8).
        qToBigEndian(duration, bytes.data() + fields + (track ? 8 : 4));
    }
}

} // namespace

QString Fixtures::tenHourClaimMp4()
{
    // -use_editlist 0 leaves out the edit list, so no duration is stored there besides the three
    // boxes changed below.
    const QString honest = make(QStringLiteral("one_second_plain.mp4"),
        testPicture(QStringLiteral("320x240"), QStringLiteral("25"), QStringLiteral("1")) + tone(QStringLiteral("1"))
            + args("-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2 -shortest -use_editlist 0"));
    return alteredCopy(honest, QStringLiteral("ten_hour_claim.mp4"), [](QByteArray &bytes) {
        constexpr quint32 kTenHours = 10 * 3600;
        for (const char *box : { "mvhd", "tkhd", "mdhd" })
            claimDuration(bytes, box, kTenHours);
    });
}

qint64 Fixtures::packetCount(const QString &file, const QString &streams)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
            QStringLiteral("-select_streams"), streams, QStringLiteral("-show_entries"),
            QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"),
            QStringLiteral("default=noprint_wrappers=1:nokey=1"), file });
    // ffprobe gets two minutes; a timeout or a non-zero exit gives -1.
    if (!ffprobe.waitForFinished(120000) || ffprobe.exitCode() != 0)
        return -1;
    bool number = false;
    // With this output format ffprobe prints just the number; anything that does not parse as an
    // integer, such as an empty answer or several lines, gives -1.
    const qint64 count = QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed().toLongLong(&number);
    return number ? count : -1;
}

QString Fixtures::probe(const QString &file, const QString &entry, const QString &streams)
{
    QStringList arguments { QStringLiteral("-v"), QStringLiteral("error") };
    // Without `streams` the entry covers every stream, and several values come back on separate
    // lines.
    if (!streams.isEmpty())
        arguments << QStringLiteral("-select_streams") << streams;
    arguments << QStringLiteral("-show_entries") << entry << QStringLiteral("-of")
              << QStringLiteral("default=noprint_wrappers=1:nokey=1") << file;
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), arguments);
    // Only the printed answer counts: a failed or timed-out run gives whatever ffprobe wrote to
    // standard output, trimmed, which can be empty.
    ffprobe.waitForFinished(60000);
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}
