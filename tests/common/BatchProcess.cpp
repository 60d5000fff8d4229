/*
 * Runs kestrin-batch from the build's bin folder as a child process and adds its standard error to
 * mMessages as it is read. This lets waitFor watch for a line while the program still runs, and
 * lets signal then send the process a POSIX signal at that moment.
 */
#include "common/BatchProcess.h"

#include <QProcessEnvironment>

#include <csignal>

BatchProcess::BatchProcess(const QByteArray &path)
{
    if (!path.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), QString::fromLocal8Bit(path));
        mProcess.setProcessEnvironment(environment);
    }
    // With standard error as the read channel, waitForReadyRead wakes on what the program prints
    // there.
    mProcess.setReadChannel(QProcess::StandardError);
}

void BatchProcess::start(const QStringList &arguments)
{
    mProcess.start(QStringLiteral(KESTRIN_BIN_DIR "/kestrin-batch"), arguments);
}

bool BatchProcess::waitFor(const QString &text)
{
    while (!messages().contains(text))
        if (!mProcess.waitForReadyRead(120000))
            return messages().contains(text);
    return true;
}

QString BatchProcess::messages()
{
    mMessages += QString::fromUtf8(mProcess.readAllStandardError());
    return mMessages;
}

void BatchProcess::signal(int number)
{
    ::kill(pid_t(mProcess.processId()), number);
}
