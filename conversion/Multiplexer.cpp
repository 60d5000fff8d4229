#include "conversion/Multiplexer.h"

#include "conversion/AudioPreparation.h"
#include "conversion/TrackPadding.h"
#include "platform/PrivateTempDir.h"
#include "platform/ToolProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kStandardVCDRate = 1152;
constexpr int kStandardSVCDRate = 2500;

QString tr(const char *text)
{
    return QCoreApplication::translate("Multiplexer", text);
}

QString link(const char *name)
{
    return PrivateTempDir::filePath(QString::fromLatin1(name));
}

bool createEmpty(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

} // namespace

int Multiplexer::formatCode(bool formatVCD, bool generic, int bitRate)
{
    if (formatVCD)
        return generic ? 0 : bitRate == kStandardVCDRate ? 1 : 2;
    return generic ? 3 : bitRate == kStandardSVCDRate ? 4 : 5;
}

QStringList Multiplexer::arguments(int formatCode, const QString &output, const QString &video, const QString &audio)
{
    QStringList arguments { QStringLiteral("-v"), QStringLiteral("0"), QStringLiteral("-V"), QStringLiteral("-f"),
        QString::number(formatCode), QStringLiteral("-S"), QStringLiteral("9999"), QStringLiteral("-M"),
        QStringLiteral("-O"), QStringLiteral("0"), QStringLiteral("-b"), QStringLiteral("92"), QStringLiteral("-o"),
        output, video };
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

void Multiplexer::removeLinks()
{
    for (const char *name : { kVideoLink, kAudioLink, kOutputLink })
        QFile::remove(link(name));
}

QString Multiplexer::partPath(const MovieFiles &files)
{
    return files.mpg + QStringLiteral(".part");
}

// mplex writes under a name of its own in the same folder; only a finished
// stream is renamed to base.mpg, so a crash or a kill leaves no base.mpg that
// looks converted.
StepResult Multiplexer::combine(const MovieFiles &files, int formatCode, const std::atomic_bool *stop)
{
    if (stop && stop->load()) {
        removeIntermediates(files);
        QFile::remove(files.mpg);
        return StepResult::stopped();
    }
    const QString part = partPath(files);
    const bool withAudio = QFileInfo::exists(files.mp2);
    const QString video = PrivateTempDir::makeLink(QString::fromLatin1(kVideoLink), files.video);
    const QString audio = PrivateTempDir::makeLink(QString::fromLatin1(kAudioLink), files.mp2);
    const QString output = PrivateTempDir::makeLink(QString::fromLatin1(kOutputLink), part);
    ToolProcess::Result result;
    if (!createEmpty(part))
        result.error = tr("%1 could not be written.").arg(part);
    else if (video.isEmpty() || audio.isEmpty() || output.isEmpty())
        result.error = tr("The links for mplex could not be made in %1.").arg(PrivateTempDir::path());
    else
        result = ToolProcess::run(
            QStringLiteral("mplex"), arguments(formatCode, output, video, withAudio ? audio : QString()), {}, stop);
    removeIntermediates(files);
    removeLinks();
    if (result.stopped || (stop && stop->load())) {
        QFile::remove(part);
        QFile::remove(files.mpg);
        return StepResult::stopped();
    }
    if (!result.succeeded() || QFileInfo(part).size() == 0) {
        QFile::remove(part);
        QFile::remove(files.mpg);
        if (!result.started)
            return StepResult::failure(result.error);
        return StepResult::failure(tr("mplex could not make %1.").arg(QFileInfo(files.mpg).fileName()),
            result.lastLines(AudioPreparation::kReportedLines));
    }
    // A generic stream is no disc track.
    const bool discStream
        = formatCode != Multiplexer::formatCode(true, true, 0) && formatCode != Multiplexer::formatCode(false, true, 0);
    if (discStream && TrackPadding::padToMinimum(part) == TrackPadding::Result::WriteFailed) {
        QFile::remove(part);
        return StepResult::failure(tr("%1 could not be written.").arg(part));
    }
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(files.mpg).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(part);
        return StepResult::failure(tr("%1 could not be renamed to %2: %3").arg(part, files.mpg, why));
    }
    return StepResult::done();
}
