/*
 * Wraps one QProcess run for a worker thread. start finds the program and launches it with stdout
 * and stderr merged. readLine, write and finish wait in kPollMs slices, so a stop flag set on
 * another thread is noticed within about 50 ms. Every byte read goes both to mPending, which
 * takeLine cuts into lines, and to mOutput, the capped copy returned in the Result. stop escalates
 * from the chosen signal to terminate to kill, and the destructor calls it for a child still
 * running.
 */
#include "platform/ToolProcess.h"

#include "platform/ToolFinder.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <csignal>
#include <signal.h>
#include <sys/types.h>

namespace {

constexpr int kPollMs = 50;
constexpr int kGraceMs = 3000;
// At most 1 << 20 bytes, one MiB, of output are kept.
constexpr qsizetype kKeptOutput = 1 << 20;

} // namespace

QString ToolProcess::Result::lastLines(int count) const
{
    // Runs of \r and \n count as one break and empty pieces are dropped, so progress redrawn with
    // \r yields one line per update.
    QStringList lines = output.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(QLatin1Char('\n'));
}

ToolProcess::ToolProcess(const QString &program, const QStringList &arguments)
    : mProgram(program)
    , mArguments(arguments)
    , mProcess(std::make_unique<QProcess>())
    , mStopSignal(SIGTERM)
    , mStopGraceMs(kGraceMs)
{ }

ToolProcess::~ToolProcess()
{
    if (mProcess->state() != QProcess::NotRunning) {
        stop();
    }
}

void ToolProcess::setWorkingDirectory(const QString &folder)
{
    mProcess->setWorkingDirectory(folder);
}
void ToolProcess::setStopFlag(const std::atomic_bool *stop)
{
    mStop = stop;
}
void ToolProcess::setStopSignal(int signal)
{
    mStopSignal = signal;
}
void ToolProcess::setStopGrace(int milliseconds)
{
    mStopGraceMs = milliseconds;
}

bool ToolProcess::start()
{
    mProgramPath = ToolFinder::find(mProgram);
    if (mProgramPath.isEmpty()) {
        mStartError = ToolFinder::missingMessage(mProgram);
        return false;
    }
    mProcess->setProcessChannelMode(QProcess::MergedChannels);
    mProcess->start(mProgramPath, mArguments);
    if (!mProcess->waitForStarted()) {
        mStartError = QCoreApplication::translate("ToolProcess", "%1 could not be started: %2")
                          .arg(mProgram, mProcess->errorString());
        return false;
    }
    return true;
}

qint64 ToolProcess::processId() const
{
    return mProcess->processId();
}

void ToolProcess::keepOutput(const QByteArray &bytes)
{
    mOutput += bytes;
    // Drops the oldest bytes: with 1,048,600 bytes held, the first 24 go and the last 1,048,576
    // stay.
    if (mOutput.size() > kKeptOutput)
        mOutput.remove(0, mOutput.size() - kKeptOutput);
}

void ToolProcess::readAvailable()
{
    const QByteArray bytes = mProcess->readAllStandardOutput();
    mPending += bytes;
    keepOutput(bytes);
}

bool ToolProcess::takeLine(QString *line, bool includeUnterminated)
{
    qsizetype end = -1;
    for (qsizetype i = 0; i < mPending.size(); ++i) {
        if (mPending.at(i) == '\n' || mPending.at(i) == '\r') {
            end = i;
            break;
        }
    }
    // No line end yet: the bytes wait for more output unless the caller accepts an unterminated
    // rest.
    if (end < 0) {
        if (!includeUnterminated || mPending.isEmpty())
            return false;
        end = mPending.size();
    }
    *line = QString::fromLocal8Bit(mPending.left(end));
    // "\r\n" is one line end.
    qsizetype skip = end + 1;
    // Consumes the end byte, plus a \n that follows a \r; for an unterminated rest, end is the
    // size and skip is one past it, hence the min below.
    if (end < mPending.size() && mPending.at(end) == '\r' && skip < mPending.size() && mPending.at(skip) == '\n')
        ++skip;
    mPending.remove(0, std::min(skip, mPending.size()));
    return true;
}

