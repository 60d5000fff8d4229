#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A test double for a program: a shell script of that name in a folder put
// first on PATH while the object lives, for what cannot happen here with the
// real one (a recorder to burn on, a program that hangs). The script's text
// may use @PIDFILE@ (written before the script's body runs), @LOG@ (a file to
// append to) and @RELEASE@ (a file that release() makes). The destructor
// restores PATH and kills the stand-in if it still runs.
class StandInProgram
{
public:
    StandInProgram(const QString &name, const QString &body);
    ~StandInProgram();

    StandInProgram(const StandInProgram &) = delete;
    StandInProgram &operator=(const StandInProgram &) = delete;

    // A body that ignores SIGTERM, SIGINT and SIGHUP and never ends.
    static QString hangingBody();
    // cdrdao writing to a recorder: "Wrote" lines until release(), then its
    // success line. Every signal it gets is logged; SIGQUIT is its abort,
    // which takes `abortSeconds` (flushing the drive, unlocking the tray)
    // and ends with an "aborted" line.
    static QString cdrdaoWriteBody(int abortSeconds = 0);

    bool isValid() const { return mValid; }
    // The value of PATH with the stand-in's folder first, for child processes.
    QByteArray path() const;
    // Whether the stand-in has started (its pid file is written).
    bool started() const;
    // Whether the process that started is still there.
    bool running() const;
    QString log() const;
    void release();

private:
    qint64 pid() const;

    QTemporaryDir mFolder;
    QByteArray mOldPath;
    bool mValid = false;
};
