/*
 * Presents each recorder that libburn finds as a DRDevice and runs disc operations on it. Eject,
 * write, erase and the erase check go through grabDrive, which unmounts the drive's file systems
 * and then holds a LibburnDrive for that one call. freeBlocks and writeSpeeds open a LibburnDrive
 * directly, without unmounting. Writing is handed to LibburnWriter, while erasing is started and
 * polled here. scan keeps one object per device node across calls, so callers see the same device
 * each time.
 */
#include "platform/discrecording/LibburnDevice.h"

#include "platform/discrecording/DRErase.h"
#include "platform/discrecording/JobMonitor.h"
#include "platform/discrecording/Libburn.h"
#include "platform/discrecording/LibburnDrive.h"
#include "platform/discrecording/LibburnWriter.h"
#include "platform/discrecording/RecorderMediaWait.h"
#include "platform/discrecording/RecorderUnmount.h"
#include "platform/discrecording/TrackFeeder.h"

#include <libburn/libburn.h>

using namespace burn;

#include <QCoreApplication>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <functional>

namespace {
constexpr int kPollMilliseconds = 100;
// eraseMedia divides progress.sector by this to get the fraction done, so a sector value of 0x8000
// reads as 0.5.
constexpr int kBlankProgressSteps = 0x10000;

QString tr(const char *text)
{
    return QCoreApplication::translate("LibburnDevice", text);
}
}

LibburnDevice::LibburnDevice(const QString &address, const QString &vendor, const QString &product)
    : mAddress(address)
    , mVendor(vendor)
    , mProduct(product)
{ }

QList<std::shared_ptr<DRDevice>> LibburnDevice::scan()
{
    // These statics live for the process. known is never pruned, so a recorder that disappears and
    // comes back at the same node gets its old object again.
    static std::mutex knownMutex;
    static QHash<QString, std::shared_ptr<DRDevice>> known;
    static QList<std::shared_ptr<DRDevice>> lastList;

    bool ok = false;
    const QList<Libburn::DriveEntry> entries = Libburn::scan(&ok);
    // The libburn scan runs before this lock is taken, so the lock guards only the three statics.
    std::lock_guard<std::mutex> guard(knownMutex);
    // On a failed scan the previous list is returned unchanged, so a recorder busy in another
    // operation stays in callers' lists.
    if (!ok)
        return lastList;
    QList<std::shared_ptr<DRDevice>> devices;
    for (const Libburn::DriveEntry &entry : entries) {
        // The reference creates an empty slot for an unseen address, which is filled below. The
        // vendor and product of an already known address are never updated.
        std::shared_ptr<DRDevice> &device = known[entry.address];
        if (!device)
            device = std::make_shared<LibburnDevice>(entry.address, entry.vendor, entry.product);
        devices.append(device);
    }
    lastList = devices;
    return devices;
}

QString LibburnDevice::displayName() const
{
    // The names are joined with a space and then trimmed, so an empty vendor and a product
    // "DVD-RW" give "DVD-RW" rather than " DVD-RW".
    return QStringList { mVendor, mProduct }.join(QLatin1Char(' ')).trimmed();
}

QVariantMap LibburnDevice::info() const
{
    return { { DRDeviceIORegistryEntryPathKey, mAddress } };
}

// The drive's file systems are unmounted first: the system would otherwise
// keep reading a disc that is being written, erased or ejected.
std::unique_ptr<LibburnDrive> LibburnDevice::grabDrive(QString *error) const
{
    *error = RecorderUnmount::unmountAll(mAddress);
    // A failed unmount returns here, before libburn is touched.
    if (!error->isEmpty())
        return nullptr;
    auto drive = std::make_unique<LibburnDrive>(mAddress);
    // On failure the LibburnDrive is destroyed on return, which releases whatever it took; its
    // error text is copied out first.
    if (drive->drive())
        return drive;
    *error = drive->error();
    return nullptr;
}

QString LibburnDevice::ejectMedia()
{
    QString error;
    // The drive is released, and its disc ejected, when the unique_ptr is destroyed at the end of
    // this statement.
    if (const std::unique_ptr<LibburnDrive> drive = grabDrive(&error))
        drive->setEjectOnRelease(true);
    return error;
}

uint32_t LibburnDevice::freeBlocks()
{
    LibburnDrive drive(mAddress);
    if (!drive.drive())
        return 0;
    const burn_disc_status status = burn_disc_get_status(drive.drive());
    // Only a blank or appendable disc has free space here; a full, empty or unready drive gives 0.
    if (status != BURN_DISC_BLANK && status != BURN_DISC_APPENDABLE)
        return 0;
    // The free space in bytes is divided by kMode1BlockSize, dropping any partial block.
    return uint32_t(burn_disc_available_space(drive.drive(), nullptr) / DRTrack::kMode1BlockSize);
}

DRMSF LibburnDevice::mediaSpaceFree()
{
    const uint32_t blocks = freeBlocks();
    // Zero stays an empty DRMSF. Otherwise the default pregap length is added, so 1000 free blocks
    // become DRMSF(1000 + kDefaultPreGapLength).
    return blocks == 0 ? DRMSF() : DRMSF(blocks + uint32_t(DRTrack::kDefaultPreGapLength));
}

