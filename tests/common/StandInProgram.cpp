/*
 * Builds a shell-script test double. The constructor writes the script into a temporary folder,
 * puts the folder's pid, log and release file paths into the text, and puts the folder first on
 * this process's PATH. The destructor restores the saved PATH and kills the script if it still
 * runs. Tests watch the script only through files: the pid file it writes on start, the log its
 * traps append to, and the release file that ends its loop.
 */
#include "common/StandInProgram.h"

#include <QFile>

#include <csignal>
#include <sys/types.h>

StandInProgram::StandInProgram(const QString &name, const QString &body)
    : mOldPath(qgetenv("PATH"))
{
    // The pid line comes before the body, so started() turns true as soon as the script runs. $$
    // is the shell's own pid.
    QString text = QStringLiteral("#!/bin/sh\necho $$ > '@PIDFILE@'\n") + body;
    text.replace(QStringLiteral("@PIDFILE@"), mFolder.filePath(QStringLiteral("pid")));
    text.replace(QStringLiteral("@LOG@"), mFolder.filePath(QStringLiteral("log")));
    text.replace(QStringLiteral("@RELEASE@"), mFolder.filePath(QStringLiteral("release")));
    QFile script(mFolder.filePath(name));
    // Every step must succeed for isValid(). The owner execute bit is what lets the shell start
    // the script by name from PATH.
    mValid = mFolder.isValid() && script.open(QIODevice::WriteOnly) && script.write(text.toUtf8()) == text.size()
        && script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    script.close();
    // PATH is changed even when the script could not be written, so the destructor's restore
    // always has something to undo.
    qputenv("PATH", path());
}

StandInProgram::~StandInProgram()
{
    qputenv("PATH", mOldPath);
    if (running())
        ::kill(pid_t(pid()), SIGKILL);
}

QString StandInProgram::hangingBody()
{
    // With TERM, INT and HUP ignored, only a signal such as the destructor's SIGKILL ends the
    // endless sleep loop.
    return QStringLiteral("trap '' TERM INT HUP\nwhile :; do sleep 1; done\n");
}

QString StandInProgram::cdrdaoWriteBody(int abortSeconds)
{
    // TERM, INT and HUP only append their names to the log, and writing goes on. QUIT logs QUIT,
    // waits abortSeconds in 1 s steps, prints the abort line and exits 1. Otherwise a progress
    // line is printed every 0.2 s until the release file exists.
    return QStringLiteral("for s in TERM INT HUP; do trap \"echo $s >> '@LOG@'\" $s; done\n"
                          "trap 'echo QUIT >> \"@LOG@\"; n=0; while [ $n -lt %1 ]; do sleep 1; n=$((n+1)); done; "
                          "echo \"ERROR: Writing aborted by the user.\"; exit 1' QUIT\n"
                          "echo \"Cdrdao stand-in, writing to a recorder that is not there\"\n"
                          "n=0\n"
                          "while [ ! -e '@RELEASE@' ]; do n=$((n+1)); "
                          "echo \"Wrote $n of 1000 MB (Buffers 100%  98%).\"; sleep 0.2; done\n"
                          "echo \"Writing finished successfully.\"\n")
        .arg(abortSeconds);
}

QByteArray StandInProgram::path() const
{
    // Joined with a colon as POSIX PATH is, with the folder name in the file system's encoding.
    return QFile::encodeName(mFolder.path()) + ':' + mOldPath;
}

qint64 StandInProgram::pid() const
{
    QFile file(mFolder.filePath(QStringLiteral("pid")));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Gives 0 until the script has written its pid, or when the file cannot be read. toLongLong
    // also gives 0 for text that is not a number.
    return file.readAll().trimmed().toLongLong();
}

bool StandInProgram::started() const
{
    return pid() > 0;
}

bool StandInProgram::running() const
{
    const qint64 id = pid();
    // Signal 0 sends nothing. It only checks that the process exists and may be signalled.
    if (id <= 0 || ::kill(pid_t(id), 0) != 0)
        return false;
    // A zombie has ended: only its parent has not yet collected it.
    QFile status(QStringLiteral("/proc/%1/stat").arg(id));
    // In /proc/<pid>/stat, the state follows the command name in parentheses, so ") Z " marks a
    // zombie. If the file cannot be opened, the process counts as running.
    return !status.open(QIODevice::ReadOnly) || !status.readAll().contains(") Z ");
}

QString StandInProgram::log() const
{
    QFile file(mFolder.filePath(QStringLiteral("log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void StandInProgram::release()
{
    // An empty file is enough, because the cdrdao body only tests that the file exists.
    QFile file(mFolder.filePath(QStringLiteral("release")));
    if (file.open(QIODevice::WriteOnly))
        file.close();
}
