/*
 * Builds a libburn disc of one session from TrackFeeder objects and writes it through a grabbed
 * drive. write first waits until the disc is readable and writable. makeDisc then wraps each
 * feeder in a custom burn_source behind a fifo, the write options are set and prechecked, and
 * waitForWrite polls until the drive is idle. Sources record a producer failure into
 * mProducerError through a pointer into the writer, so the writer must outlive the write;
 * waitForWrite reads that field after libburn finishes.
 */
#include "platform/discrecording/LibburnWriter.h"

#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/JobMonitor.h"
#include "platform/discrecording/Libburn.h"
#include "platform/discrecording/RecorderMediaWait.h"
#include "platform/discrecording/TrackFeeder.h"

#include <libburn/libburn.h>

using namespace burn;

#include <QCoreApplication>
#include <QThread>

#include <cstring>

namespace {
constexpr int kPollMilliseconds = 100;
constexpr int kFifoChunkBytes = 2048;
constexpr int kFifoChunks = 2048; // 4 MB between the producers and the drive

QString tr(const char *text)
{
    return QCoreApplication::translate("LibburnWriter", text);
}

// A libburn data source that reads one track's data from its producer.
struct FeederSource
{
    // address is the next byte offset within the track's data part and is advanced after each
    // successful read.
    TrackFeeder *feeder;
    QString *error;
    uint64_t address = 0;
};

// Reads at most size bytes, clipped to what is left of the data part: with 10000 bytes in all,
// address 8192 and size 4096 it produces 1808. Returns 0 at the end and -1 when the producer
// fails, leaving the message in *error.
int readFeeder(burn_source *source, unsigned char *buffer, int size)
{
    auto *state = static_cast<FeederSource *>(source->data);
    const uint64_t end = state->feeder->partBytes(TrackFeeder::Part::Data);
    const uint32_t length = uint32_t(qMin<uint64_t>(uint64_t(size), end - state->address));
    if (length == 0)
        return 0;
    if (!state->feeder->produce(
            TrackFeeder::Part::Data, reinterpret_cast<char *>(buffer), length, state->address, state->error))
        return -1;
    state->address += length;
    return int(length);
}

off_t feederSize(burn_source *source)
{
    return off_t(static_cast<FeederSource *>(source->data)->feeder->partBytes(TrackFeeder::Part::Data));
}

// Returns 1 and changes nothing, since the size is always taken from the feeder.
int keepSize(burn_source *, off_t)
{
    return 1;
}

// libburn calls this when the source's last reference goes. It deletes only the FeederSource, not
// the feeder or the error string.
void freeFeederSource(burn_source *source)
{
    delete static_cast<FeederSource *>(source->data);
}

burn_source *newFeederSource(TrackFeeder *feeder, QString *error)
{
    // calloc zeroes every member not set below.
    auto *source = static_cast<burn_source *>(calloc(1, sizeof(burn_source)));
    source->refcount = 1;
    source->get_size = feederSize;
    source->set_size = keepSize;
    source->free_data = freeFeederSource;
    source->data = new FeederSource { feeder, error };
    source->version = 1;
    source->read_xt = readFeeder;
    return source;
}
}

// A negative requested speed is clamped to 0, meaning the fastest, so -1 becomes 0.
LibburnWriter::Options LibburnWriter::optionsFor(const DRBurn &burn)
{
    // A test burn leaves the disc as blank as it was: nothing to keep open.
    return { qMax(0, burn.requestedSpeed()), burn.isTest(), burn.appendable() && !burn.isTest(),
        burn.ejectsRightAfterWriting() };
}

LibburnWriter::LibburnWriter(burn_drive *drive, const QString &recorderName)
    : mDrive(drive)
    , mRecorderName(recorderName)
{ }

JobResult LibburnWriter::write(const DRBurn &burn, const QList<TrackFeeder *> &tracks, JobMonitor &monitor)
{
    if (const std::optional<JobResult> refusal = refusalForMedia(monitor))
        return *refusal;

    const Options chosen = optionsFor(burn);
    // The disc is built before write options are set, because the automatic write type is chosen
    // from the disc's layout.
    burn_disc *disc = makeDisc(tracks);
    burn_drive_set_speed(mDrive, 0, chosen.writeSpeed);
    burn_write_opts *options = burn_write_opts_new(mDrive);
    // Power calibration is skipped, and underrun protection is on so the drive can wait out a slow
    // fifo.
    burn_write_opts_set_perform_opc(options, 0);
    burn_write_opts_set_underrun_proof(options, 1);
    burn_write_opts_set_multi(options, chosen.multiSession ? 1 : 0);
    burn_write_opts_set_simulate(options, chosen.simulate ? 1 : 0);
    char reasons[BURN_REASONS_LEN] = {};
    // Session-at-once is forced only for that strategy. Otherwise libburn picks a type from the
    // disc and fills reasons when it cannot.
    const bool sessionAtOnce = burn.properties().value(DRBurnStrategyKey) == DRBurnStrategyCDSAO;
    const bool typeChosen = sessionAtOnce
        ? burn_write_opts_set_write_type(options, BURN_WRITE_SAO, BURN_BLOCK_SAO) > 0
        : burn_write_opts_auto_write_type(options, disc, reasons, 0) != BURN_WRITE_NONE;
    JobResult result;
    // reasons is filled by the automatic choice or by the precheck. After a failed explicit SAO
    // choice it can stay empty.
    if (!typeChosen || burn_precheck_write(options, disc, reasons, 1) <= 0) {
        result = JobResult::failure(tr("The disc in the recorder %1 cannot be written this way: %2")
                                        .arg(mRecorderName, QString::fromLocal8Bit(reasons)));
    } else {
        monitor.setStatus(chosen.simulate ? tr("Testing the burn; nothing is written.") : tr("Writing the disc."));
        burn_disc_write(options, disc);
        result = waitForWrite(monitor, chosen.simulate);
    }
    // Options and disc are freed on both paths. After a write this happens only once waitForWrite
    // has seen the drive idle.
    burn_write_opts_free(options);
    burn_disc_free(disc);
    return result;
}

