/*
 * Decides what Convert does with the media list. decide estimates the disc's limits and, for a
 * disc set, builds the plan before any refusal, so a refused decision still holds both. It then
 * hands the plan's cut spans to selectMovies, and outcomeOf ranks that selection into one Outcome.
 * conversionSettings and cutSpans rebuild the same spans from the saved model, so a later
 * conversion cuts where the decision planned.
 */
#include "authoring/ConversionDecision.h"

#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

ConversionDecision ConversionDecision::decide(const QStringList &mediaList, const QString &projectFolder,
    int videoBitRate, const ChapterPlan &chapters, bool discSet)
{
    ConversionDecision decision;
    decision.estimate = DiscLimits::estimate(mediaList, projectFolder, videoBitRate, chapters);
    if (discSet)
        decision.plan
            = DiscSetPlan::make(DiscCapacity::movieTracks(mediaList), videoBitRate, Preferences::storedDiscMinutes());
    // Tracks are checked before entries: a list that breaks both limits reports TooManyTracks.
    if (decision.estimate.tooManyTracks()) {
        decision.outcome = Outcome::TooManyTracks;
        return decision;
    }
    if (decision.estimate.tooManyEntries()) {
        decision.outcome = Outcome::TooManyEntries;
        return decision;
    }
    // Without a plan no movie is cut, and an empty CutSpans gives every movie a single piece.
    const ConversionDecision selected
        = selectMovies(mediaList, projectFolder, decision.plan ? decision.plan->cutSpans() : CutSpans {});
    // Only the selection and outcome are taken, because selectMovies leaves its own estimate empty
    // and the one made here must stay.
    decision.selection = selected.selection;
    decision.outcome = selected.outcome;
    return decision;
}

ConversionSettings ConversionDecision::conversionSettings(SettingsModel &model, const QStringList &mediaList)
{
    ConversionSettings settings = ConversionSettings::startFromModel(model);
    settings.cutSpans = cutSpans(model, mediaList);
    return settings;
}

ConversionDecision::CutSpans ConversionDecision::cutSpans(const SettingsModel &model, const QStringList &mediaList)
{
    if (!model.discSet())
        return {};
    return DiscSetPlan::forProject(DiscCapacity::movieTracks(mediaList), model).cutSpans();
}

ConversionDecision ConversionDecision::selectMovies(
    const QStringList &mediaList, const QString &projectFolder, const CutSpans &cutSpans)
{
    ConversionDecision decision;
    QHash<QString, int> pieces;
    for (auto it = cutSpans.cbegin(); it != cutSpans.cend(); ++it)
        pieces.insert(it.key(), int(it.value().size()) + 1);
    decision.selection = MovieSelection::select(mediaList, projectFolder, pieces);
    decision.outcome = outcomeOf(mediaList, decision.selection);
    return decision;
}

ConversionDecision::Outcome ConversionDecision::outcomeOf(
    const QStringList &mediaList, const MovieSelection::Result &selection)
{
    // The order decides which outcome wins. One clash among ten movies to convert still gives
    // Clash, and lost movies beside work to do still give Convert.
    if (!selection.clashes.isEmpty())
        return Outcome::Clash;
    if (!selection.workList.isEmpty())
        return Outcome::Convert;
    if (!selection.lost.isEmpty())
        return Outcome::OnlyLost;
    if (mediaList.isEmpty())
        return Outcome::NoMovies;
    if (!selection.missing.isEmpty())
        return Outcome::OnlyMissing;
    return Outcome::UpToDate;
}

QString ConversionDecision::tooManyTracksText() const
{
    return DiscLimits::tooManyTracksText(estimate.tracks);
}

QString ConversionDecision::tooManyEntriesText() const
{
    return DiscLimits::tooManyEntriesText(estimate);
}

QString ConversionDecision::limitText() const
{
    // Any outcome but TooManyEntries gets the track text, even one that refused nothing.
    return outcome == Outcome::TooManyEntries ? tooManyEntriesText() : tooManyTracksText();
}

QString ConversionDecision::overflowText() const
{
    return DiscLimits::overflowText(estimate);
}

QString ConversionDecision::clashText() const
{
    return MovieSelection::clashText(selection.clashes);
}
