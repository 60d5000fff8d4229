#include "VCDBurner/CDRDAOTOCReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <exception>

namespace {

using Failure = CDRDAOTOCReader::Failure;

// Thrown by the line readers below and caught in readText(): a refused line
// ends the whole parse.
struct TOCError
{
    Failure failure;
    QString reason;
};

TOCError invalid(const QString &what)
{
    return { Failure::InvalidArgument, QStringLiteral("Invalid CDRDAO TOC file, ") + what };
}

struct ParseState
{
    QString folder; // where relative names are
    QList<QStringList> trackList;
    QSet<int> copyPermittedTracks;
    int trackCounter = 0;
    bool sawXA = false;
};

void beginTrack(ParseState &state)
{
    if (!state.sawXA)
        throw invalid(QStringLiteral("missing CD_ROM_XA"));
    if (state.trackCounter == CDRDAOTOCReader::kMaximumTracks)
        throw invalid(QStringLiteral("more than 99 tracks"));
    ++state.trackCounter;
}

// The name runs from the first double quote to the last, so a quote in a
// comment after the name is taken into it, as in any line of the TOC.
QString quotedPath(const QString &line)
{
    const qsizetype first = line.indexOf(QLatin1Char('"'));
    const qsizetype last = line.lastIndexOf(QLatin1Char('"'));
    if (first < 0 || first == last)
        throw invalid(QStringLiteral("no quoted file name: %1").arg(line));
    return line.mid(first + 1, last - first - 1);
}

// Kestrin's image names its files beside the TOC, by name alone; a TOC that
// names any other file (a folder in the name, or a link planted under a
// track's name) would copy that file onto the disc.
void checkDataFileName(const QString &written)
{
    if (written.contains(QLatin1Char('/')))
        throw invalid(QStringLiteral("referenced file \"%1\" is not in the folder of the TOC").arg(written));
}

void checkDataFile(const QString &path)
{
    const QFileInfo file(path);
    if (file.isSymLink())
        throw invalid(QStringLiteral("referenced file \"%1\" is a link, not the image's own file").arg(path));
    if (!file.isFile() || !file.isReadable())
        throw TOCError { Failure::ObjectNotAvailable,
            QStringLiteral("Invalid CDRDAO TOC file, referenced file \"%1\" does not exist").arg(path) };
    const qint64 size = file.size();
    if (size <= 0 || size % CDRDAOTOCReader::kBlockSize != 0)
        throw TOCError { Failure::ShortFile,
            QStringLiteral("Invalid CDRDAO TOC file, referenced file \"%1\" is %2 bytes, not a multiple of 2352")
                .arg(path)
                .arg(size) };
}

void addDataFile(const QString &line, ParseState &state)
{
    if (state.trackCounter == 0)
        throw invalid(QStringLiteral("%1 encountered before TRACK.").arg(line));
    const QString written = quotedPath(line);
    checkDataFileName(written);
    const QString path = state.folder.isEmpty() ? written : QDir(state.folder).filePath(written);
    checkDataFile(path);
    while (state.trackList.size() < state.trackCounter)
        state.trackList.append(QStringList());
    state.trackList[state.trackCounter - 1].append(path);
}

// Tests run in order; all are prefix tests, so "COPYING" reads as COPY.
void readLine(const QString &line, ParseState &state)
{
    if (line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("START")))
        return;
    if (line.startsWith(QLatin1String("COPY"))) {
        if (state.trackCounter > 0)
            state.copyPermittedTracks.insert(state.trackCounter);
        return;
    }
    if (line.startsWith(QLatin1String("CD_ROM_XA"))) {
        state.sawXA = true;
        return;
    }
    if (line.startsWith(QLatin1String("TRACK MODE2_RAW")))
        return beginTrack(state);
    if (line.startsWith(QLatin1String("TRACK")))
        throw invalid(QStringLiteral("unknown track type %1").arg(line));
    if (line.startsWith(QLatin1String("DATAFILE")))
        return addDataFile(line, state);
    throw invalid(QStringLiteral("bad line: %1").arg(line));
}

QString decodedText(const QByteArray &bytes)
{
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    return decode.hasError() ? QString() : text;
}

} // namespace

CDRDAOTOCReader::Result CDRDAOTOCReader::read(const QString &tocPath)
{
    QFile file(tocPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readBytes(file.readAll(), QFileInfo(tocPath).absolutePath());
}

CDRDAOTOCReader::Result CDRDAOTOCReader::readBytes(const QByteArray &bytes, const QString &folder)
{
    return readText(decodedText(bytes), folder);
}

CDRDAOTOCReader::Result CDRDAOTOCReader::readText(const QString &text, const QString &folder)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    ParseState state;
    state.folder = folder;
    try {
        for (const QString &rawLine : text.split(lineBreak)) {
            const QString line = rawLine.trimmed();
            if (!line.isEmpty())
                readLine(line, state);
        }
    } catch (const TOCError &error) {
        return { {}, {}, error.failure, error.reason };
    } catch (const std::exception &error) {
        return { {}, {}, Failure::InvalidArgument, QStringLiteral("Invalid CDRDAO TOC file, %1").arg(error.what()) };
    }
    return { state.trackList, state.copyPermittedTracks, Failure::None, {} };
}

qint64 CDRDAOTOCReader::Result::totalBytes() const
{
    qint64 total = 0;
    for (const QStringList &track : trackList)
        for (const QString &file : track)
            total += QFileInfo(file).size();
    return total;
}
