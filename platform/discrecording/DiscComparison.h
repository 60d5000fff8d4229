#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The tally of a disc read back against its image, sector by sector, and
// the answer it gives: every sector matched, or where the first fault lies
// and how many sectors differ, cannot be read or are missing at the end.
// A sector that cannot be read is not called different: the disc may be
// fine in another drive.
class DiscComparison
{
public:
    void addMatching(uint64_t sectors) { mMatching += sectors; }
    void addDifferent(uint32_t address, int track);
    void addUnreadable(uint32_t address, int track);
    // The disc ends `sectors` before the image does, at `address`.
    void addMissing(uint32_t address, uint64_t sectors);

    bool verified() const { return mDifferent == 0 && mUnreadable == 0 && mMissing == 0; }
    uint64_t matching() const { return mMatching; }
    uint64_t different() const { return mDifferent; }
    uint64_t unreadable() const { return mUnreadable; }
    uint64_t missing() const { return mMissing; }

    // "Disc verified: 312,450 sectors match." or where and how the disc
    // differs from the image.
    QString text() const;

    // A sector's address as the time it is into the disc, "00:41:12".
    static QString timeAt(uint32_t address);
    // 312450 as "312,450".
    static QString number(uint64_t value);

private:
    struct Place
    {
        uint32_t address;
        int track;
    };

    QString faultText() const;
    QString missingText() const;

    uint64_t mMatching = 0;
    uint64_t mDifferent = 0;
    uint64_t mUnreadable = 0;
    uint64_t mMissing = 0;
    std::optional<Place> mFirstDifferent;
    std::optional<Place> mFirstUnreadable;
    uint32_t mMissingFrom = 0;
};
