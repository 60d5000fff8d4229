/*
 * Starts one run of kestrin-batch, or of another program, with the given environment, and blocks
 * until it exits or its time runs out, killing it in that case. run allows five minutes, and
 * runLong allows what QtTest's per-function limit leaves after the checking time.
 */
#include "common/BatchRun.h"

#include <QProcess>

#include <algorithm>

namespace {

constexpr std::chrono::milliseconds kShortRun = std::chrono::minutes(5);

// What QtTest allows one test function: its default unless the test's
// environment sets it.
std::chrono::milliseconds functionLimit()
{
    bool set = false;
    const int limit = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT", &set);
    // An unset, zero, negative or unreadable value falls back to five minutes.
    return set && limit > 0 ? std::chrono::milliseconds(limit) : std::chrono::milliseconds(std::chrono::minutes(5));
}

} // namespace

BatchRun BatchRun::run(const QStringList &arguments, const QString &program, const QProcessEnvironment &environment)
{
    return waitFor(arguments, program, environment, kShortRun);
}

BatchRun BatchRun::runLong(const QStringList &arguments, std::chrono::seconds checking)
{
    // With a 15-minute function limit and 60 s of checking this gives 14 minutes, and never less
    // than five minutes, even when the limit leaves less.
    return waitFor(arguments, QString(), QProcessEnvironment::systemEnvironment(),
        std::max(kShortRun, functionLimit() - checking));
}

BatchRun BatchRun::waitFor(const QStringList &arguments, const QString &program,
    const QProcessEnvironment &environment, std::chrono::milliseconds limit)
{
    QProcess batch;
    batch.setProcessEnvironment(environment);
    batch.start(program.isEmpty() ? QStringLiteral(KESTRIN_BIN_DIR "/kestrin-batch") : program, arguments);
    BatchRun run;
    if (batch.waitForFinished(int(limit.count()))) {
        // A crash sets -1, and a run killed for time keeps the default -1.
        run.exitCode = batch.exitStatus() == QProcess::NormalExit ? batch.exitCode() : -1;
    } else {
        batch.kill();
        batch.waitForFinished();
    }
    // Also what a run stopped for taking too long printed: where it was.
    run.messages = QString::fromUtf8(batch.readAllStandardError());
    return run;
}
