/*
 * Runs an external encoder as a child process and feeds it frames. start() makes a link to the
 * output file in a private temporary folder and launches the program with arguments built from the
 * settings, the link and the chapter frames. It then writes the YUV4MPEG2 stream header to the
 * child's input. encode() writes each frame record unchanged. finish() closes the input, waits for
 * the child, removes the link and decides the result, so the link is removed only after the child
 * has exited.
 */
#include "movtoy4m/Mpeg2encVideoEncoder.h"

#include "movtoy4m/EncoderCommand.h"
#include "movtoy4m/FrameRecord.h"
#include "platform/PrivateTempDir.h"
#include "platform/ToolProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("VideoOutput", text);
}

} // namespace

Mpeg2encVideoEncoder::Mpeg2encVideoEncoder(const VideoSettings &settings)
    : mSettings(settings)
{ }

Mpeg2encVideoEncoder::~Mpeg2encVideoEncoder()
{
    // A stream never finished still ends the child before the link goes.
    mEncoder.reset();
    removeLink();
}

bool Mpeg2encVideoEncoder::start(const OutputFormat &format, const QString &outputPath, QString *error)
{
    mOutputPath = outputPath;
    mLink = PrivateTempDir::makeLink(QString::fromLatin1(kLinkName), QFileInfo(outputPath).absoluteFilePath());
    // An empty link means it could not be made, and this is reported as the output file not being
    // made.
    if (mLink.isEmpty()) {
        *error = tr("The video output file %1 could not be made.").arg(outputPath);
        return false;
    }
    mEncoder = std::make_unique<ToolProcess>(EncoderCommand::program(),
        EncoderCommand::arguments(mSettings.formatVCD, mSettings.effectiveBitRate(), mSettings.quality,
            mSettings.interlaced, mLink, mChapterFrames));
    // The stop flag reaches the process before it starts, as VideoEncoder requires.
    mEncoder->setStopFlag(mStop);
    if (!mEncoder->start()) {
        *error = mEncoder->finish().error;
        return false;
    }
    const QByteArray header = FrameRecord::streamHeader(format.width, format.height, format.rate1, format.rate2);
    if (!mEncoder->write(header)) {
        // The input is closed before finish(), so the child sees the end of its input and can
        // exit; its last five output lines explain why it refused.
        mEncoder->closeWriteChannel();
        *error = tr("The encoder stopped taking frames.") + QLatin1Char('\n') + mEncoder->finish().lastLines(5);
        return false;
    }
    return true;
}

bool Mpeg2encVideoEncoder::encode(const FrameRecord &frame)
{
    // fromRawData wraps the record's buffer without copying it.
    return mEncoder->write(QByteArray::fromRawData(frame.data(), frame.size()));
}

// A stream counts only when the encoder said it succeeded and left a file.
StepResult Mpeg2encVideoEncoder::finish(const StepResult &streamed)
{
    mEncoder->closeWriteChannel();
    const ToolProcess::Result encoder = mEncoder->finish();
    // The link goes once the child has exited, whatever the outcome.
    removeLink();
    if (encoder.stopped)
        return StepResult::stop();
    if (!encoder.started)
        return StepResult::failure(encoder.error);
    if (!encoder.succeeded()) {
        // A streaming failure's own reason is preferred over the generic message, and the
        // encoder's last lines follow it.
        const QString why = streamed.failed() ? streamed.reason : tr("The encoder failed.");
        return StepResult::failure(why + QLatin1Char('\n') + encoder.lastLines(5));
    }
    // Only a stream that otherwise succeeded is checked for an empty file; stopped or failed
    // streams pass through unchanged.
    if (streamed.succeeded() && QFileInfo(mOutputPath).size() == 0)
        return StepResult::failure(tr("The encoder wrote nothing."));
    return streamed;
}

void Mpeg2encVideoEncoder::removeLink()
{
    if (!mLink.isEmpty())
        QFile::remove(mLink);
    mLink.clear();
}