std::optional<JobResult> LibburnWriter::refusalForMedia(const JobMonitor &monitor) const
{
    burn_disc_status status = BURN_DISC_UNREADY;
    // With the monitor passed, Stop ends the wait as a stopped job.
    if (std::optional<JobResult> ended
        = RecorderMediaWait(mRecorderName)
              .forDisc([&] { return (status = burn_disc_get_status(mDrive)) != BURN_DISC_UNREADY; }, &monitor))
        return ended;
    if (status == BURN_DISC_EMPTY)
        return JobResult::failure(tr("There is no disc in the recorder %1.").arg(mRecorderName));
    // Anything other than a blank or appendable disc, such as a full one, is refused.
    if (status != BURN_DISC_BLANK && status != BURN_DISC_APPENDABLE)
        return JobResult::failure(
            tr("The disc in the recorder %1 cannot be written: it is full or not a recordable disc.")
                .arg(mRecorderName));
    return std::nullopt;
}

burn_disc *LibburnWriter::makeDisc(const QList<TrackFeeder *> &tracks)
{
    burn_disc *disc = burn_disc_create();
    burn_session *session = burn_session_create();
    burn_disc_add_session(disc, session, BURN_POS_END);
    for (TrackFeeder *feeder : tracks) {
        burn_track *track = burn_track_create();
        // Every track is defined as Mode 1 data, whatever the feeder's own format.
        burn_track_define_data(track, 0, 0, 1, BURN_MODE1);
        burn_source *source = newFeederSource(feeder, &mProducerError);
        // The fifo sits between libburn and the feeder source, buffering kFifoChunks chunks of
        // kFifoChunkBytes each.
        burn_source *fifo = burn_fifo_source_new(source, kFifoChunkBytes, kFifoChunks, 0);
        burn_track_set_source(track, fifo);
        burn_session_add_track(session, track, BURN_POS_END);
        // The session holds its own references now.
        burn_source_free(fifo);
        // These frees drop only this function's references; the session and track keep their own
        // until burn_disc_free.
        burn_source_free(source);
        burn_track_free(track);
    }
    burn_session_free(session);
    return disc;
}

JobResult LibburnWriter::waitForWrite(JobMonitor &monitor, bool simulate)
{
    // Waiting out the spawning state keeps the loop below from taking the drive's earlier idle
    // state as the end of the write.
    while (burn_drive_get_status(mDrive, nullptr) == BURN_DRIVE_SPAWNING)
        QThread::msleep(kPollMilliseconds);
    bool cancelled = false;
    burn_progress progress = {};
    while (burn_drive_get_status(mDrive, &progress) != BURN_DRIVE_IDLE) {
        // sectors can be zero early on, and the guard avoids dividing by it.
        if (progress.sectors > 0)
            monitor.setFractionDone(double(progress.sector) / progress.sectors);
        // Cancel is sent only once, and the loop keeps polling until libburn reports the drive
        // idle.
        if (monitor.stopRequested() && !cancelled) {
            burn_drive_cancel(mDrive);
            cancelled = true;
        }
        QThread::msleep(kPollMilliseconds);
    }
    // A stop outranks a producer error, which outranks libburn's own verdict.
    if (cancelled)
        return JobResult::stop(tr("The burn was stopped; the disc is probably unusable."));
    if (!mProducerError.isEmpty())
        return JobResult::failure(mProducerError);
    if (!burn_drive_wrote_well(mDrive))
        return JobResult::failure(
            withLibburnReason(tr("Writing the disc in the recorder %1 failed.").arg(mRecorderName)));
    monitor.setFractionDone(1.0);
    if (simulate)
        return JobResult::success(tr("The test burn went well; nothing was written to the disc."));
    return JobResult::success(tr("The disc is written."));
}

QString LibburnWriter::withLibburnReason(const QString &message) const
{
    const QString reason = Libburn::takeErrorMessage();
    return reason.isEmpty() ? message : message + QLatin1Char(' ') + reason;
}
