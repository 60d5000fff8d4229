#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One track of a movie as the choice between tracks sees it.
struct TrackInfo
{
    QString language; // as the movie tags it; empty when untagged
    bool isDefault = false; // marked as the one to play by default
    QString title;
    // False for a track the movie keeps switched off, such as the other
    // languages of a QuickTime movie: taken only when asked for by language.
    bool enabled = true;
};

// Which of a movie's tracks of one kind (sound, subtitles) to take, by the
// person's preferred languages.
class TrackChoice
{
public:
    enum class Reason { None, Only, PreferredLanguage, MarkedDefault, First };

    struct Result
    {
        int index = -1; // into the tracks given; -1 when there are none
        Reason reason = Reason::None;
        int count = 0; // how many tracks there were to choose from
    };

    // None when no track is enabled. With no preferred language, the first
    // enabled track, as before languages could be preferred. Otherwise the
    // first track in the language preferred first, then the next language,
    // and so on; failing all of them, the first enabled track marked
    // default, else the first enabled one.
    static Result choose(const QList<TrackInfo> &tracks, const QStringList &preferredLanguages);

    // "track 2 of 3 (deu), the preferred language", for the log.
    static QString describe(const Result &result, const QList<TrackInfo> &tracks);
};
