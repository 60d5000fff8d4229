/*
 * Holds the recorder an erase targets; properties start empty, so the erase is quick.
 */
#include "platform/discrecording/DRErase.h"

DRErase::DRErase(std::shared_ptr<DRDevice> device)
    : mDevice(std::move(device))
{
}
