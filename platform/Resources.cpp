#include "platform/Resources.h"

#include <QCoreApplication>
#include <QFileInfo>

// The compiled-in resources live in a static library: without a reference
// the linker would leave them out of every program.
static void registerCompiledResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(registered);
}

QString Resources::dataFile(const QString &name)
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath() + QStringLiteral("/" KESTRIN_DATA_FROM_BIN);
    folders << QStringLiteral(KESTRIN_DATA_INSTALL_DIR);
    for (const QString &folder : folders) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo::exists(path))
            return QFileInfo(path).absoluteFilePath();
    }
    registerCompiledResources();
    const QString resource = QStringLiteral(":/kestrin/") + name;
    return QFileInfo::exists(resource) ? resource : QString();
}
