#include "common/TestFiles.h"

#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

#include <QFile>

QByteArray TestFiles::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestFiles::write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void TestFiles::markMPEGsStale(const QString &projectFolder)
{
    SettingsModel model;
    model.setProjectFolder(projectFolder);
    Preferences(&model).deleteMPEGs();
}
