#pragma once

#include "platform/discrecording/DRDevice.h"

#include <memory>

class LibburnDrive;

namespace burn {
struct burn_drive;
}

// A physical CD recorder, reached through libburn by its device node. libburn
// writes Mode 1 data tracks but no raw Mode 2 sectors, so a Video CD layout
// is refused here (cdrdao writes those).
class LibburnDevice : public DRDevice
{
public:
    LibburnDevice(const QString &address, const QString &vendor, const QString &product);

    // The recorders libburn finds now, the same objects for the same device
    // nodes as the last scan. When the scan fails (a drive is busy burning)
    // the last list is kept.
    static QList<std::shared_ptr<DRDevice>> scan();

    QString address() const { return mAddress; }

    QString displayName() const override;
    QVariantMap info() const override;
    QString ejectMedia() override;
    DRMSF mediaSpaceFree() override;
    QVariantMap mediaInfo() override;
    QList<int> writeSpeeds() override;
    bool canWriteRawMode2() const override { return false; }
    QString refusalForBurn(const DRBurn &burn, const QList<TrackFeeder *> &tracks) const override;
    JobResult writeTracks(const DRBurn &burn, const QList<TrackFeeder *> &tracks, JobMonitor &monitor) override;
    QString refusalForErase() override;
    JobResult eraseMedia(const DRErase &erase, JobMonitor &monitor) override;

private:
    // The drive, grabbed for one operation; null with `error` set when its
    // file systems cannot be unmounted or libburn cannot have it.
    std::unique_ptr<LibburnDrive> grabDrive(QString *error) const;
    uint32_t freeBlocks();
    QString refusalToErase(burn::burn_drive *drive) const;

    QString mAddress;
    QString mVendor;
    QString mProduct;
};
