#include "authoring/VcdxbuildProgress.h"

#include "authoring/TextScanner.h"

#include <algorithm>
#include <limits>

namespace {

const QString kScanLine = QStringLiteral("<progress operation=\"scan\"");
const QString kWriteLine = QStringLiteral("<progress operation=\"write\"");
const QString kErrorLine = QStringLiteral("<log level=\"error\">");
// vcdxbuild stops on a failed assertion (more tracks than a disc holds, for
// one) with nothing but this line to say why.
const QString kAssertionLine = QStringLiteral("<log level=\"assertion\">");
const QString kPosition = QStringLiteral("position=\"");
const QString kSize = QStringLiteral("size=\"");

} // namespace

VcdxbuildProgress::VcdxbuildProgress(qint64 totalBytes)
    : mTotal(totalBytes)
{ }

int VcdxbuildProgress::percentOf(qint64 done, qint64 total)
{
    const qint64 hundredth = total / 100;
    if (hundredth <= 0 || done <= 0)
        return 0;
    return int(std::min<qint64>(done / hundredth, 100));
}

VcdxbuildProgress::LineKind VcdxbuildProgress::addLine(const QString &line)
{
    if (line.startsWith(kScanLine)) {
        addScanLine(line);
        return LineKind::Scan;
    }
    if (line.startsWith(kWriteLine)) {
        addWriteLine(line);
        return LineKind::Write;
    }
    for (const QString &start : { kErrorLine, kAssertionLine }) {
        if (line.startsWith(start)) {
            addErrorLine(line.mid(start.size()));
            return LineKind::Error;
        }
    }
    return LineKind::Other;
}

void VcdxbuildProgress::addScanLine(const QString &line)
{
    TextScanner scanner(line);
    qint64 position = 0;
    // vcdxbuild counts up from 0: a position below is no progress. The sum
    // stops at the largest number instead of wrapping round to a negative.
    if (!scanner.skipPastString(kPosition) || !scanner.scanInteger(&position) || position < 0)
        return;
    const qint64 growth = position - mLastScanPosition;
    mLastScanPosition = position;
    if (growth > 0)
        mScanned = growth > std::numeric_limits<qint64>::max() - mScanned ? std::numeric_limits<qint64>::max()
                                                                          : mScanned + growth;
    if (mScanSize == -1 && scanner.skipPastString(kSize))
        scanner.scanInteger(&mScanSize);
    // The item is scanned: the next item's line brings its own size.
    if (position >= mScanSize)
        mScanSize = -1;
}

void VcdxbuildProgress::addWriteLine(const QString &line)
{
    TextScanner scanner(line);
    if (!scanner.skipPastString(kPosition) || !scanner.scanInteger(&mWritePosition))
        return;
    if (mWriteSize == -1 && scanner.skipPastString(kSize))
        scanner.scanInteger(&mWriteSize);
}

void VcdxbuildProgress::addErrorLine(const QString &message)
{
    QString text = message;
    if (text.endsWith(QLatin1String("</log>")))
        text.chop(6);
    mErrorLines.append(text.trimmed());
}
