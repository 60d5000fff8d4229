#pragma once

#include <QList>
#include <QString>

// Movies that mark chapters of their own, made by the ffmpeg command from an
// ffmetadata file and kept with the other fixtures.
class ChapteredMovie
{
public:
    // A `seconds` long movie, "mkv" or "mp4", whose chapters begin at
    // `starts` (seconds from its start; the first one normally 0). With
    // sound: 320x240 30 fps H.264 and a 48 kHz AAC tone. Without: a
    // 64x48 10 fps picture, quick to make for tests that only count.
    // `name` tells fixtures apart; empty when ffmpeg fails.
    static QString make(
        const QString &name, const QList<double> &starts, double seconds, const QString &container, bool withSound);

    // 0, then `count` more chapters `gap` seconds apart.
    static QList<double> evenly(int count, double gap);

    // The ffmetadata text giving those chapters.
    static QByteArray metadata(const QList<double> &starts, double seconds);
};
