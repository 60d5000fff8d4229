#pragma once

#include "authoring/DiscLimits.h"
#include "authoring/DiscSetPlan.h"
#include "conversion/MovieSelection.h"
#include "movtoy4m/ChapterPlan.h"

#include <QString>
#include <QStringList>

class SettingsModel;

// What Convert does with the movies of the media list, decided before
// anything is converted, the same for the window and kestrin-batch; each
// tells it its own way. More movies than a disc has tracks for are refused
// first, then a converted file that would write over a movie. A disc that
// may overflow and movies that share one converted file are warnings the
// person may go on with. It lives with the disc's limits because it needs
// both them and the conversion's selection.
class ConversionDecision
{
public:
    enum class Outcome {
        TooManyTracks, // refused before anything else is looked at
        TooManyEntries, // refused: more chapters than a track or the disc can hold
        Clash, // refused: selection.clashes names the movies in the way
        Convert, // selection.workList, and selection.lost as failures
        OnlyLost, // nothing to convert, but selection.lost have no converted file
        NoMovies, // the media list is empty
        OnlyMissing, // nothing to convert; selection.missing were converted before
        UpToDate, // every movie is converted and up to date
    };

    // By movie path: where each movie a disc set cuts may be cut.
    using CutSpans = QHash<QString, QList<ConversionSettings::CutSpan>>;

    Outcome outcome = Outcome::NoMovies;
    DiscLimits::Estimate estimate; // left empty by selectMovies
    MovieSelection::Result selection;
    // With a disc set: which movie goes on which disc. The limits are
    // still those of one disc, the strictest.
    std::optional<DiscSetPlan> plan;

    // The disc's limits, then the movies to convert; opens every movie once
    // for its length and chapters (twice for its length with a disc set).
    static ConversionDecision decide(const QStringList &mediaList, const QString &projectFolder, int videoBitRate,
        const ChapterPlan &chapters = {}, bool discSet = false);
    // What a conversion that starts now works with, as
    // ConversionSettings::startFromModel, and with a disc set where its
    // movies may be cut.
    static ConversionSettings conversionSettings(SettingsModel &model, const QStringList &mediaList);
    // The movies to convert alone, without the limits: a second look once
    // the person has answered the warnings.
    // With a disc set, `cutSpans` as cutSpans() gives them.
    static ConversionDecision selectMovies(
        const QStringList &mediaList, const QString &projectFolder, const CutSpans &cutSpans = {});
    // Where the project's disc set cuts its movies: none without a set.
    static CutSpans cutSpans(const SettingsModel &model, const QStringList &mediaList);

    // A set holds what overflows one disc.
    bool overflows() const { return estimate.overflows() && !(plan && plan->isSet()); }
    // Refused by a limit of the disc format: nothing may be converted.
    bool exceedsLimits() const { return outcome == Outcome::TooManyTracks || outcome == Outcome::TooManyEntries; }

    // For a person, as the disc's limits and the selection word them.
    QString tooManyTracksText() const;
    QString tooManyEntriesText() const;
    // The text of whichever limit refused.
    QString limitText() const;
    QString overflowText() const;
    QString clashText() const;

private:
    static Outcome outcomeOf(const QStringList &mediaList, const MovieSelection::Result &selection);
};
