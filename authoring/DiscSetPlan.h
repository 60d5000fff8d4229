#pragma once

#include "authoring/DiscCapacity.h"
#include "conversion/ConversionSettings.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class SettingsModel;

// Which movie goes on which disc of a set, when the movies of a project need
// more than one CD: as few discs as can hold them, every disc but the last
// filled almost to the brim, and a movie cut only when it does not fit whole
// where it starts. The room is counted as Fit to Disc counts it, at the
// project's rates, so a disc planned here never overflows.
//
// Where a movie is cut is only bounded here: between the moment the disc is
// kLeastFill full (later, when the discs after it would not hold the rest)
// and the moment it is full. The conversion picks the frame within that
// span. A cut at the latest moment leaves the later discs' spans as planned;
// a cut elsewhere means planning the rest again from there.
class DiscSetPlan
{
public:
    // Every disc of a set but its last is at least this full.
    static constexpr double kLeastFill = 0.97;

    // A stretch of one movie on one disc: one track of that disc.
    struct Part
    {
        int movie = 0; // index into the planned tracks
        double from = 0; // seconds into the movie
        double to = 0;
        double seconds() const { return to - from; }
    };

    // Where a disc's last movie may be cut, in seconds into that movie.
    struct CutSpan
    {
        int movie = 0;
        double earliest = 0;
        double latest = 0;
    };

    struct Disc
    {
        QList<Part> parts;
        qint64 sectors = 0; // of the disc's image
        std::optional<CutSpan> cut; // its last part goes on on the next disc
    };

    QList<Disc> discs;
    QList<DiscCapacity::Track> tracks; // as planned: a part's movie indexes them
    qint64 discSectors = 0; // what each disc holds
    int discMinutes = 0;
    // False when a stretch of movie as short as a track may be does not fit
    // an empty disc: nothing is planned then.
    bool possible = true;

    // The plan for tracks in the order they play, at a video rate in kbit/s,
    // on CDs of `discMinutes`. Tracks that fit one disc make a one-disc plan.
    static DiscSetPlan make(const QList<DiscCapacity::Track> &tracks, int videoRate, int discMinutes);
    // The plan at the project's video rate on the CDs of the preferences.
    static DiscSetPlan forProject(const QList<DiscCapacity::Track> &tracks, const SettingsModel &settings);

    bool isSet() const { return discs.size() > 1; }
    // Where each movie that goes on over several discs may be cut, by the
    // movie's path, one span for each disc it ends.
    QHash<QString, QList<ConversionSettings::CutSpan>> cutSpans() const;
    // Which piece of its movie a part is: 0 for the first.
    int pieceOf(int disc, int part) const;
    double fill(int disc) const { return double(discs.at(disc).sectors) / double(discSectors); }
    // How full the set is, all its discs together: 0 to 1.
    double setFill() const;
    // Each disc's share of its CD, for a person: "Disc 1: 79.2 of 80 min,
    // Disc 2: 31.0 of 80 min".
    QString shareText() const;
};
