/*
 * Produces a still preview by running the video conversion's preparation and asking its output for
 * one frame. That frame's YUV planes are then turned into an RGB image with libswscale. make tells
 * apart a stop (null image, error untouched), a failure with a message, and success.
 */
#include "movtoy4m/DiscPicture.h"

#include "movtoy4m/FrameRecord.h"
#include "movtoy4m/VideoConversion.h"
#include "movtoy4m/VideoOutput.h"
#include "platform/movie/FfmpegPointers.h"
#include "platform/movie/Movie.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DiscPicture", text);
}

} // namespace

QImage DiscPicture::make(const QString &moviePath, const VideoSettings &settings, double seconds, QString *error,
    const std::atomic_bool *stop)
{
    VideoConversion::Hooks hooks;
    hooks.stop = stop;
    VideoConversion::PreparedOutput prepared;
    const StepResult ready = VideoConversion::prepare(moviePath, settings, hooks, prepared);
    // A stop leaves error unset, so callers can tell cancellation from failure.
    if (ready.stopped())
        return {};
    if (ready.outcome == StepResult::Outcome::NoPicture) {
        *error = tr("%1 has no picture.").arg(moviePath);
        return {};
    }
    if (!ready.succeeded()) {
        *error = ready.reason;
        return {};
    }
    VideoOutput &output = *prepared.output;
    // frameAt turns seconds into the output's frame; only Drawn counts as success.
    const VideoOutput::FrameResult drawn = output.drawStill(output.frameAt(seconds));
    if (drawn != VideoOutput::FrameResult::Drawn) {
        // The movie's own read error is preferred; the generic message is used only when the movie
        // gives none.
        const QString readError = prepared.movie->readError();
        *error = readError.isEmpty() ? tr("No picture of %1 could be drawn at %2 s.").arg(moviePath).arg(seconds)
                                     : readError;
        return {};
    }
    // The size comes from the prepared format, which has to match the record's planes.
    return fromRecord(output.frameRecord(), prepared.format.width, prepared.format.height);
}

QImage DiscPicture::fromRecord(const FrameRecord &record, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A null image means the allocation failed, for example at a zero size.
    if (image.isNull())
        return {};
    // Full chroma interpolation and accurate rounding: the still should not
    // look blockier than a player's picture.
    const SwsContextPtr scaler(sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_BGRA,
        SWS_BICUBIC | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    if (!scaler)
        return {};
    // Both sides use BT.601 coefficients. The source range is 0 (video range 16-235) and the
    // destination range is 1 (full range). Brightness is 0, and contrast and saturation are at
    // unity (1 << 16).
    sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(SWS_CS_ITU601), 0, sws_getCoefficients(SWS_CS_ITU601), 1,
        0, 1 << 16, 1 << 16);
    const uint8_t *planes[] = { record.yPlane(), record.cbPlane(), record.crPlane() };
    // Rows are taken as tightly packed: the luma stride equals the width and each chroma stride is
    // half of it, such as 480 and 240.
    const int strides[] = { width, width / 2, width / 2 };
    uint8_t *target[] = { image.bits() };
    const int targetStrides[] = { int(image.bytesPerLine()) };
    sws_scale(scaler.get(), planes, strides, 0, height, target, targetStrides);
    return image;
}
