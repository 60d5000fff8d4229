/*
 * Builds the list of recorders that callers choose from. Each call runs a fresh libburn scan, then
 * adds the recorders registered through addRecorder, then the single image-file recorder. The
 * registered recorders are kept in a list guarded by a mutex.
 */
#include "platform/discrecording/DRDevice.h"

#include "platform/discrecording/DRTrack.h"
#include "platform/discrecording/DiscImageDevice.h"
#include "platform/discrecording/LibburnDevice.h"

#include <mutex>

DRDevice::~DRDevice() = default;

namespace {
std::mutex addedMutex;
// Kept in the order they were added. A recorder added twice is listed twice, and one
// removeRecorder call drops both entries, since removeAll matches by the object pointed to.
QList<std::shared_ptr<DRDevice>> added;
}

QList<std::shared_ptr<DRDevice>> DRDevice::devices()
{
    QList<std::shared_ptr<DRDevice>> all = LibburnDevice::scan();
    {
        std::lock_guard<std::mutex> guard(addedMutex);
        all.append(added);
    }
    all.append(discImageFileDevice());
    return all;
}

void DRDevice::addRecorder(std::shared_ptr<DRDevice> recorder)
{
    std::lock_guard<std::mutex> guard(addedMutex);
    added.append(std::move(recorder));
}

void DRDevice::removeRecorder(const std::shared_ptr<DRDevice> &recorder)
{
    std::lock_guard<std::mutex> guard(addedMutex);
    added.removeAll(recorder);
}

std::shared_ptr<DRDevice> DRDevice::discImageFileDevice()
{
    // Created once, on first use, in a thread-safe way, so every call returns the same object.
    static const std::shared_ptr<DRDevice> device = std::make_shared<DiscImageDevice>();
    return device;
}

QVariantMap DRDevice::mediaInfo()
{
    const DRMSF space = mediaSpaceFree();
    const uint32_t leadIn = uint32_t(DRTrack::kDefaultPreGapLength);
    // The lead-in gap cannot be written. An empty 80:00:00 disc gives 360000 − 150 = 359850 free
    // blocks, and anything under 150 frames gives 0, so the disc reads as not blank.
    const uint32_t blocks = space.totalFrames() > leadIn ? space.totalFrames() - leadIn : 0;
    return { { DRDeviceMediaBlocksFreeKey, quint64(blocks) }, { DRDeviceMediaIsBlankKey, blocks > 0 } };
}
