#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// kestrin-batch as a person or a script runs it, its standard error read as
// it comes, so that a test can act at a moment of its work.
class BatchProcess
{
public:
    // With `path`, the program finds the tools it runs there.
    explicit BatchProcess(const QByteArray &path = {});

    void start(const QStringList &arguments);
    // Waits until the program has printed `text`; false when it ended first.
    bool waitFor(const QString &text);
    // Everything printed so far.
    QString messages();
    QProcess &process() { return mProcess; }
    void signal(int number);

private:
    QProcess mProcess;
    QString mMessages;
};
