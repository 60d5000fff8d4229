#pragma once

#include "conversion/MovieFiles.h"
#include "platform/StepResult.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class QFile;
class ToolProcess;

// The audio steps of one movie's conversion, on the audio worker: the sound
// becomes base.mp2, MPEG-1 Layer II at 44100 Hz stereo 224 kbit/s, either
// exported to base.wav through the movie service and encoded by mp2enc, or
// copied out of an MPEG program stream by bbdmux.
class AudioPreparation
{
public:
    // The progress-and-cancel convention of the conversion: called with the
    // percentage done, it answers true when Stop was pressed.
    using Progress = std::function<bool(int percent)>;

    // How many of a failing program's last lines the user is shown.
    static constexpr int kReportedLines = 8;
    // Bytes of WAV handed to the encoder at a time.
    static constexpr qint64 kBlockSize = 64 * 1024;

    // The sound track to base.wav; NoSound when the movie has none. Of
    // several tracks, the one `languages` choose, and `chosenTrack` tells
    // which.
    static StepResult extractAudio(const QString &moviePath, const MovieFiles &files, const Progress &progress,
        const QStringList &languages = {}, QString *chosenTrack = nullptr);
    // The first MPEG audio stream (0xc0) of an MPEG file copied to base.mp2
    // by bbdmux; NoSound when there is none. `stop`, when given, ends bbdmux
    // even while it prints nothing.
    static StepResult extractMPEGAudio(const QString &moviePath, const MovieFiles &files, const Progress &progress,
        const std::atomic_bool *stop = nullptr);
    // base.wav through mp2enc to base.mp2; base.wav is removed whatever
    // happens. NoSound when there is no base.wav. Stop closes the pipe, and
    // the encoder finishes with what it has read; `stop`, when given, also
    // ends an encoder that no longer reads or ends.
    static StepResult convertAudio(
        const MovieFiles &files, const Progress &progress, const std::atomic_bool *stop = nullptr);

    static QStringList encoderArguments(const QString &mp2Path);

    // Whether the movie's sound can be copied onto the disc as it is: an
    // MPEG file whose first MPEG audio stream is Layer II at 44100 Hz in
    // stereo, at 224 kbit/s for a Video CD or 32 to 384 kbit/s for a Super
    // Video CD. Any other sound is decoded and encoded again.
    static bool soundFitsTheDisc(const QString &moviePath, bool formatVCD);
    // The rate in kbit/s of the sound so copied; 0 when it is encoded again.
    static int copiedSoundRate(const QString &moviePath, bool formatVCD);

    // `done` in whole percent of the total whose hundredth part is
    // `hundredth`, without floating point: 0 while the hundredth is 0, never
    // above 100.
    static int sharePercent(quint64 done, quint64 hundredth);

private:
    enum class FeedResult { Fed, Stopped, EncoderGone, ReadFailed };
    static FeedResult feedEncoder(QFile &wav, ToolProcess &encoder, const Progress &progress);
};