QVariantMap LibburnDevice::mediaInfo()
{
    const uint32_t blocks = freeBlocks();
    // "Blank" here means "has free blocks". An appendable disc with space also reports blank, and
    // a full one reports not blank.
    return { { DRDeviceMediaBlocksFreeKey, quint64(blocks) }, { DRDeviceMediaIsBlankKey, blocks > 0 } };
}

QList<int> LibburnDevice::writeSpeeds()
{
    LibburnDrive drive(mAddress);
    QList<int> speeds;
    burn_speed_descriptor *list = nullptr;
    if (!drive.drive() || burn_drive_get_speedlist(drive.drive(), &list) <= 0)
        return speeds;
    for (const burn_speed_descriptor *item = list; item; item = item->next) {
        // Zero and repeated speeds are skipped, then the list is sorted fastest first: 7056, 1411,
        // 7056 becomes 7056, 1411.
        if (item->write_speed > 0 && !speeds.contains(item->write_speed))
            speeds.append(item->write_speed);
    }
    burn_drive_free_speedlist(&list);
    std::sort(speeds.begin(), speeds.end(), std::greater<int>());
    return speeds;
}

QString LibburnDevice::refusalForBurn(const DRBurn &burn, const QList<TrackFeeder *> &tracks) const
{
    for (const TrackFeeder *track : tracks) {
        // The first track that fails decides the message, and only Mode 1 data tracks pass. The
        // burn argument is not consulted.
        if (track->format() == DRTrack::Format::Mode2Raw) {
            return tr("The recorder %1 cannot write Video CD tracks (raw Mode 2 sectors) through libburn. "
                      "Choose cdrdao as the burning engine in the preferences, or write a disc image file.")
                .arg(displayName());
        }
        if (track->format() != DRTrack::Format::Mode1Data)
            return tr("Track %1 has a format that the recorder %2 cannot write.")
                .arg(track->number())
                .arg(displayName());
    }
    return {};
}

JobResult LibburnDevice::writeTracks(const DRBurn &burn, const QList<TrackFeeder *> &tracks, JobMonitor &monitor)
{
    QString error;
    const std::unique_ptr<LibburnDrive> drive = grabDrive(&error);
    if (!drive)
        return JobResult::failure(error);
    // The writer holds only the raw handle. The LibburnDrive outlives it and releases the drive
    // after the eject choice below is set.
    const JobResult result = LibburnWriter(drive->drive(), displayName()).write(burn, tracks, monitor);
    // The disc is ejected only after a successful write whose options ask for ejection.
    drive->setEjectOnRelease(result.succeeded() && LibburnWriter::optionsFor(burn).eject);
    return result;
}

QString LibburnDevice::refusalForErase()
{
    QString error;
    const std::unique_ptr<LibburnDrive> drive = grabDrive(&error);
    // The drive is grabbed, and so unmounted, just to ask; it is released again when this returns.
    return drive ? refusalToErase(drive->drive()) : error;
}

QString LibburnDevice::refusalToErase(burn_drive *drive) const
{
    // status is set by the wait's lambda on each poll, so the checks below see the last status
    // read. Passing no monitor means only the limit can end the wait.
    burn_disc_status status = BURN_DISC_UNREADY;
    // Erasing offers no Stop: the limit alone ends the wait.
    if (std::optional<JobResult> ended
        = RecorderMediaWait(displayName())
              .forDisc([&] { return (status = burn_disc_get_status(drive)) != BURN_DISC_UNREADY; }, nullptr))
        return ended->reason;
    if (status == BURN_DISC_EMPTY)
        return tr("There is no disc in the recorder %1.").arg(displayName());
    if (status == BURN_DISC_BLANK)
        return tr("The disc in the recorder %1 is blank already: there is nothing to erase.").arg(displayName());
    // The disc is tested for erasability only after no disc and blank discs are ruled out, so each
    // of those cases gets its own message.
    if (!burn_disc_erasable(drive))
        return tr("The disc in the recorder %1 cannot be erased: it is not a rewritable disc.").arg(displayName());
    return {};
}

JobResult LibburnDevice::eraseMedia(const DRErase &erase, JobMonitor &monitor)
{
    QString error;
    const std::unique_ptr<LibburnDrive> drive = grabDrive(&error);
    if (!drive)
        return JobResult::failure(error);
    burn_drive *handle = drive->drive();
    const QString refusal = refusalToErase(handle);
    if (!refusal.isEmpty())
        return JobResult::failure(refusal);

    monitor.setStatus(tr("Erasing the disc."));
    // 1 asks libburn for a fast blank, 0 for a full one.
    burn_disc_erase(handle, erase.isQuick() ? 1 : 0);
    // Blanking cannot be interrupted once the drive has it: Stop is not offered.
    burn_progress progress = {};
    // Sleeping once before the first poll keeps the loop from reading the idle state the drive had
    // before burn_disc_erase was called.
    QThread::msleep(kPollMilliseconds);
    while (burn_drive_get_status(handle, &progress) != BURN_DRIVE_IDLE) {
        monitor.setFractionDone(double(progress.sector) / kBlankProgressSteps);
        QThread::msleep(kPollMilliseconds);
    }
    // When blanking fails, the most severe message libburn queued, if any, is appended to the
    // failure text.
    if (!burn_drive_wrote_well(handle)) {
        const QString reason = Libburn::takeErrorMessage();
        return JobResult::failure(
            tr("Erasing the disc failed.") + (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason));
    }
    monitor.setFractionDone(1.0);
    return JobResult::success(tr("The disc is erased."));
}
