#include "platform/TimeLeft.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr double kFirstEstimateFraction = 0.10;
// Before this, even a tenth done says little about the pace.
constexpr qint64 kFirstEstimateMs = 3000;
// Samples kept; beyond it every other one goes, so a long step costs no
// more memory than a short one.
constexpr std::size_t kMostSamples = 512;

QString clock(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString secs = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secs);
    return QStringLiteral("%1:%2").arg(minutes).arg(secs);
}

} // namespace

void TimeLeft::record(qint64 elapsedMs, double fraction)
{
    mLastMs = std::max(mLastMs, elapsedMs);
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Only a step forward is news: the pace is measured between the moments
    // each fraction was first reached, since a step reports in whole
    // percents, or once a movie.
    if (!mSamples.empty() && fraction <= mSamples.back().fraction)
        return;
    mSamples.push_back({ mLastMs, fraction });
    if (mSamples.size() > kMostSamples)
        thin();
}

void TimeLeft::clear()
{
    mSamples.clear();
    mLastMs = 0;
}

void TimeLeft::thin()
{
    // The first and the last stay: they bound the pace.
    std::vector<Sample> kept;
    kept.reserve(mSamples.size() / 2 + 2);
    for (std::size_t index = 0; index + 1 < mSamples.size(); index += 2)
        kept.push_back(mSamples[index]);
    kept.push_back(mSamples.back());
    mSamples.swap(kept);
}

std::optional<qint64> TimeLeft::leftMs() const
{
    if (mSamples.empty())
        return std::nullopt;
    const Sample now = mSamples.back();
    if (now.fraction < kFirstEstimateFraction || now.fraction >= 1.0 || mLastMs < kFirstEstimateMs)
        return std::nullopt;
    // The pace since half of today's fraction was done; from the start when
    // the reports come too seldom to tell that moment.
    const auto found = std::find_if(mSamples.begin(), mSamples.end(),
        [&now](const Sample &sample) { return sample.fraction >= now.fraction / 2; });
    const Sample halfway = found->elapsedMs < now.elapsedMs ? *found : Sample { 0, 0 };
    const double msPerWhole = now.elapsedMs > halfway.elapsedMs
        ? (now.elapsedMs - halfway.elapsedMs) / (now.fraction - halfway.fraction)
        : mLastMs / now.fraction;
    // Time has passed since the last step forward, but the part under way
    // is at most as large as that step.
    const double lastStep = now.fraction - (mSamples.size() > 1 ? mSamples[mSamples.size() - 2].fraction : 0.0);
    const double sinceMs = double(mLastMs - now.elapsedMs);
    const double left = std::max(
        { msPerWhole * (1.0 - now.fraction) - sinceMs, msPerWhole * (1.0 - now.fraction - lastStep), 0.0 });
    return qint64(left + 0.5);
}

QString TimeLeft::text() const
{
    const std::optional<qint64> left = leftMs();
    return left ? text(*left) : QString();
}

QString TimeLeft::text(qint64 leftMs)
{
    return QCoreApplication::translate("TimeLeft", "about %1 left").arg(clock((leftMs + 999) / 1000));
}
