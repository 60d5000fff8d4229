/*
 * Turns a movie's sound into the disc's MP2 file in one of two ways. It either copies an MPEG
 * file's Layer II stream out with bbdmux, or exports the sound to WAV through the movie service
 * and pipes that WAV to mp2enc block by block. Each step reports progress through the Progress
 * callback, whose true answer stops it, and through an optional atomic stop flag handed to the
 * tool process. Outcomes map to StepResult: success, stop, failure with the program's last lines,
 * or no sound. Most stops and failures remove the partial output file.
 */
#include "conversion/AudioPreparation.h"

#include "conversion/BbdmuxProgress.h"
#include "platform/movie/Movie.h"
#include "platform/movie/MpegSound.h"
#include "platform/ToolProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// bbdmux's exit status when the input holds no stream of that id.
constexpr int kBbdmuxNoStream = 3;

// A free function in this unnamed namespace has no class of its own, so translations are looked up
// in the AudioPreparation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("AudioPreparation", text);
}

bool hasContent(const QString &path)
{
    // A missing file also has size 0, so this test covers both absent and empty output.
    return QFileInfo(path).size() > 0;
}

// Steps may be run without anyone following them.
bool report(const AudioPreparation::Progress &progress, int percent)
{
    // An empty callback answers false, so a step run without one is never stopped through it.
    return progress && progress(percent);
}

StepResult programFailure(const QString &error, const ToolProcess::Result &result)
{
    // A program that never started has no output to show, so only its start error is given.
    if (!result.started)
        return StepResult::failure(result.error);
    return StepResult::failure(error, result.lastLines(AudioPreparation::kReportedLines));
}

} // namespace

int AudioPreparation::sharePercent(quint64 done, quint64 hundredth)
{
    // A total under 100 units makes the hundredth 0; the result is then 0 rather than a division
    // by zero.
    if (hundredth == 0)
        return 0;
    // For 5,000 done out of 10,000, the hundredth is 100 and the result 50. Integer division
    // rounds down, and a count past the total is capped at 100.
    const quint64 percent = done / hundredth;
    return percent > 100 ? 100 : int(percent);
}

QStringList AudioPreparation::encoderArguments(const QString &mp2Path)
{
    // No input file is named: mp2enc gets the WAV on its standard input from feedEncoder.
    return { QStringLiteral("-V"), QStringLiteral("-o"), mp2Path, QStringLiteral("-v"), QStringLiteral("0") };
}

bool AudioPreparation::soundFitsTheDisc(const QString &moviePath, bool formatVCD)
{
    // A rate of 0 is how copiedSoundRate says the sound is encoded again.
    return copiedSoundRate(moviePath, formatVCD) > 0;
}

int AudioPreparation::copiedSoundRate(const QString &moviePath, bool formatVCD)
{
    // Only an MPEG file is probed; any other movie's sound is always encoded again.
    if (!MovieFiles::isMPEGFile(moviePath))
        return 0;
    const MpegSound sound = MpegSound::probe(moviePath);
    // A mismatch in layer, sample rate or channel count rules out the copy, whatever the bit rate.
    if (!sound.found || !sound.layerII || sound.sampleRate != 44100 || sound.channels != 2)
        return 0;
    // A Video CD takes exactly 224000 bit/s, and a Super Video CD anything from 32000 to 384000.
    // So 192000 gives 192 for a Super Video CD and 0 for a Video CD.
    const bool fits = formatVCD ? sound.bitRate == 224000 : sound.bitRate >= 32000 && sound.bitRate <= 384000;
    return fits ? int(sound.bitRate / 1000) : 0;
}

StepResult AudioPreparation::extractAudio(const QString &moviePath, const MovieFiles &files, const Progress &progress,
    const QStringList &languages, QString *chosenTrack)
{
    QString error;
    const std::unique_ptr<Movie> movie = Movie::open(moviePath, &error);
    if (!movie)
        return StepResult::failure(error);
    // NoSound is distinct from failure, so a silent movie does not fail its conversion here.
    if (!movie->hasSound())
        return StepResult::withoutSound();
    const TrackChoice::Result choice = movie->chooseSoundTrack(languages);
    // The track is described only when there was a choice among more than one.
    if (chosenTrack && choice.count > 1)
        *chosenTrack = TrackChoice::describe(choice, movie->soundTracks());
    switch (movie->exportSound(
        files.wav, [&](int percent) { return report(progress, percent); }, &error)) {
    case Movie::ExportResult::Done:
        // An export that writes an empty file is treated as a movie without sound.
        return hasContent(files.wav) ? StepResult::success() : StepResult::withoutSound();
    case Movie::ExportResult::Aborted:
        return StepResult::stop();
    case Movie::ExportResult::NoSound:
        return StepResult::withoutSound();
    case Movie::ExportResult::Failed:
        break;
    }
    // Only the Failed case reaches here, and its partial WAV is removed.
    QFile::remove(files.wav);
    return StepResult::failure(tr("The sound could not be exported: %1").arg(error));
}

