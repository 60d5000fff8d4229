/*
 * Maps reader names to the Reader enum and runs one reader per call on raw bytes, returning a
 * sentence about the first broken promise or an empty string. check dispatches to one check per
 * reader. The progress readers get the bytes split into output lines and are checked after every
 * line, the tree file is round-tripped through a save, and the property list and TOC readers are
 * checked for consistent success and failure reports. No state is kept between calls.
 */
#include "fuzz/ReaderChecks.h"

#include "VCDBurner/CDRDAOTOCReader.h"
#include "authoring/VcdxbuildProgress.h"
#include "burning/CdrdaoProgress.h"
#include "media/TreeFile.h"
#include "platform/plist/PropertyList.h"
#include "platform/plist/TextPropertyListReader.h"

#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <vector>

namespace {

using Reader = ReaderChecks::Reader;

// Each Reader has one name here, and readerNames lists them in this order.
const std::array<std::pair<Reader, const char *>, 5> kReaderNames { {
    { Reader::TextPropertyList, "textplist" },
    { Reader::TreeFile, "treefile" },
    { Reader::CdrdaoToc, "toc" },
    { Reader::CdrdaoProgress, "cdrdaoprogress" },
    { Reader::VcdxbuildProgress, "vcdxbuildprogress" },
} };

// A program's output as ToolProcess hands it on: lines end at '\n', '\r' or
// "\r\n", and a last line without an end counts too.
QStringList outputLines(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        // Example: "a\r\nb\rc" gives "a", "b" and "c", because the \r\n pair counts as one end and
        // a lone \r ends a line. "a\n" gives only "a", "a\n\n" gives "a" and "", and empty input
        // gives no lines.
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        lines.append(QString::fromLocal8Bit(bytes.mid(start, end - start)));
        if (end + 1 < bytes.size() && bytes.at(end) == '\r' && bytes.at(end + 1) == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

// The text form knows only dictionaries, arrays, strings and data.
bool holdsOnlyTextFormTypes(const QVariant &root)
{
    // An explicit stack rather than recursion keeps deeply nested input off the call stack. The
    // visiting order does not matter, since any value of another type ends the walk.
    std::vector<QVariant> waiting { root };
    while (!waiting.empty()) {
        const QVariant value = waiting.back();
        waiting.pop_back();
        switch (value.typeId()) {
        case QMetaType::QVariantMap:
            for (const QVariant &element : value.toMap())
                waiting.push_back(element);
            break;
        case QMetaType::QVariantList:
            for (const QVariant &element : value.toList())
                waiting.push_back(element);
            break;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            break;
        default:
            // Any other type fails the check, including an invalid QVariant nested inside.
            return false;
        }
    }
    return true;
}

QString percentProblem(const char *what, int percent)
{
    if (percent >= 0 && percent <= 100)
        return {};
    // Example: "the burn's" with 101 gives "the burn's percent is 101".
    return QStringLiteral("%1 percent is %2").arg(QLatin1String(what)).arg(percent);
}

} // namespace

QStringList ReaderChecks::readerNames()
{
    QStringList names;
    for (const auto &[reader, name] : kReaderNames)
        names.append(QLatin1String(name));
    return names;
}

std::optional<ReaderChecks::Reader> ReaderChecks::readerNamed(const QString &name)
{
    for (const auto &[reader, readerName] : kReaderNames) {
        if (name == QLatin1String(readerName))
            return reader;
    }
    return std::nullopt;
}

QString ReaderChecks::check(Reader reader, const QByteArray &bytes)
{
    switch (reader) {
    case Reader::TextPropertyList:
        return checkTextPropertyList(bytes);
    case Reader::TreeFile:
        return checkTreeFile(bytes);
    case Reader::CdrdaoToc:
        return checkCdrdaoToc(bytes);
    case Reader::CdrdaoProgress:
        return checkCdrdaoProgress(bytes);
    case Reader::VcdxbuildProgress:
        return checkVcdxbuildProgress(bytes);
    }
    // Reached only for a value that is none of the enum's listed members.
    return QStringLiteral("unknown reader");
}

QString ReaderChecks::checkTextPropertyList(const QByteArray &bytes)
{
    TextPropertyListReader reader(bytes);
    const QVariant value = reader.read();
    // Exactly one of the two must come back: a valid value with an empty error, or an invalid
    // value with a message.
    if (value.isValid() == !reader.error().isEmpty())
        return QStringLiteral("a value and an error at once, or neither: \"%1\"").arg(reader.error());
    if (value.isValid() && !holdsOnlyTextFormTypes(value))
        return QStringLiteral("a value of a type the text form does not have");
    return {};
}

// Whatever was read is what the next save writes: that must read back as
// the same tree, cleanly, or the next opening loses part of it.
QString ReaderChecks::checkTreeFile(const QByteArray &bytes)
{
    const TreeFile::ReadResult read = TreeFile::parse(bytes);
    // Any input, garbage included, must parse to some tree.
    if (!read.tree)
        return QStringLiteral("no tree");
    const QVariantMap saved = TreeFile::treeToDictionary(read.tree.get());
    QString error;
    // An empty result counts as a failed save, and error then says why.
    const QByteArray xml = PropertyList::toXml(saved, &error);
    if (xml.isEmpty())
        return QStringLiteral("the tree read cannot be saved: %1").arg(error);
    const TreeFile::ReadResult reread = TreeFile::parse(xml);
    // complete() is required of the reread but not of the first read: the fuzzed input may have
    // problems, but what a save writes must read back without them.
    if (!reread.complete())
        return QStringLiteral("the saved tree reads back with problems: %1")
            .arg(reread.problems.join(QStringLiteral("; ")));
    // Comparing the dictionaries checks that the save and the reread agree on everything the save
    // writes.
    if (TreeFile::treeToDictionary(reread.tree.get()) != saved)
        return QStringLiteral("the saved tree reads back as another tree");
    return {};
}

QString ReaderChecks::checkCdrdaoToc(const QByteArray &bytes)
{
    const CDRDAOTOCReader::Result result = CDRDAOTOCReader::readBytes(bytes);
    if (result.succeeded()) {
        // On success the track list may not exceed kMaximumTracks and reason must be empty. On
        // failure the tracks must be empty and a reason given.
        if (result.trackList.size() > CDRDAOTOCReader::kMaximumTracks)
            return QStringLiteral("%1 tracks").arg(result.trackList.size());
        if (!result.reason.isEmpty())
            return QStringLiteral("a reason without a failure");
    } else if (!result.trackList.isEmpty() || result.reason.isEmpty()) {
        return QStringLiteral("a failure with tracks or without a reason");
    }
    return {};
}

QString ReaderChecks::checkCdrdaoProgress(const QByteArray &bytes)
{
    CdrdaoProgress progress;
    for (const QString &line : outputLines(bytes)) {
        progress.addLine(line);
        // The check runs after each line rather than at the end, so a state that is wrong only
        // midway still fails.
        if (QString problem = percentProblem("the burn's", progress.percent()); !problem.isEmpty())
            return problem;
        if (progress.isDeterminate() && progress.totalAmount() < 0)
            return QStringLiteral("a determinate bar without a total");
        // lastLine must be exactly the line just added, empty lines included.
        if (progress.lastLine() != line)
            return QStringLiteral("the last line is not the line last added");
    }
    return {};
}

// The first line is the total of the MPEG files' sizes, so that the fuzzer
// chooses it too.
QString ReaderChecks::checkVcdxbuildProgress(const QByteArray &bytes)
{
    QStringList lines = outputLines(bytes);
    // Example: "1000\nline" gives a total of 1000 and one line to feed. A first line that is not a
    // number gives toLongLong's 0, as does empty input.
    const qint64 total = lines.isEmpty() ? 0 : lines.takeFirst().toLongLong();
    VcdxbuildProgress progress(total);
    for (const QString &line : lines) {
        progress.addLine(line);
        if (QString problem = percentProblem("the scan", progress.scanPercent()); !problem.isEmpty())
            return problem;
        if (QString problem = percentProblem("the write", progress.writePercent()); !problem.isEmpty())
            return problem;
        // A negative scanned count is reported with its value.
        if (progress.scannedBytes() < 0)
            return QStringLiteral("%1 bytes scanned").arg(progress.scannedBytes());
    }
    return {};
}
