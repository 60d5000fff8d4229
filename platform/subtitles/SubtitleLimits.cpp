/*
 * Sweeps the events in start order, keeping a min-heap of kept events still on screen, ordered by
 * end time, and a running byte total. It drops any event that would push either count past its
 * limit, then returns the kept events in their original order.
 */
#include "platform/subtitles/SubtitleLimits.h"

#include <algorithm>
#include <numeric>
#include <queue>
#include <vector>

namespace {

struct Shown
{
    qint64 endMs;
    qsizetype bytes;

    bool operator>(const Shown &other) const { return endMs > other.endMs; }
};

} // namespace

QList<SubtitleReader::Event> SubtitleLimits::keep(const QList<SubtitleReader::Event> &events)
{
    std::vector<qsizetype> byStart(size_t(events.size()));
    std::iota(byStart.begin(), byStart.end(), 0);
    std::stable_sort(byStart.begin(), byStart.end(),
        [&events](qsizetype a, qsizetype b) { return events[a].startMs < events[b].startMs; });

    std::vector<bool> kept(size_t(events.size()), false);
    // The kept events still shown, the first to end on top.
    std::priority_queue<Shown, std::vector<Shown>, std::greater<Shown>> shown;
    qsizetype shownBytes = 0;
    for (qsizetype index : byStart) {
        const SubtitleReader::Event &event = events[index];
        // An event that ends exactly when the next one starts no longer counts: an end of 5000 and
        // a start of 5000 retire it.
        while (!shown.empty() && shown.top().endMs <= event.startMs) {
            shownBytes -= shown.top().bytes;
            shown.pop();
        }
        const qsizetype bytes = event.line.size();
        // Example: three overlapping 10 KB lines. The first is kept; the second would make 20480
        // bytes, over 16384, so it is dropped, as is the third if it starts before the first ends.
        if (int(shown.size()) >= kMostShownAtOnce || shownBytes + bytes > kMostTextAtOnce)
            continue;
        kept[size_t(index)] = true;
        shown.push({ event.startMs + event.durationMs, bytes });
        shownBytes += bytes;
    }

    QList<SubtitleReader::Event> result;
    for (qsizetype index = 0; index < events.size(); ++index)
        if (kept[size_t(index)])
            result.append(events[index]);
    return result;
}
