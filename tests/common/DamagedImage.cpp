/*
 * Supplies the damage rows for data-driven tests, and a builder that makes a one-sequence image
 * and then damages it in the way that row names.
 */
#include "common/DamagedImage.h"

#include "common/VcdxbuildImage.h"
#include "media/MediaTree.h"

#include <QDir>
#include <QFile>
#include <QTest>

void DamagedImage::addRows()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("marked out of date (a build that did not finish)") << "marker";
    QTest::newRow("track file missing") << "missing";
    QTest::newRow("track file cut short") << "short";
}

bool DamagedImage::build(const QString &folder, const QString &damage)
{
    const QString toc = VcdxbuildImage::build(folder, 1);
    if (toc.isEmpty())
        return false;
    const QString lastTrack = VcdxbuildImage::imageFiles(toc).last();
    if (damage == QLatin1String("marker")) {
        // An empty file under MediaTree's invalid-images name is made in the image folder.
        QFile marker(QDir(folder).filePath(QString::fromLatin1(MediaTree::kInvalidImagesFileName)));
        return marker.open(QIODevice::WriteOnly);
    }
    if (damage == QLatin1String("missing"))
        return QFile::remove(lastTrack);
    // Any other word, "short" among them, cuts the last track file by 1000 bytes.
    QFile file(lastTrack);
    return file.resize(file.size() - 1000);
}