StepResult AudioPreparation::extractMPEGAudio(
    const QString &moviePath, const MovieFiles &files, const Progress &progress, const std::atomic_bool *stop)
{
    ToolProcess bbdmux(QStringLiteral("bbdmux"), { moviePath, QStringLiteral("0xc0"), files.mp2 });
    bbdmux.setStopFlag(stop);
    bool stopped = false;
    if (bbdmux.start()) {
        bbdmux.closeWriteChannel();
        // Progress is estimated from bbdmux's printed lines measured against the movie file's
        // size.
        BbdmuxProgress share(quint64(QFileInfo(moviePath).size()));
        QString line;
        // The loop ends when bbdmux stops printing or the callback asks to stop.
        while (!stopped && bbdmux.readLine(&line))
            stopped = report(progress, share.addLine(line));
        if (stopped)
            bbdmux.stop();
    }
    const ToolProcess::Result result = bbdmux.finish();
    // A Stop from the callback and the stop flag ending the process both count as stopped, and the
    // partial MP2 goes.
    if (stopped || result.stopped) {
        QFile::remove(files.mp2);
        return StepResult::stop();
    }
    // A clean exit with status kBbdmuxNoStream means the file has no such audio stream: NoSound
    // rather than a failure.
    if (result.started && !result.crashed && result.exitCode == kBbdmuxNoStream)
        return StepResult::withoutSound();
    if (!result.succeeded()) {
        QFile::remove(files.mp2);
        return programFailure(tr("bbdmux could not copy the MPEG audio."), result);
    }
    // bbdmux succeeded yet wrote nothing, which is handled as no sound.
    if (!hasContent(files.mp2)) {
        QFile::remove(files.mp2);
        return StepResult::withoutSound();
    }
    return StepResult::success();
}

StepResult AudioPreparation::convertAudio(
    const MovieFiles &files, const Progress &progress, const std::atomic_bool *stop)
{
    QFile wav(files.wav);
    // With no WAV, the export found no sound, so there is nothing to encode.
    if (!wav.exists())
        return StepResult::withoutSound();
    if (!wav.open(QIODevice::ReadOnly)) {
        const QString error = wav.errorString();
        QFile::remove(files.wav);
        return StepResult::failure(tr("The exported sound could not be read: %1").arg(error));
    }
    ToolProcess encoder(QStringLiteral("mp2enc"), encoderArguments(files.mp2));
    encoder.setStopFlag(stop);
    // If mp2enc does not start, no byte is fed, and finish() reports why.
    const FeedResult feed = encoder.start() ? feedEncoder(wav, encoder, progress) : FeedResult::EncoderGone;
    encoder.closeWriteChannel();
    const ToolProcess::Result result = encoder.finish();
    // Taken before the file is closed, for the ReadFailed message below.
    const QString readError = wav.errorString();
    wav.close();
    QFile::remove(files.wav);
    if (feed == FeedResult::Stopped || result.stopped) {
        // Only when the process itself was stopped is its MP2 removed; a Stop from the callback
        // keeps what the encoder finished writing.
        if (result.stopped)
            QFile::remove(files.mp2);
        return StepResult::stop();
    }
    // Checked before ReadFailed, so a failing mp2enc is reported with its last lines even when the
    // read also failed.
    if (!result.succeeded() || !hasContent(files.mp2)) {
        QFile::remove(files.mp2);
        return programFailure(tr("mp2enc could not encode the sound."), result);
    }
    // mp2enc succeeded on a truncated input, so its MP2 is incomplete and is removed.
    if (feed == FeedResult::ReadFailed) {
        QFile::remove(files.mp2);
        return StepResult::failure(tr("The exported sound could not be read: %1").arg(readError));
    }
    return StepResult::success();
}

AudioPreparation::FeedResult AudioPreparation::feedEncoder(QFile &wav, ToolProcess &encoder, const Progress &progress)
{
    // Progress is the share of the file's bytes handed over, counted in
    // hundredths of its size.
    const quint64 hundredth = quint64(wav.size()) / 100;
    quint64 written = 0;
    for (;;) {
        const QByteArray block = wav.read(kBlockSize);
        // An empty block means either end of file or a read error; the file's error state tells
        // which.
        if (block.isEmpty())
            return wav.error() == QFileDevice::NoError ? FeedResult::Fed : FeedResult::ReadFailed;
        // A failed write means the encoder has exited or closed its input.
        if (!encoder.write(block))
            return FeedResult::EncoderGone;
        written += quint64(block.size());
        // For a 1,000,000-byte WAV the hundredth is 10,000, so after two 65,536-byte blocks the
        // 131,072 bytes written give 13 percent.
        if (report(progress, sharePercent(written, hundredth)))
            return FeedResult::Stopped;
    }
}
