#pragma once

#include "platform/discrecording/DRTrack.h"
#include "platform/discrecording/DiscJob.h"

#include <memory>
#include <vector>

class DRBurn;
class DRDevice;
class DiscComparison;
class DiscReader;
class TrackFeeder;

// Reads a disc back and compares every data sector of every track with what
// the layout's producers serve: the same producers that fed the burn, so no
// second copy of the image is kept anywhere. The disc's track table is
// checked against the layout first, so that another disc is told as such
// instead of as millions of different sectors. Ends in success when every
// sector matches, with DiscComparison's words either way.
class VerifySession : public DiscJob
{
    Q_OBJECT

public:
    // Sectors asked of the disc at once; a block that fails is read again
    // sector by sector, to tell the unreadable ones.
    static constexpr uint32_t kBlocksPerRead = 64;

    // `source`: what DiscReader opens (a recorder's device node or an image).
    // The layout must not be burning: its producers serve this session.
    VerifySession(const QString &source, const DRLayout &layout, QObject *parent = nullptr);
    ~VerifySession() override;

    // The verification of what `burn` wrote: it reads sourceAfter() and
    // ejects the disc at its end when the burn was to eject it.
    static std::unique_ptr<VerifySession> after(const DRBurn &burn, const DRLayout &layout);
    // What to read back after `burn` wrote `layout`: the recorder's device
    // node, or the image file the "Disc Image File" recorder wrote.
    static QString sourceAfter(const DRBurn &burn, const DRLayout &layout);
    // What to read for a disc in `recorder`, or, for the recorder that
    // writes image files, `imageFile`.
    static QString sourceOf(const DRDevice &recorder, const QString &imageFile);

    QString source() const { return mSource; }

    // start(), then this thread's events until the end, so that a stop
    // asked meanwhile (a signal, a timer) is heard.
    JobResult runWithEvents();

protected:
    JobResult work() override;

private:
    JobResult compareDisc();
    JobResult ejectedAfter(const JobResult &result);
    QString prepareTracks();
    void cleanupTracks();
    QString whyAnotherDisc(const DiscReader &disc) const;
    uint64_t expectedSpan(size_t index) const;
    bool compareTrack(DiscReader &disc, size_t index, DiscComparison &comparison, QString *error);
    void compareSectors(
        DiscReader &disc, TrackFeeder &track, uint32_t address, uint32_t count, DiscComparison &comparison);
    bool sectorMatches(const TrackFeeder &track, const char *reference, const char *read) const;
    void reportProgress(uint64_t count);

    QString mSource;
    std::shared_ptr<DRDevice> mRecorderToEject;
    std::vector<std::unique_ptr<TrackFeeder>> mFeeders;
    std::vector<char> mReference;
    std::vector<char> mRead;
    uint64_t mSectorsToCompare = 0;
    uint64_t mSectorsCompared = 0;
};
