#pragma once

// Subtitles for the benchmarks' movies: cues that cover the whole movie, the
// hardest case for the encoder as well as for the renderer.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace BenchSubtitles {

// The movies linked into `folder`, each with a SubRip file beside it whose
// cues fill 30 s, two lines each, a new one every two
// seconds.
inline QStringList withSubtitles(const QStringList &movies, const QString &folder)
{
    QStringList linked;
    for (const QString &movie : movies) {
        const QString link = QDir(folder).filePath(QFileInfo(movie).fileName());
        QFile::link(movie, link);
        QFile srt(QDir(folder).filePath(QFileInfo(movie).completeBaseName() + QStringLiteral(".srt")));
        if (!srt.open(QIODevice::WriteOnly))
            return {};
        for (int cue = 0; cue < 15; ++cue)
            srt.write(QStringLiteral("%1\n00:00:%2,000 --> 00:00:%3,900\nCue number %1 of the film\n"
                                     "and its second line\n\n")
                          .arg(cue + 1)
                          .arg(cue * 2, 2, 10, QLatin1Char('0'))
                          .arg(cue * 2 + 1, 2, 10, QLatin1Char('0'))
                          .toUtf8());
        linked << link;
    }
    return linked;
}

} // namespace BenchSubtitles
