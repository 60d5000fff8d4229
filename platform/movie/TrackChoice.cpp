/*
 * Picks one track of one kind, then turns the choice into text for a log line. choose returns an
 * index into the list it was given, the reason for the pick and the number of tracks. describe
 * turns that Result back into text, with the language normalized.
 */
#include "platform/movie/TrackChoice.h"

#include "platform/LanguageCodes.h"

#include <QCoreApplication>

#include <algorithm>

TrackChoice::Result TrackChoice::choose(const QList<TrackInfo> &tracks, const QStringList &preferredLanguages)
{
    const int count = int(tracks.size());
    const auto firstEnabled
        = std::find_if(tracks.cbegin(), tracks.cend(), [](const TrackInfo &t) { return t.enabled; });
    // The default Result: index -1 with reason None.
    if (firstEnabled == tracks.cend())
        return {};
    const int first = int(firstEnabled - tracks.cbegin());
    // A single track is enabled here, since firstEnabled found it.
    if (count == 1)
        return { 0, Reason::Only, count };
    if (preferredLanguages.isEmpty())
        return { first, Reason::First, count };
    // The languages form the outer loop, so preference order beats track order: preferences fra,
    // deu over tracks deu, fra give index 1. Disabled tracks match here too.
    for (const QString &language : preferredLanguages)
        for (int i = 0; i < count; ++i)
            if (LanguageCodes::same(tracks[i].language, language))
                return { i, Reason::PreferredLanguage, count };
    // The default mark counts only on enabled tracks.
    for (int i = 0; i < count; ++i)
        if (tracks[i].enabled && tracks[i].isDefault)
            return { i, Reason::MarkedDefault, count };
    return { first, Reason::First, count };
}

QString TrackChoice::describe(const Result &result, const QList<TrackInfo> &tracks)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("TrackChoice", text); };
    // An index of -1 from a None result falls here.
    if (result.index < 0 || result.index >= tracks.size())
        return tr("no track");
    const TrackInfo &track = tracks[result.index];
    // Shown counting from one: index 1 of 3 tracks reads "track 2 of 3".
    QString text = tr("track %1 of %2").arg(result.index + 1).arg(result.count);
    const QString language = LanguageCodes::normalized(track.language);
    if (!language.isEmpty())
        text += QStringLiteral(" (%1)").arg(language);
    switch (result.reason) {
    case Reason::PreferredLanguage:
        return text + tr(", the preferred language");
    case Reason::MarkedDefault:
        return text + tr(", marked default; no track in a preferred language");
    case Reason::First:
        return text + tr(", the first");
    // Only and None add no reason to the text.
    case Reason::Only:
    case Reason::None:
        break;
    }
    return text;
}
