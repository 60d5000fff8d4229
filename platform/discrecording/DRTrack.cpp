/*
 * Reads a track's burn settings from its property map, filling in data-track defaults for missing
 * values. It also builds ready-made Mode 1 tracks whose bytes come from a folder-tree producer.
 */
#include "platform/discrecording/DRTrack.h"

#include "platform/discrecording/DRTrackProducer.h"
#include "platform/discrecording/FolderTrackProducer.h"

DRTrack::DRTrack(std::shared_ptr<DRTrackProducer> producer)
    : mProducer(std::move(producer))
{ }

DRTrack::~DRTrack() = default;

DRTrack::Format DRTrack::format() const
{
    const int sessionFormat = mProperties.value(DRSessionFormatKey, kMode1SessionFormat).toInt();
    // Only these two pairings are recognised; a 2352-byte block with session format 0, for
    // example, is Unsupported.
    if (blockSize() == kMode1BlockSize && sessionFormat == kMode1SessionFormat)
        return Format::Mode1Data;
    if (blockSize() == kRawBlockSize && sessionFormat == kXASessionFormat)
        return Format::Mode2Raw;
    return Format::Unsupported;
}

uint32_t DRTrack::blockSize() const
{
    return mProperties.value(DRBlockSizeKey, kMode1BlockSize).toUInt();
}

uint64_t DRTrack::preGapLength() const
{
    return mProperties.value(DRPreGapLengthKey, quint64(kDefaultPreGapLength)).toULongLong();
}

bool DRTrack::copyPermitted() const
{
    // Only an exact match with DRSCMSCopyrightFree permits copying; a missing key compares
    // unequal.
    return mProperties.value(DRSerialCopyManagementStateKey) == DRSCMSCopyrightFree;
}

uint64_t DRTrack::length() const
{
    // A missing key yields 0, so check hasLength first.
    return mProperties.value(DRTrackLengthKey).toULongLong();
}

std::shared_ptr<DRTrack> DRTrack::trackForRootFolder(std::shared_ptr<DRFolder> root, const QDateTime &madeAt)
{
    auto track = std::make_shared<DRTrack>(std::make_shared<FolderTrackProducer>(std::move(root), madeAt));
    // No length is set here, so the burn asks the producer for an estimate. The block size and
    // session format make format() return Mode1Data.
    track->setProperties({ { DRBlockSizeKey, kMode1BlockSize }, { DRBlockTypeKey, 8 }, { DRDataFormKey, 8 },
        { DRSessionFormatKey, kMode1SessionFormat }, { DRTrackModeKey, 4 },
        { DRVerificationTypeKey, DRVerificationTypeNone }, { DRPreGapLengthKey, quint64(kDefaultPreGapLength) } });
    return track;
}
