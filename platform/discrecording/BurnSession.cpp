/*
 * Runs one disc burn as a DiscJob. The constructor turns each track of the layout into a
 * TrackFeeder numbered from 1. work checks the recorder and that there is at least one track,
 * measures every track, asks the device whether it refuses the burn, prepares every track, then
 * lets the device write them. Each step returns an error text, empty on success, and the first
 * non-empty one ends the chain before anything is written.
 */
#include "platform/discrecording/BurnSession.h"

#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/TrackFeeder.h"

BurnSession::BurnSession(std::shared_ptr<DRBurn> burn, const DRLayout& layout, QObject* parent)
    : DiscJob(parent)
    , mBurnObject(std::move(burn))
    , mBurn(*mBurnObject)
{
    for (const std::shared_ptr<DRTrack>& track : layout)
        mFeeders.push_back(std::make_unique<TrackFeeder>(track, int(mFeeders.size()) + 1));
}

BurnSession::~BurnSession() = default;

QList<TrackFeeder*> BurnSession::feeders() const
{
    QList<TrackFeeder*> list;
    for (const std::unique_ptr<TrackFeeder>& feeder : mFeeders)
        list.append(feeder.get());
    return list;
}

JobResult BurnSession::work()
{
    DRDevice* device = mBurn.device().get();
    if (!device)
        return JobResult::failure(tr("No recorder was chosen."));
    if (mFeeders.empty())
        return JobResult::failure(tr("There is nothing to burn."));

    setStatus(tr("Preparing the burn."));
    QString refusal = measureTracks();
    if (refusal.isEmpty())
        refusal = device->refusalForBurn(mBurn, feeders());
    if (refusal.isEmpty())
        refusal = prepareTracks();
    if (!refusal.isEmpty()) {
        cleanupTracks();
        // A refusal that comes while the stop flag is set is reported as a stop rather than a
        // failure.
        return stopRequested() ? JobResult::stop(refusal) : JobResult::failure(refusal);
    }

    const JobResult result = device->writeTracks(mBurn, feeders(), *this);
    cleanupTracks();
    return result;
}

QString BurnSession::measureTracks()
{
    QString error;
    for (const std::unique_ptr<TrackFeeder>& feeder : mFeeders) {
        if (!feeder->measure(&error))
            return error;
    }
    return {};
}

QString BurnSession::prepareTracks()
{
    // The media information is read once and handed to every feeder; work has already checked that
    // the device is not null.
    const QVariantMap media = mBurn.device()->mediaInfo();
    QString error;
    for (const std::unique_ptr<TrackFeeder>& feeder : mFeeders) {
        // Checked between tracks, so a stop takes effect before the next track is prepared.
        if (stopRequested())
            return tr("The burn was stopped.");
        if (!feeder->prepare(mBurnObject.get(), media, &error))
            return error;
    }
    return {};
}

void BurnSession::cleanupTracks()
{
    for (const std::unique_ptr<TrackFeeder>& feeder : mFeeders)
        feeder->cleanup();
}
