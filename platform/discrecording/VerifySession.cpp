/*
 * Runs a verification as a DiscJob: work() compares the disc, then ejects it if the burn asked for
 * that. The comparison opens the source with DiscReader, then measures and prepares every
 * TrackFeeder, then checks the disc's track table against the feeders. It then walks each track in
 * reads of up to kBlocksPerRead sectors, tallying matching, different, unreadable and missing
 * sectors in one DiscComparison. The buffers mReference and mRead are reused across tracks and
 * resized for each track, while mSectorsToCompare, summed during preparation, and mSectorsCompared
 * drive the fraction done.
 */
#include "platform/discrecording/VerifySession.h"

#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DiscComparison.h"
#include "platform/discrecording/DiscImageWriter.h"
#include "platform/discrecording/DiscReader.h"
#include "platform/discrecording/TrackFeeder.h"

#include <cstring>

VerifySession::VerifySession(const QString &source, const DRLayout &layout, QObject *parent)
    : DiscJob(parent)
    , mSource(source)
{
    // Feeders are numbered from 1 in layout order: the vector's size before each push is 0, 1, 2…,
    // so the numbers become 1, 2, 3….
    for (const std::shared_ptr<DRTrack> &track : layout)
        mFeeders.push_back(std::make_unique<TrackFeeder>(track, int(mFeeders.size()) + 1));
}

VerifySession::~VerifySession() = default;

std::unique_ptr<VerifySession> VerifySession::after(const DRBurn &burn, const DRLayout &layout)
{
    auto session = std::make_unique<VerifySession>(sourceAfter(burn, layout), layout);
    // Only a burn that was to eject leaves the eject to this session; otherwise mRecorderToEject
    // stays null and ejectedAfter() passes results through unchanged.
    if (burn.ejectsWhenDone())
        session->mRecorderToEject = burn.device();
    return session;
}

QString VerifySession::sourceAfter(const DRBurn &burn, const DRLayout &layout)
{
    // A physical recorder is read back through its device node; sourceOf() ignores the empty image
    // file for it.
    if (!burn.device()->writesImageFile())
        return sourceOf(*burn.device(), QString());
    // A single Mode 1 data track is read straight from the image file; any other layout, several
    // tracks or another format, is read through the cue sheet path derived from it.
    const bool plainDataImage = layout.size() == 1 && layout.first()->format() == DRTrack::Format::Mode1Data;
    return plainDataImage ? burn.imageFile() : DiscImageWriter::cuePathFor(burn.imageFile());
}

QString VerifySession::sourceOf(const DRDevice &recorder, const QString &imageFile)
{
    return recorder.writesImageFile() ? imageFile : recorder.info().value(DRDeviceIORegistryEntryPathKey).toString();
}

JobResult VerifySession::runWithEvents()
{
    runUntilFinished([this] { start(); });
    return result();
}

JobResult VerifySession::work()
{
    // The eject follows the comparison whatever its outcome, a stop or a failure included.
    return ejectedAfter(compareDisc());
}

// The eject the burn left to this session, whatever the comparison found;
// a failure to eject is told beside its answer.
JobResult VerifySession::ejectedAfter(const JobResult &result)
{
    if (!mRecorderToEject)
        return result;
    // An empty string from ejectMedia() means the eject worked and the result goes back untouched.
    const QString failure = mRecorderToEject->ejectMedia();
    if (failure.isEmpty())
        return result;
    JobResult told = result;
    // The eject failure is appended on its own line; the result's kind, success, failure or stop,
    // is kept.
    told.reason += QLatin1Char('\n') + tr("The disc could not be ejected: %1").arg(failure);
    return told;
}

JobResult VerifySession::compareDisc()
{
    if (mFeeders.empty())
        return JobResult::failure(tr("There is nothing to verify."));
    setStatus(tr("Reading the disc's table of contents."));
    QString error;
    const std::unique_ptr<DiscReader> disc = DiscReader::open(mSource, &error);
    if (!disc)
        return JobResult::failure(error);
    // Tracks are prepared before the table check because whyAnotherDisc() uses each feeder's
    // measured dataBlocks and preGapBlocks; a preparation error skips the check and every track.
    error = prepareTracks();
    if (error.isEmpty())
        error = whyAnotherDisc(*disc);
    DiscComparison comparison;
    // The loop ends at the first error or stop request; later tracks are not compared.
    for (size_t index = 0; index < mFeeders.size() && error.isEmpty() && !stopRequested(); ++index)
        compareTrack(*disc, index, comparison, &error);
    // Cleanup runs whatever happened once preparation was tried, including a failure partway
    // through it.
    cleanupTracks();
    // A stop outranks an error met before it, so a stopped run is reported as stopped.
    if (stopRequested())
        return JobResult::stop(tr("The verification was stopped."));
    if (!error.isEmpty())
        return JobResult::failure(error);
    setFractionDone(1.0);
    // With every track compared, the comparison's own verdict picks success or failure and its
    // text is the reason either way.
    return comparison.verified() ? JobResult::success(comparison.text()) : JobResult::failure(comparison.text());
}

QString VerifySession::prepareTracks()
{
    QString error;
    for (const std::unique_ptr<TrackFeeder> &feeder : mFeeders) {
        // measure() must come first: it fixes dataBlocks(), which the total below and the span
        // checks use. Preparation gets no burn and empty media, since this session reads rather
        // than writes.
        if (!feeder->measure(&error) || !feeder->prepare(nullptr, {}, &error))
            return error;
        // The total counts data blocks only, the most compareTrack() will read; pregaps are never
        // compared.
        mSectorsToCompare += feeder->dataBlocks();
    }
    return {};
}

