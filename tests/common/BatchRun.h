#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>

// One run of the real kestrin-batch program, waited for.
struct BatchRun
{
    int exitCode = -1; // -1 when it crashed or did not end in time
    QString messages; // what it printed to standard error

    // The build's kestrin-batch unless `program` names another, given five
    // minutes: a hung run fails its test soon.
    static BatchRun run(const QStringList &arguments, const QString &program = QString(),
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    // A run that is long by nature (a whole CD's worth of movie): given as
    // long as the test function may take, less `checking` for looking at
    // what it made afterwards.
    static BatchRun runLong(const QStringList &arguments, std::chrono::seconds checking);

private:
    static BatchRun waitFor(const QStringList &arguments, const QString &program,
        const QProcessEnvironment &environment, std::chrono::milliseconds limit);
};
