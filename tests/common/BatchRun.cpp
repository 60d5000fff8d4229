#include "common/BatchRun.h"

#include <QProcess>

BatchRun BatchRun::run(const QStringList &arguments, const QString &program, const QProcessEnvironment &environment)
{
    QProcess batch;
    batch.setProcessEnvironment(environment);
    batch.start(program.isEmpty() ? QStringLiteral(KESTRIN_BIN_DIR "/kestrin-batch") : program, arguments);
    BatchRun run;
    if (!batch.waitForFinished(300000)) {
        batch.kill();
        batch.waitForFinished();
        return run;
    }
    run.exitCode = batch.exitStatus() == QProcess::NormalExit ? batch.exitCode() : -1;
    run.messages = QString::fromUtf8(batch.readAllStandardError());
    return run;
}
