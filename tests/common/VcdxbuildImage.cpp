/*
 * Makes a real Video CD image for tests. description() writes VCDImager XML with one sequence item
 * per MPEG file. build() writes that XML for the fixture movie, repeated, and runs vcdxbuild in
 * the folder to get Kestrin.toc and its image files. imageFiles() reads the DATAFILE names back
 * out of a TOC as paths in the TOC's folder.
 */
#include "common/VcdxbuildImage.h"

#include "common/Fixtures.h"
#include "platform/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

QByteArray VcdxbuildImage::description(const QStringList &mpegFiles)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n"
                     "<!DOCTYPE videocd PUBLIC \"-//GNU//DTD VideoCD//EN\" "
                     "\"http://www.gnu.org/software/vcdimager/videocd.dtd\">\n"
                     "<videocd xmlns=\"http://www.gnu.org/software/vcdimager/1.0/\" class=\"vcd\" version=\"2.0\">\n"
                     "  <info><album-id>KESTRIN</album-id><volume-count>1</volume-count>"
                     "<volume-number>1</volume-number><restriction>0</restriction></info>\n"
                     "  <pvd><volume-id>KESTRIN</volume-id><system-id>CD-RTOS CD-BRIDGE</system-id></pvd>\n"
                     "  <sequence-items>\n";
    // Each source path is HTML-escaped, so quotes and ampersands stay valid inside the attribute.
    // The ids run sequence-0, sequence-1 and so on.
    for (qsizetype i = 0; i < mpegFiles.size(); ++i)
        xml += QStringLiteral("    <sequence-item src=\"%1\" id=\"sequence-%2\"/>\n")
                   .arg(mpegFiles.at(i).toHtmlEscaped())
                   .arg(i)
                   .toUtf8();
    xml += "  </sequence-items>\n</videocd>\n";
    return xml;
}

QString VcdxbuildImage::build(const QString &folder, int sequences)
{
    const QString movie = Fixtures::ntscVcdMpg();
    // Without the fixture movie there is no image: the answer is empty, as for a failed build.
    if (movie.isEmpty())
        return {};
    const QString base = QDir(folder).absoluteFilePath(QStringLiteral("Kestrin"));
    QFile xml(base + QStringLiteral(".xml"));
    // QStringList(sequences, movie) repeats the same movie, so the default of 2 gives two sequence
    // tracks of it. Only a write error (-1) counts as failure here.
    if (!xml.open(QIODevice::WriteOnly) || xml.write(description(QStringList(sequences, movie))) < 0)
        return {};
    xml.close();
    // As Kestrin builds its image: in the folder, so the TOC names its files without one.
    const ToolProcess::Result result = ToolProcess::run(QStringLiteral("vcdxbuild"),
        { QStringLiteral("--image-type=cdrdao"), QStringLiteral("--cdrdao-file=Kestrin"), QStringLiteral("Kestrin.xml") },
        {}, nullptr, folder);
    const QString toc = base + QStringLiteral(".toc");
    // Success also needs the TOC to exist. The warning carries the tool's last 10 output lines.
    if (!result.succeeded() || !QFile::exists(toc)) {
        qWarning("vcdxbuild could not build an image: %s", qPrintable(result.lastLines(10)));
        return {};
    }
    return toc;
}

QStringList VcdxbuildImage::imageFiles(const QString &tocPath)
{
    // Static, so the pattern is compiled once and shared across calls.
    static const QRegularExpression dataFile(QStringLiteral("DATAFILE \"([^\"]*)\""));
    QFile toc(tocPath);
    if (!toc.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    // Each quoted name is relative to the TOC's folder, so it is joined to that folder. The names
    // come back in the order they appear in the file.
    auto matches = dataFile.globalMatch(QString::fromUtf8(toc.readAll()));
    const QDir folder = QFileInfo(tocPath).absoluteDir();
    while (matches.hasNext())
        files.append(folder.filePath(matches.next().captured(1)));
    return files;
}
