/*
 * Runs mplex over a movie's video stream and optional MP2 audio, reached only through fixed link
 * names in the private temporary folder, and hands its result to MultiplexedFile, which turns the
 * part file into base.mpg or discards it. combine works out whether the stream is a disc track.
 * runMplex makes the three links and the empty part file. runMplexUntilNoUnderRun repeats mplex
 * with longer run-ins while mplex reports under-runs.
 */
#include "conversion/Multiplexer.h"

#include "conversion/AudioPreparation.h"
#include "conversion/MultiplexedFile.h"
#include "platform/PrivateTempDir.h"
#include "platform/ToolProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kStandardVCDRate = 1152;
constexpr int kStandardSVCDRate = 2500;

QString tr(const char *text)
{
    return QCoreApplication::translate("Multiplexer", text);
}

// The path a link of that name has in the private temporary folder; removeLinks uses it whether or
// not the link was made.
QString link(const char *name)
{
    return PrivateTempDir::filePath(QString::fromLatin1(name));
}

// Creates the part file, or truncates one left from before, so it exists before mplex writes to it
// through the output link; false when it cannot be opened for writing.
bool createEmpty(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

} // namespace

// Examples: a VCD at 1152 gives 1, and at 1150 gives 2; an SVCD at 2500 gives 4, and at 3000 gives
// 5; with generic set, the rate is never compared.
int Multiplexer::formatCode(bool formatVCD, bool generic, int bitRate)
{
    if (formatVCD)
        return generic ? 0 : bitRate == kStandardVCDRate ? 1 : 2;
    return generic ? 3 : bitRate == kStandardSVCDRate ? 4 : 5;
}

QStringList Multiplexer::arguments(
    int formatCode, const QString &output, const QString &video, const QString &audio, int runInFrames)
{
    // A run-in, when given, goes before -f; the output follows -o, then comes the video input, and
    // the audio input comes last, only when there is one.
    QStringList arguments { QStringLiteral("-v"), QStringLiteral("0"), QStringLiteral("-V") };
    if (runInFrames > 0)
        arguments << QStringLiteral("-R") << QString::number(runInFrames);
    arguments << QStringLiteral("-f") << QString::number(formatCode) << QStringLiteral("-S") << QStringLiteral("9999")
              << QStringLiteral("-M") << QStringLiteral("-O") << QStringLiteral("0") << QStringLiteral("-b")
              << QStringLiteral("92") << QStringLiteral("-o") << output << video;
    if (!audio.isEmpty())
        arguments << audio;
    return arguments;
}

void Multiplexer::removeIntermediates(const MovieFiles &files)
{
    QFile::remove(files.video);
    QFile::remove(files.mp2);
    QFile::remove(files.wav);
}

// Removes all three link names, made or not, so no link outlives this multiplexing.
void Multiplexer::removeLinks()
{
    for (const char *name : { kVideoLink, kAudioLink, kOutputLink })
        QFile::remove(link(name));
}

// mplex writes under the part name; only the shared finishing step makes
// base.mpg of it.
StepResult Multiplexer::combine(const MovieFiles &files, int formatCode, const std::atomic_bool *stop)
{
    // A generic stream is no disc track.
    const bool discStream
        = formatCode != Multiplexer::formatCode(true, true, 0) && formatCode != Multiplexer::formatCode(false, true, 0);
    // Codes 0 and 3 are the only ones that make discStream false; every return below ends through
    // this object's finish.
    const MultiplexedFile output(files, discStream);
    // A Stop before mplex starts makes no links and no part file, yet still ends through finish
    // like a later Stop.
    if (stop && stop->load())
        return output.finish(StepResult::stop());
    const ToolProcess::Result result = runMplex(files, formatCode, output.partPath(), stop);
    // The links go at once, before the result is judged, whatever it is.
    removeLinks();
    // Stop is checked again: when it is set while mplex ran, it wins over a success, so a stopped
    // step yields no new base.mpg.
    if (result.stopped || (stop && stop->load()))
        return output.finish(StepResult::stop());
    if (!result.started)
        return output.finish(StepResult::failure(result.error));
    const QString lastLines = result.lastLines(AudioPreparation::kReportedLines);
    // The same last lines of mplex's output go with a failure and with a success.
    if (!result.succeeded())
        return output.finish(
            StepResult::failure(tr("mplex could not make %1.").arg(QFileInfo(files.mpg).fileName()), lastLines));
    return output.finish(StepResult::success(lastLines));
}

ToolProcess::Result Multiplexer::runMplex(
    const MovieFiles &files, int formatCode, const QString &part, const std::atomic_bool *stop)
{
    // Whether there is audio is decided once, here, by whether base.mp2 exists; the audio link is
    // made either way but given to mplex only then.
    const bool withAudio = QFileInfo::exists(files.mp2);
    const QString video = PrivateTempDir::makeLink(QString::fromLatin1(kVideoLink), files.video);
    const QString audio = PrivateTempDir::makeLink(QString::fromLatin1(kAudioLink), files.mp2);
    const QString output = PrivateTempDir::makeLink(QString::fromLatin1(kOutputLink), part);
    ToolProcess::Result result;
    // The errors are checked in order, the part file first and then the three links; mplex runs
    // only when all four are in place.
    if (!createEmpty(part))
        result.error = tr("%1 could not be written.").arg(part);
    else if (video.isEmpty() || audio.isEmpty() || output.isEmpty())
        result.error = tr("The links for mplex could not be made in %1.").arg(PrivateTempDir::path());
    else
        result = runMplexUntilNoUnderRun({ video, withAudio ? audio : QString() }, formatCode, output, stop);
    return result;
}

// mplex guesses how long a player buffers before the first picture from the
// stream's average rate; a stream whose pictures grow suddenly (a still after
// a busy picture) can then miss its decoding time by a hair and be refused.
// A longer run-in gives every picture time to arrive; mplex still checks the
// player's buffer, so what it accepts plays.
ToolProcess::Result Multiplexer::runMplexUntilNoUnderRun(
    const QStringList &inputs, int formatCode, const QString &output, const std::atomic_bool *stop)
{
    ToolProcess::Result result;
    // Run-ins of 0 (mplex's own choice), 8, 16 and 32 frames are tried in turn. A success ends the
    // loop, and so does a failure that reports no under-run. After 32, the last failure is
    // returned.
    for (const int runInFrames : { 0, 8, 16, 32 }) {
        result = ToolProcess::run(
            QStringLiteral("mplex"), arguments(formatCode, output, inputs[0], inputs[1], runInFrames), {}, stop);
        if (result.succeeded() || !result.output.contains(QLatin1String("under-runs detected")))
            break;
    }
    return result;
}
