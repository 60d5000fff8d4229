/*
 * Writes the batch tool's progress to a stdio stream, each line with a fixed prefix. In Terminal
 * style one status line stays at the bottom: write() erases it, prints a lasting line and redraws
 * it, and status() rewrites it in place. mStep and mStepClock mark the current step, so the
 * time-left estimate restarts on a new step name or after endStep.
 */
#include "app/batch/BatchProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

const char *const kPrefix = "kestrin-batch: ";

} // namespace

BatchProgress::Style BatchProgress::styleFor(bool quiet)
{
    if (quiet)
        return Style::Quiet;
    // Redirected or piped standard error gets plain lines, with no escape codes in them.
    return ::isatty(STDERR_FILENO) ? Style::Terminal : Style::Lines;
}

BatchProgress::BatchProgress(Style style, std::FILE *out)
    : mStyle(style)
    , mOut(out)
{ }

void BatchProgress::say(const QString &line)
{
    if (mStyle != Style::Quiet)
        write(line);
}

void BatchProgress::warn(const QString &line)
{
    write(line);
}

void BatchProgress::change(const QString &line)
{
    if (mStyle == Style::Lines)
        write(line);
}

void BatchProgress::status(const QString &step, const QString &detail, int percent)
{
    if (mStyle != Style::Terminal)
        return;
    // The first status after endStep finds the clock invalid and starts a new step even under the
    // same name.
    if (step != mStep || !mStepClock.isValid()) {
        mStep = step;
        mStepClock.start();
        mTimeLeft.clear();
    }
    mTimeLeft.record(mStepClock.elapsed(), percent / 100.0);
    QString text = QStringLiteral("%1 %2%").arg(step).arg(percent);
    if (!detail.isEmpty())
        text += QStringLiteral(", ") + detail;
    const QString left = mTimeLeft.text();
    if (!left.isEmpty())
        text += QStringLiteral(", ") + left;
    // Unchanged text is not drawn again.
    if (text == mStatus)
        return;
    mStatus = text;
    showStatus();
}

void BatchProgress::endStep()
{
    clearStatus();
    mStatus.clear();
    mStep.clear();
    mStepClock.invalidate();
}

// A line that stays goes above the step's line, which then comes back.
void BatchProgress::write(const QString &line)
{
    clearStatus();
    std::fprintf(mOut, "%s%s\n", kPrefix, qPrintable(line));
    if (!mStatus.isEmpty())
        showStatus();
    std::fflush(mOut);
}

void BatchProgress::clearStatus()
{
    if (mStyle == Style::Terminal && !mStatus.isEmpty())
        std::fputs("\r\033[K", mOut);
}

// Cut to the terminal's width: a line that wraps could not be rewritten.
void BatchProgress::showStatus()
{
    const QString line = QString::fromLatin1(kPrefix) + mStatus;
    // The line, prefix included, keeps one column less than the terminal's width but at least 20
    // characters: 80 columns keep 79.
    std::fprintf(mOut, "\r\033[K%s", qPrintable(line.left(std::max(terminalColumns() - 1, 20))));
    std::fflush(mOut);
}

int BatchProgress::terminalColumns() const
{
    winsize size {};
    if (::ioctl(fileno(mOut), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}
