/*
 * Builds the --device string that cdrdao takes for a recorder. A /dev node passes through
 * unchanged. Any other registry path is shortened to its last one or two components, then numbered
 * by its place among recorders that share that short name.
 */
#include "burning/CdrdaoDevice.h"

#include "platform/discrecording/DRDevice.h"

QString CdrdaoDevice::registryPath(const DRDevice &recorder)
{
    return recorder.info().value(DRDeviceIORegistryEntryPathKey).toString();
}

QString CdrdaoDevice::recorderName(const QString &registryPath)
{
    const QStringList components = registryPath.split(QLatin1Char('/'));
    const QString last = components.last();
    // For example, "a/b/IOFoo" gives "IOFoo", "a/b/c" gives "b/c", and a path without a slash
    // gives itself.
    if (last.startsWith(QLatin1String("IO")) || components.size() < 2)
        return last;
    return components.at(components.size() - 2) + QLatin1Char('/') + last;
}

bool CdrdaoDevice::isDeviceNode(const QString &path)
{
    return path.startsWith(QLatin1String("/dev/"));
}

QString CdrdaoDevice::deviceString(const QString &chosenPath, const QStringList &recorderPaths)
{
    if (isDeviceNode(chosenPath))
        return chosenPath;
    const QString name = recorderName(chosenPath);
    int sameName = 0;
    for (const QString &path : recorderPaths) {
        if (recorderName(path) != name)
            continue;
        ++sameName;
        // Numbering starts at 1 in list order, so a lone match becomes "b/c/1" and the second
        // match becomes "b/c/2". A path that is not listed gets the bare name.
        if (path == chosenPath)
            return name + QStringLiteral("/%1").arg(sameName);
    }
    return name;
}

QString CdrdaoDevice::deviceString(const DRDevice &chosen, const RecorderSource &recorders)
{
    const QString chosenPath = registryPath(chosen);
    // A device node needs no look at the other recorders, whose scan may
    // take a while.
    if (isDeviceNode(chosenPath))
        return chosenPath;
    QStringList paths;
    for (const std::shared_ptr<DRDevice> &recorder : recorders())
        paths.append(registryPath(*recorder));
    return deviceString(chosenPath, paths);
}