void VerifySession::cleanupTracks()
{
    for (const std::unique_ptr<TrackFeeder> &feeder : mFeeders)
        feeder->cleanup();
}

// A track's span on the disc reaches to the next track's start, so it holds
// that track's pregap. The last track may be longer on the disc (a drive's
// run-out blocks); shorter, its end is missing, which the comparison tells.
QString VerifySession::whyAnotherDisc(const DiscReader &disc) const
{
    const QList<DiscReader::Track> &tracks = disc.tracks();
    // A different track count is told before any sector is read.
    if (size_t(tracks.size()) != mFeeders.size())
        return tr("The disc holds %1 tracks, the image %2: it is another disc, or its writing did not finish.")
            .arg(tracks.size())
            .arg(mFeeders.size());
    for (size_t index = 0; index < mFeeders.size(); ++index) {
        const DiscReader::Track &track = tracks.at(qsizetype(index));
        const int number = mFeeders[index]->number();
        if (track.format != mFeeders[index]->format())
            return tr("Track %1 of the disc is not of the image's kind (a Video CD's or a data disc's): it is "
                      "another disc.")
                .arg(number);
        if (index + 1 < mFeeders.size() && track.span != expectedSpan(index))
            return tr("Track %1 of the disc holds %2 sectors, the image's %3: it is another disc.")
                .arg(number)
                .arg(DiscComparison::number(track.span), DiscComparison::number(expectedSpan(index)));
    }
    return {};
}

uint64_t VerifySession::expectedSpan(size_t index) const
{
    // Example: a track of 1000 data blocks followed by a track with a 150-block pregap expects a
    // span of 1150; the last track has no next pregap, so its expected span is its data blocks
    // alone.
    const uint64_t nextPreGap = index + 1 < mFeeders.size() ? mFeeders[index + 1]->preGapBlocks() : 0;
    return mFeeders[index]->dataBlocks() + nextPreGap;
}

bool VerifySession::compareTrack(DiscReader &disc, size_t index, DiscComparison &comparison, QString *error)
{
    TrackFeeder &track = *mFeeders[index];
    const DiscReader::Track &onDisc = disc.tracks().at(qsizetype(index));
    setStatus(tr("Verifying track %1 of %2.").arg(track.number()).arg(mFeeders.size()));
    const uint64_t sectors = track.dataBlocks();
    // Example: 1000 data blocks on a disc span of 990 reads 990 sectors and reports the last 10 as
    // missing from start + 990; a span longer than 1000 still reads only 1000.
    const uint64_t readable = std::min<uint64_t>(sectors, onDisc.span);
    // Each buffer holds one read: the reference in the image's block size, the read in the size
    // DiscReader returns for the format, which sectorMatches() reconciles.
    mReference.resize(size_t(kBlocksPerRead) * track.blockSize());
    mRead.resize(size_t(kBlocksPerRead) * DiscReader::bytesPerSector(track.format()));
    // A stop leaves the loop and returns true; compareDisc() then reports the stop itself.
    for (uint64_t done = 0; done < readable && !stopRequested();) {
        // Example: 1000 sectors take 15 reads of 64, then a last read of 40.
        const uint32_t count = uint32_t(std::min<uint64_t>(kBlocksPerRead, readable - done));
        // The reference is asked for at a byte offset within the Data part; a producer failure
        // ends the whole verification with the producer's reason.
        if (!track.produce(
                TrackFeeder::Part::Data, mReference.data(), count * track.blockSize(), done * track.blockSize(), error))
            return false;
        compareSectors(disc, track, uint32_t(onDisc.start + done), count, comparison);
        done += count;
        reportProgress(count);
    }
    if (readable < sectors)
        comparison.addMissing(uint32_t(onDisc.start + readable), sectors - readable);
    return true;
}

// One read for the whole block; when it fails, one a sector, so that only
// the sectors that really cannot be read are told so.
void VerifySession::compareSectors(
    DiscReader &disc, TrackFeeder &track, uint32_t address, uint32_t count, DiscComparison &comparison)
{
    const uint32_t readBytes = DiscReader::bytesPerSector(track.format());
    // The first read fills the whole buffer; when it fails, each sector is read again into its own
    // slot of that same buffer.
    const bool wholeBlockRead = disc.read(track.format(), address, count, mRead.data());
    for (uint32_t i = 0; i < count; ++i) {
        char *read = mRead.data() + size_t(i) * readBytes;
        if (!wholeBlockRead && !disc.read(track.format(), address + i, 1, read))
            comparison.addUnreadable(address + i, track.number());
        else if (sectorMatches(track, mReference.data() + size_t(i) * track.blockSize(), read))
            comparison.addMatching(1);
        else
            comparison.addDifferent(address + i, track.number());
    }
}

// A Mode 2 read returns a sector without its sync and header: the rest,
// subheader to error correction, must be the image's byte for byte.
bool VerifySession::sectorMatches(const TrackFeeder &track, const char *reference, const char *read) const
{
    // Other formats compare from the reference's first byte.
    const uint32_t skipped = track.format() == DRTrack::Format::Mode2Raw ? DiscReader::kRawHeaderBytes : 0;
    return std::memcmp(reference + skipped, read, DiscReader::bytesPerSector(track.format())) == 0;
}

void VerifySession::reportProgress(uint64_t count)
{
    mSectorsCompared += count;
    // The floor of 1 keeps an empty total from dividing by zero.
    setFractionDone(double(mSectorsCompared) / double(std::max<uint64_t>(mSectorsToCompare, 1)));
}
