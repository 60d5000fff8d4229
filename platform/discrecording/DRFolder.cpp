/*
 * Creates disc-only folders through shared pointers, because the constructor is private.
 */
#include "platform/discrecording/DRFolder.h"

std::shared_ptr<DRFolder> DRFolder::virtualFolderWithName(const QString& name)
{
    return std::shared_ptr<DRFolder>(new DRFolder(name));
}
