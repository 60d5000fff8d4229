/*
 * Grabs one recorder through libburn under Libburn::lock() and releases it, ejecting the disc on
 * request, when the object is destroyed.
 */
#include "platform/discrecording/LibburnDrive.h"

#include "platform/discrecording/Libburn.h"

#include <libburn/libburn.h>

using namespace burn;

#include <QCoreApplication>

LibburnDrive::LibburnDrive(const QString& address)
{
    // When libburn cannot start, the lock is never taken and mDrive stays null.
    if (!Libburn::initialize()) {
        mError = Libburn::takeErrorMessage();
        return;
    }
    mLock = std::unique_lock<std::mutex>(Libburn::lock());
    QByteArray nativeAddress = address.toLocal8Bit();
    // Success needs exactly one drive found and a non-null info array. Otherwise the libburn
    // reason, if any, follows the message.
    if (burn_drive_scan_and_grab(&mInfos, nativeAddress.data(), 1) == 1 && mInfos) {
        mDrive = mInfos[0].drive;
        return;
    }
    const QString reason = Libburn::takeErrorMessage();
    mError = QCoreApplication::translate("LibburnDrive", "The recorder %1 cannot be opened.").arg(address);
    if (!reason.isEmpty())
        mError += QLatin1Char(' ') + reason;
}

// The drive is released before its info array is freed. mLock is a member, so it unlocks only
// after both.
LibburnDrive::~LibburnDrive()
{
    if (mDrive)
        burn_drive_release(mDrive, mEject ? 1 : 0);
    if (mInfos)
        burn_drive_info_free(mInfos);
}
