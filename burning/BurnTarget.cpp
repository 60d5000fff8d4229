/*
 * Turns a command-line argument into a burn. named() sorts the argument into an "image:" file,
 * whose path is made absolute, or a /dev device node, whose path is cleaned. burnFor() then builds
 * a DRBurn either on the disc image file recorder or on the recorder that the node names. Only a
 * recorder burn takes the stored burn options.
 */
#include "burning/BurnTarget.h"

#include "burning/CdrdaoDevice.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/LibburnDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("BurnTarget", text);
}

// A listed recorder matches when its registry path equals the node. An unlisted node still gets a
// LibburnDevice on that path, so the burn is attempted anyway.
std::shared_ptr<DRDevice> recorderAt(const QString &deviceNode)
{
    for (const std::shared_ptr<DRDevice> &recorder : DRDevice::devices())
        if (CdrdaoDevice::registryPath(*recorder) == deviceNode)
            return recorder;
    return std::make_shared<LibburnDevice>(deviceNode, QString(), deviceNode);
}

}

std::optional<BurnTarget::Named> BurnTarget::named(const QString &argument, QString *error)
{
    if (argument.startsWith(QLatin1String(kImagePrefix))) {
        // For example, "image:out.bin" leaves "out.bin", which is made absolute against the
        // current folder below.
        const QString file = argument.mid(qsizetype(qstrlen(kImagePrefix)));
        if (file.isEmpty()) {
            *error = tr("Name the disc image file after \"%1\".").arg(QLatin1String(kImagePrefix));
            return std::nullopt;
        }
        return Named { true, QFileInfo(file).absoluteFilePath() };
    }
    if (!CdrdaoDevice::isDeviceNode(argument)) {
        *error = tr("\"%1\" is neither a recorder's device node (/dev/sr0) nor %2FILE.")
                     .arg(argument, QLatin1String(kImagePrefix));
        return std::nullopt;
    }
    return Named { false, QDir::cleanPath(argument) };
}

std::shared_ptr<DRBurn> BurnTarget::burnFor(const QString &recorder, QString *error)
{
    const std::optional<Named> target = named(recorder, error);
    if (!target)
        return nullptr;
    if (target->imageFile) {
        auto burn = std::make_shared<DRBurn>(DRDevice::discImageFileDevice());
        burn->setImageFile(target->path);
        return burn;
    }
    auto burn = std::make_shared<DRBurn>(recorderAt(target->path));
    burn->applyStoredOptions();
    return burn;
}
