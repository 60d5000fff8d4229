/*
 * Turns an ImageReport into text for a person and fills its size fields from cdrdao TOC files read
 * with CDRDAOTOCReader. Measuring a set adds up the TOCs of all its discs.
 */
#include "authoring/ImageReport.h"

#include "VCDBurner/CDRDAOTOCReader.h"

#include <QCoreApplication>
#include <QLocale>

QString ImageReport::failureText() const
{
    QStringList parts { reason };
    if (!errorLines.isEmpty())
        parts += errorLines.join(QLatin1Char('\n'));
    else if (!output.isEmpty())
        parts += output;
    // An empty reason is dropped, so a report with only error lines shows them without a blank gap
    // above.
    parts.removeAll(QString());
    return parts.join(QStringLiteral("\n\n"));
}

void ImageReport::measureImage(const QString &tocPath)
{
    measureImages({ tocPath });
}

void ImageReport::measureImages(const QStringList &tocPaths)
{
    imageBytes = 0;
    movieTracks = 0;
    for (const QString &tocPath : tocPaths) {
        const CDRDAOTOCReader::Result toc = CDRDAOTOCReader::read(tocPath);
        imageBytes += toc.totalBytes();
        // The first track of each TOC holds the disc's own data, so a TOC with 4 tracks adds 3
        // movie tracks, and one with no tracks adds 0 rather than -1.
        movieTracks += qMax(0, int(toc.trackList.size()) - 1);
    }
    // At least 1, so measuring an empty list still reads as one disc.
    discs = qMax(1, int(tocPaths.size()));
}

QString ImageReport::outcomeText() const
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("ImageReport", text); };
    if (stopped())
        return tr("Stopped: the disc image was not built");
    if (failed())
        return tr("The disc image could not be built");
    const QString size = QLocale().formattedDataSize(imageBytes, 1, QLocale::DataSizeTraditionalFormat);
    if (discs > 1)
        return tr("Images of %1 discs built: %2, %3 movie tracks").arg(discs).arg(size).arg(movieTracks);
    return movieTracks == 1 ? tr("Image built: %1, 1 movie track").arg(size)
                            : tr("Image built: %1, %2 movie tracks").arg(size).arg(movieTracks);
}