bool ToolProcess::readLine(QString *line, bool includeUnterminated)
{
    for (;;) {
        if (takeLine(line, false))
            return true;
        // mStopped makes stop() run only once although the flag stays set.
        if (stopRequested() && !mStopped)
            stop();
        // After the child has ended, one last read collects bytes still in the pipe before
        // deciding that no line is left.
        if (mProcess->state() == QProcess::NotRunning) {
            readAvailable();
            if (takeLine(line, false))
                return true;
            const bool hasRest = !mPending.isEmpty();
            if (hasRest && includeUnterminated)
                return takeLine(line, true);
            // An unwanted unterminated rest is discarded, so a later call returns false at once.
            mPending.clear();
            return false;
        }
        // The wait is capped at kPollMs so the stop flag and the child's state are checked again
        // soon.
        mProcess->waitForReadyRead(kPollMs);
        readAvailable();
    }
}

bool ToolProcess::write(const QByteArray &bytes)
{
    qint64 offset = 0;
    while (offset < bytes.size()) {
        if (stopRequested() || mProcess->state() != QProcess::Running)
            return false;
        const qint64 written = mProcess->write(bytes.constData() + offset, bytes.size() - offset);
        if (written < 0)
            return false;
        // The offset advances by what write reports, so the loop carries on from there if only
        // part was taken.
        offset += written;
        // Keep the pipe's buffer small: wait until the child has taken it.
        while (mProcess->bytesToWrite() > 0) {
            if (stopRequested() || mProcess->state() != QProcess::Running)
                return false;
            mProcess->waitForBytesWritten(kPollMs);
            readAvailable();
        }
    }
    return true;
}

void ToolProcess::closeWriteChannel()
{
    mProcess->closeWriteChannel();
}

ToolProcess::Result ToolProcess::finish()
{
    Result result;
    // started is false both when start was never called or the program was not found and when it
    // failed to launch.
    result.started = mStartError.isEmpty() && !mProgramPath.isEmpty();
    result.error = mStartError;
    if (result.started) {
        while (mProcess->state() != QProcess::NotRunning) {
            if (stopRequested() && !mStopped)
                stop();
            mProcess->waitForFinished(kPollMs);
            readAvailable();
        }
        // One more read after the loop collects output that arrived between the last poll and the
        // exit.
        readAvailable();
        result.crashed = mProcess->exitStatus() == QProcess::CrashExit;
        result.exitCode = mProcess->exitCode();
    }
    result.stopped = mStopped;
    result.output = QString::fromLocal8Bit(mOutput);
    return result;
}

void ToolProcess::stop()
{
    mStopped = true;
    if (mProcess->state() == QProcess::NotRunning)
        return;
    const qint64 pid = mProcess->processId();
    // A signal other than SIGTERM goes straight to the child's pid; SIGTERM goes through
    // QProcess::terminate, which sends it on Unix.
    if (pid > 0 && mStopSignal != SIGTERM)
        ::kill(pid_t(pid), mStopSignal);
    else
        mProcess->terminate();
    if (mProcess->waitForFinished(mStopGraceMs))
        return;
    // A child still alive after mStopGraceMs is sent SIGTERM, and after another kGraceMs (3 s) it
    // is killed.
    mProcess->terminate();
    if (!mProcess->waitForFinished(kGraceMs)) {
        mProcess->kill();
        mProcess->waitForFinished(kGraceMs);
    }
}

ToolProcess::Result ToolProcess::run(const QString &program, const QStringList &arguments,
    const std::function<void(const QString &line)> &onLine, const std::atomic_bool *stop,
    const QString &workingDirectory)
{
    ToolProcess process(program, arguments);
    process.setStopFlag(stop);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    if (process.start()) {
        // Standard input is closed at once, so a program that reads it sees end of file instead of
        // waiting forever.
        process.closeWriteChannel();
        QString line;
        while (process.readLine(&line))
            if (onLine)
                onLine(line);
    }
    // finish also builds the Result when start failed, carrying the error text.
    return process.finish();
}
