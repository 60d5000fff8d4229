#pragma once

#include "platform/movie/TrackChoice.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where a movie's subtitles come from: a text subtitle file beside it with
// the same base name ("movie.srt", "movie.deu.srt"; .srt, .ass, .ssa, .vtt),
// or a text subtitle stream inside it (Matroska, MP4). Of several, the
// preferred languages choose; with none preferred, a file comes first.
struct SubtitleSource
{
    enum class Kind { None, File, Stream };

    Kind kind = Kind::None;
    QString path; // the subtitle file, or the movie holding the stream
    int streamIndex = -1; // of the stream in the movie
    QString description; // "movie.deu.srt (deu), the preferred language", for the log

    bool isNone() const { return kind == Kind::None; }

    static SubtitleSource find(const QString &moviePath, const QStringList &preferredLanguages);

    // The extensions of the subtitle files looked for.
    static const QStringList &fileExtensions();
};
