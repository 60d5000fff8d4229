#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of the real kestrin-batch program, waited for.
struct BatchRun
{
    int exitCode = -1; // -1 when it crashed or did not end in time
    QString messages; // what it printed to standard error

    // The build's kestrin-batch unless `program` names another.
    static BatchRun run(const QStringList &arguments, const QString &program = QString(),
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
};
