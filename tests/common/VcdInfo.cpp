/*
 * Runs vcd-info on a disc image and picks its output apart. It reads the quoted ID and album id
 * fields, and the descriptor lines of the first playback-control file. From those lines it counts
 * play lists, chain starts, end lists and selection lists. readImage() runs the tool from the
 * TOC's folder with the bare file name; readCueImage() passes the CUE path as given.
 */
#include "common/VcdInfo.h"

#include "platform/ToolProcess.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString quotedField(const QString &output, const QString &field)
{
    // Matches a line such as "ID: `VIDEO_CD'", opened by a backtick and closed by an apostrophe.
    // The field name goes into the pattern as is. A missing field gives an empty string.
    const QRegularExpression pattern(
        QStringLiteral("^\\s*%1: `([^']*)'").arg(field), QRegularExpression::MultilineOption);
    return pattern.match(output).captured(1);
}

// The descriptors of the first playback-control file (PSD.VCD or PSD.SVD);
// the extended one repeats them.
QStringList descriptorLines(const QString &output)
{
    QStringList lines;
    bool inside = false;
    // A dash line ends a section. The first one after a PSD header stops the scan, so only the
    // first file's lines are kept. Dash lines before any header are skipped.
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("----"))) {
            if (inside)
                break;
            continue;
        }
        // A header line such as a folder, a slash and PSD.VCD starts collection. The header itself
        // is not kept.
        if (line.contains(QRegularExpression(QStringLiteral("^[A-Z]+/PSD\\.(VCD|SVD)$"))))
            inside = true;
        else if (inside)
            lines.append(line.trimmed());
    }
    return lines;
}

} // namespace

// Run in the TOC's folder, as cdrdao is: that is where its relative file
// names are.
VcdInfo VcdInfo::readImage(const QString &tocPath)
{
    const QFileInfo toc(tocPath);
    return readFrom(QStringLiteral("--toc-file=") + toc.fileName(), toc.absolutePath());
}

VcdInfo VcdInfo::readCueImage(const QString &cuePath)
{
    return readFrom(QStringLiteral("--cue-file=") + cuePath);
}

VcdInfo VcdInfo::readFrom(const QString &sourceOption, const QString &workingFolder)
{
    VcdInfo info;
    const ToolProcess::Result result = ToolProcess::run(QStringLiteral("vcd-info"),
        { sourceOption, QStringLiteral("-p"), QStringLiteral("-I") }, {}, nullptr, workingFolder);
    info.output = result.output;
    info.id = quotedField(result.output, QStringLiteral("ID"));
    info.albumId = quotedField(result.output, QStringLiteral("album id"));
    // read needs both a successful run and a found ID. The other fields are filled even when the
    // run failed.
    info.read = result.succeeded() && !info.id.isEmpty();
    const QStringList lines = descriptorLines(result.output);
    info.descriptors = lines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).endsWith(QLatin1String("end list descriptor")))
            ++info.endLists;
        if (lines.at(i).endsWith(QLatin1String("): selection list descriptor")))
            ++info.selectionLists;
        if (!lines.at(i).endsWith(QLatin1String("): play list descriptor")))
            continue;
        ++info.playLists;
        // "NOI: 1 | LID#: 2", then "prev: disabled | next: ..."
        if (lines.value(i + 2).startsWith(QLatin1String("prev: disabled")))
            ++info.chainStarts;
    }
    return info;
}
