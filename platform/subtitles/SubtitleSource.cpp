/*
 * Picks where a movie's subtitles come from. It collects matching subtitle files in the movie's
 * folder, followed by the movie's own text subtitle streams. Their track descriptions are then
 * handed to TrackChoice with the preferred languages. Each candidate pairs a SubtitleSource with
 * its TrackInfo, so the index TrackChoice returns selects both the source and its description. For
 * that reason the two lists must stay in the same order.
 */
#include "platform/subtitles/SubtitleSource.h"

#include "platform/movie/MovieFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

struct Candidate
{
    SubtitleSource source;
    TrackInfo track;
};

// "movie.srt" (untagged) first, then "movie.LANG.srt" by name.
QList<Candidate> filesBeside(const QString &moviePath)
{
    const QFileInfo movie(moviePath);
    const QString base = movie.completeBaseName();
    QList<Candidate> files;
    // Listed by name, so tagged files follow the untagged one alphabetically.
    const QFileInfoList entries = movie.dir().entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // The extension check ignores case, so "MOVIE.SRT" counts.
        if (!SubtitleSource::fileExtensions().contains(entry.suffix().toLower()))
            continue;
        const QString name = entry.completeBaseName();
        QString language;
        // For base "film": "film.srt" is untagged, "film.deu.srt" gives "deu", and
        // "film.deu.forced.srt" is skipped because its tag would hold a dot.
        if (name == base)
            language.clear();
        else if (name.startsWith(base + QLatin1Char('.')) && !name.mid(base.size() + 1).contains(QLatin1Char('.')))
            language = name.mid(base.size() + 1);
        else
            continue;
        SubtitleSource source { SubtitleSource::Kind::File, entry.absoluteFilePath(), -1, {} };
        const Candidate candidate { source, TrackInfo { language, false, entry.fileName(), true } };
        // An untagged file goes to the front of the list, ahead of any tagged files found before
        // it.
        if (language.isEmpty())
            files.prepend(candidate);
        else
            files.append(candidate);
    }
    return files;
}

bool isTextSubtitle(const AVStream *stream)
{
    const AVCodecDescriptor *codec = avcodec_descriptor_get(stream->codecpar->codec_id);
    // Only codecs marked as text subtitles pass; bitmap subtitle streams and unknown codec ids
    // give false.
    return codec && (codec->props & AV_CODEC_PROP_TEXT_SUB);
}

QList<Candidate> streamsInside(const QString &moviePath)
{
    QList<Candidate> streams;
    const std::unique_ptr<MovieFile> file = MovieFile::open(moviePath);
    // A movie that cannot be opened offers no streams, and files alone are chosen from.
    if (!file)
        return streams;
    for (int index : file->streamsOfType(AVMEDIA_TYPE_SUBTITLE)) {
        if (!isTextSubtitle(file->stream(index)))
            continue;
        TrackInfo track = file->trackInfo(index);
        // A subtitle stream is shown only when asked for; none is switched off here.
        track.enabled = true;
        if (track.title.isEmpty())
            track.title = QCoreApplication::translate("SubtitleSource", "subtitle stream %1").arg(streams.size() + 1);
        streams.append({ SubtitleSource { SubtitleSource::Kind::Stream, moviePath, index, {} }, track });
    }
    return streams;
}

} // namespace

const QStringList &SubtitleSource::fileExtensions()
{
    static const QStringList extensions { QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
        QStringLiteral("vtt") };
    return extensions;
}

SubtitleSource SubtitleSource::find(const QString &moviePath, const QStringList &preferredLanguages)
{
    const QList<Candidate> candidates = filesBeside(moviePath) + streamsInside(moviePath);
    QList<TrackInfo> tracks;
    for (const Candidate &candidate : candidates)
        tracks.append(candidate.track);
    const TrackChoice::Result choice = TrackChoice::choose(tracks, preferredLanguages);
    // A negative index means nothing was chosen, and the result is then a Kind::None source.
    if (choice.index < 0)
        return {};
    SubtitleSource chosen = candidates[choice.index].source;
    // For the log: the chosen track's title, followed by TrackChoice's account of why it was
    // chosen.
    chosen.description = tracks[choice.index].title + QStringLiteral(": ") + TrackChoice::describe(choice, tracks);
    return chosen;
}
