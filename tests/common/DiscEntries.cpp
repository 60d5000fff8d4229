/*
 * Checks where vcd-info places a disc's entry points. read runs vcd-info on a cue/toc image and
 * groups entry LSNs by sequence. Every entry after a sequence's first becomes a byte offset into
 * that sequence's MPEG file, and read gives back the time of the key picture that ffprobe reports
 * as beginning in that sector. rebuildLog runs vcdxbuild again on a copy of a disc description
 * whose media sources point at the given files, and returns what it printed. Failures are told
 * through problem, with an empty list returned.
 */
#include "common/DiscEntries.h"

#include "common/TestFiles.h"
#include "platform/ToolProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Sequence → the LSNs of its entries, in vcd-info's order.
QMap<int, QList<qint64>> entrySectors(const QString &output)
{
    // Captures the sequence number and the LSN of each ENTRY line.
    static const QRegularExpression entry(
        QStringLiteral("ENTRY\\[\\s*\\d+\\]: track#\\s*\\d+ \\(SEQUENCE\\[(\\d+)\\]\\), LSN\\s+(\\d+)"));
    QMap<int, QList<qint64>> sectors;
    for (auto it = entry.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // QMap keeps sequences in ascending number order, and each list keeps vcd-info's order.
        sectors[match.captured(1).toInt()].append(match.captured(2).toLongLong());
    }
    return sectors;
}

} // namespace

QList<DiscEntries::Picture> DiscEntries::keyPictures(const QString &mpegFile, QString *problem)
{
    const ToolProcess::Result start = ToolProcess::run(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
            QStringLiteral("format=start_time"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), mpegFile });
    const ToolProcess::Result packets = ToolProcess::run(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
            QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time,pos,flags"), QStringLiteral("-of"),
            QStringLiteral("csv=p=0"), mpegFile });
    bool ok = false;
    // The stream's start time, which is subtracted from every picture time: a packet at 1.7 s in a
    // file starting at 1.2 s gets time 0.5.
    const double zero = start.output.trimmed().toDouble(&ok);
    if (!start.succeeded() || !packets.succeeded() || !ok) {
        *problem = QStringLiteral("ffprobe could not read %1: %2%3").arg(mpegFile, start.output, packets.output);
        return {};
    }
    QList<Picture> pictures;
    for (const QString &line : packets.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.trimmed().split(QLatin1Char(','));
        // Fields are read as time, byte position and flags; only packets whose flags begin with K,
        // the key frames, are kept.
        if (fields.size() >= 3 && fields.at(2).startsWith(QLatin1Char('K')))
            pictures.append({ fields.at(1).toLongLong(), fields.at(0).toDouble() - zero });
    }
    return pictures;
}

QList<QList<double>> DiscEntries::read(const QString &tocPath, const QStringList &mpegFiles, QString *problem)
{
    const QFileInfo toc(tocPath);
    const ToolProcess::Result info = ToolProcess::run(QStringLiteral("vcd-info"),
        { QStringLiteral("--toc-file=") + toc.fileName() }, {}, nullptr, toc.absolutePath());
    const QMap<int, QList<qint64>> sectors = entrySectors(info.output);
    // Every file needs a sequence with entries, and a failed vcd-info run is reported with its
    // output.
    if (!info.succeeded() || sectors.size() != mpegFiles.size()) {
        *problem = QStringLiteral("vcd-info lists entries of %1 sequences:\n%2").arg(sectors.size()).arg(info.output);
        return {};
    }
    QList<QList<double>> times;
    for (auto it = sectors.cbegin(); it != sectors.cend(); ++it) {
        // The sequence number indexes mpegFiles directly, so sequence 0 is the first file.
        const QList<Picture> pictures = keyPictures(mpegFiles.at(it.key()), problem);
        if (pictures.isEmpty())
            return {};
        QList<double> sequence;
        // The first entry is the sequence's start and serves as the base, so it gives no time of
        // its own.
        for (qsizetype i = 1; i < it.value().size(); ++i) {
            // An entry at LSN 1150 in a sequence whose first entry is at 1000 lies (150 −
            // kTrackFrontMargin) sectors into the file, multiplied by kSectorBytes to give bytes.
            const qint64 first = (it.value().at(i) - it.value().first() - kTrackFrontMargin) * kSectorBytes;
            const auto found = std::find_if(pictures.cbegin(), pictures.cend(), [first](const Picture &picture) {
                // The picture's packet must begin inside that one sector.
                return picture.position >= first && picture.position < first + kSectorBytes;
            });
            if (found == pictures.cend()) {
                *problem = QStringLiteral("entry %1 of sequence %2 is at LSN %3, where no picture of %4 begins")
                               .arg(i)
                               .arg(it.key())
                               .arg(it.value().at(i))
                               .arg(mpegFiles.at(it.key()));
                return {};
            }
            sequence.append(found->time);
        }
        times.append(sequence);
    }
    return times;
}

QString DiscEntries::rebuildLog(const QString &descriptionPath, const QStringList &mpegFiles, const QString &folder)
{
    QString text = QString::fromUtf8(TestFiles::read(descriptionPath));
    // Matches src="…media_N" attributes and captures N.
    static const QRegularExpression source(QStringLiteral("src=\"[^\"]*media_(\\d+)\""));
    QString rewritten;
    qsizetype from = 0;
    for (auto it = source.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        rewritten += text.mid(from, match.capturedStart() - from);
        // QList::value gives an empty path when N is past the list; the path is escaped because it
        // sits inside an XML attribute.
        rewritten += QStringLiteral("src=\"%1\"").arg(mpegFiles.value(match.captured(1).toInt()).toHtmlEscaped());
        from = match.capturedEnd();
    }
    // Copies the text that follows the last match unchanged.
    rewritten += text.mid(from);
    const QString copy = QDir(folder).filePath(QStringLiteral("again.xml"));
    if (!TestFiles::write(copy, rewritten.toUtf8()))
        return QStringLiteral("%1 could not be written").arg(copy);
    // Running in `folder` puts the "again" cdrdao files there beside the copied description.
    const ToolProcess::Result build = ToolProcess::run(QStringLiteral("vcdxbuild"),
        { QStringLiteral("-v"), QStringLiteral("--image-type=cdrdao"), QStringLiteral("--cdrdao-file=again"), copy },
        {}, nullptr, folder);
    // The output is returned whether or not vcdxbuild succeeded, so the caller judges it.
    return build.output;
}
