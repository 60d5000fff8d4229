/*
 * Moves the burn setup's remembered choices between the user's defaults and a burn's properties.
 */
#include "platform/discrecording/DRBurn.h"

#include "platform/plist/UserDefaults.h"

DRBurn::DRBurn(std::shared_ptr<DRDevice> device)
    : mDevice(std::move(device))
{ }

bool DRBurn::storedAppendableOption()
{
    return UserDefaults::value(DRBurnOptionsAppendable).toBool();
}

void DRBurn::applyStoredOptions()
{
    // The appendable choice is applied here as well, read through storedAppendableOption.
    setAppendable(storedAppendableOption());
    // A speed that was never stored converts to 0, which is DRDeviceBurnSpeedMax.
    setRequestedSpeed(UserDefaults::value(DRBurnOptionsSpeed).toInt());
    setTest(UserDefaults::value(DRBurnOptionsTest).toBool());
    setEjectWhenDone(UserDefaults::value(DRBurnOptionsEject).toBool());
}

void DRBurn::storeAppendableOption(bool appendable)
{
    UserDefaults::setValue(DRBurnOptionsAppendable, appendable);
}
