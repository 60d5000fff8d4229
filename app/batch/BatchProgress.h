#pragma once

#include "platform/TimeLeft.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

// How kestrin-batch tells what it does, on standard error. On a terminal
// each step has one line, rewritten as the step goes on, with its
// percentage and the time it still needs; the step's last word replaces it.
// Elsewhere (a log file, a pipe) every change is a line of its own. Quiet,
// only problems are told.
class BatchProgress
{
public:
    enum class Style { Lines, Terminal, Quiet };

    // Terminal when standard error is one, unless quiet.
    static Style styleFor(bool quiet);

    explicit BatchProgress(Style style, std::FILE *out = stderr);

    // News that stays on the screen: not when quiet.
    void say(const QString &line);
    // A problem: always told.
    void warn(const QString &line);
    // One change of a step, as a line of its own when not on a terminal.
    void change(const QString &line);
    // Where `step` stands on a terminal: `detail` is what it is on,
    // `percent` (0 to 100) how far the whole step is.
    void status(const QString &step, const QString &detail, int percent);
    // The step's line goes; the next status begins a new step.
    void endStep();

private:
    void write(const QString &line);
    void clearStatus();
    void showStatus();
    int terminalColumns() const;

    Style mStyle;
    std::FILE *mOut;
    QString mStep;
    QString mStatus;
    QElapsedTimer mStepClock;
    TimeLeft mTimeLeft;
};
