/*
 * Implements the image-file recorder. It checks a burn's file name, each track's format and the
 * total size against an 80-minute disc, then hands the writing to DiscImageWriter. Every erase is
 * turned away.
 */
#include "platform/discrecording/DiscImageDevice.h"

#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DiscImageWriter.h"
#include "platform/discrecording/TrackFeeder.h"

#include <QCoreApplication>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("DiscImageDevice", text);
}

uint64_t blocksOnDisc(const QList<TrackFeeder *> &tracks)
{
    uint64_t blocks = 0;
    for (const TrackFeeder *track : tracks)
        blocks += track->preGapBlocks() + track->dataBlocks();
    return blocks;
}
}

QString DiscImageDevice::displayName() const
{
    return tr("Disc Image File");
}

QString DiscImageDevice::refusalForBurn(const DRBurn &burn, const QList<TrackFeeder *> &tracks) const
{
    if (burn.imageFile().isEmpty())
        return tr("No file was chosen for the disc image.");
    // The name is written between double quotes on the cue sheet's FILE line.
    if (burn.imageFile().contains(QLatin1Char('"')))
        return tr("The name of a disc image file cannot hold a double quote.");
    for (const TrackFeeder *track : tracks) {
        if (track->format() == DRTrack::Format::Unsupported)
            return tr("Track %1 has a format that cannot be written to a disc image.").arg(track->number());
    }
    // Clamped so that a huge layout cannot wrap around to a small frame count. 80 minutes is
    // 360000 frames, and exactly that many is still accepted.
    const DRMSF needed(uint32_t(qMin<uint64_t>(blocksOnDisc(tracks), UINT32_MAX)));
    if (needed.totalFrames() > DRMSF(kDiscMinutes, 0, 0).totalFrames())
        return tr("The disc needs %1 (minutes:seconds:frames), more than the %2 minutes a disc holds.")
            .arg(needed.description())
            .arg(kDiscMinutes);
    return {};
}

JobResult DiscImageDevice::writeTracks(const DRBurn &burn, const QList<TrackFeeder *> &tracks, JobMonitor &monitor)
{
    return DiscImageWriter(burn.imageFile(), tracks, monitor).write();
}

QString DiscImageDevice::refusalForErase()
{
    return tr("The Disc Image File recorder holds no disc: there is nothing to erase.");
}

JobResult DiscImageDevice::eraseMedia(const DRErase &, JobMonitor &)
{
    // Never erases; it fails with the refusal's own words.
    return JobResult::failure(refusalForErase());
}
