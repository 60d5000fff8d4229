#include "common/TocSize.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

// Run beside the TOC, which names its files without a folder.
qint64 TocSize::sectors(const QString &tocPath)
{
    const QFileInfo toc(tocPath);
    QProcess cdrdao;
    cdrdao.setWorkingDirectory(toc.absolutePath());
    cdrdao.setProcessChannelMode(QProcess::MergedChannels);
    cdrdao.start(QStringLiteral("cdrdao"), { QStringLiteral("toc-size"), toc.fileName() });
    cdrdao.waitForFinished(60000);
    const QString output = QString::fromLocal8Bit(cdrdao.readAll());
    // Its banner, then the blocks alone on the last line.
    const QRegularExpressionMatch last = QRegularExpression(QStringLiteral("(\\d+)\\s*$")).match(output);
    return cdrdao.exitStatus() == QProcess::NormalExit && cdrdao.exitCode() == 0 && last.hasMatch()
        ? last.captured(1).toLongLong()
        : -1;
}
