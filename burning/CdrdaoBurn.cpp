/*
 * Runs cdrdao for one burn and turns its output into progress and a JobResult. run() sets up a
 * ToolProcess with the arguments built from Options (optionsFor() derives those from a DRBurn),
 * the TOC's folder, the stop flag and SIGQUIT with a grace period. follow() then passes each
 * complete output line to a CdrdaoProgress and reports changes. judge() decides the result from
 * the last line and from how the process ended.
 */
#include "burning/CdrdaoBurn.h"

#include "burning/CdrdaoProgress.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/ToolFinder.h"
#include "platform/ToolProcess.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>
#include <csignal>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CdrdaoBurn", text);
}

// The checks run in this order. A process that never started fails with its error, or with the
// missing-tool message. A success line wins even after Stop. Otherwise the last line, or a note
// about empty or unterminated output, becomes the reason, and it is a stop or a failure depending
// on ran.stopped.
JobResult judge(const CdrdaoProgress &progress, const ToolProcess::Result &ran)
{
    if (!ran.started)
        return JobResult::failure(
            ran.error.isEmpty() ? ToolFinder::missingMessage(QStringLiteral("cdrdao")) : ran.error);
    if (progress.finishedSuccessfully())
        return JobResult::success(progress.lastLine());
    QString reason = progress.lastLine();
    if (!progress.hasLine())
        reason = ran.output.isEmpty() ? tr("cdrdao printed nothing.")
                                      : tr("cdrdao stopped in the middle of a line: %1").arg(ran.output.trimmed());
    return ran.stopped ? JobResult::stop(reason) : JobResult::failure(reason);
}

}

CdrdaoBurn::CdrdaoBurn(const QString &tocPath, const QString &deviceString, const Options &options)
    : mTocPath(tocPath)
    , mDeviceString(deviceString)
    , mOptions(options)
{ }

CdrdaoBurn::Options CdrdaoBurn::optionsFor(const DRBurn &burn)
{
    Options options;
    // Speeds at or below DRDeviceBurnSpeedMax leave 0, which means the recorder's fastest. For
    // example, 705.6 kB/s divided by 176.4 gives --speed 4, and a tiny speed is raised to 1.
    if (burn.requestedSpeed() > DRDeviceBurnSpeedMax)
        options.speed = qMax(1, int(std::lround(burn.requestedSpeed() / kCDSpeedKilobytes)));
    options.simulate = burn.isTest();
    options.eject = burn.ejectsRightAfterWriting();
    return options;
}

QStringList CdrdaoBurn::arguments(const QString &deviceString, const QString &tocPath, const Options &options)
{
    // The device, driver and TOC come last. For example, a simulated 4x burn gives: simulate -n
    // --overburn --force --speed 4 --device DEV --driver generic-mmc TOC.
    QStringList arguments { options.simulate ? QStringLiteral("simulate") : QStringLiteral("write"),
        QStringLiteral("-n"), QStringLiteral("--overburn"), QStringLiteral("--force") };
    if (options.speed > 0)
        arguments << QStringLiteral("--speed") << QString::number(options.speed);
    if (options.eject)
        arguments << QStringLiteral("--eject");
    return arguments << QStringList { QStringLiteral("--device"), deviceString, QStringLiteral("--driver"),
        QStringLiteral("generic-mmc"), tocPath };
}

JobResult CdrdaoBurn::run(const std::atomic_bool &stop, const ProgressHandler &onProgress)
{
    // cdrdao takes the TOC's relative file names in its working folder.
    const QFileInfo toc(mTocPath);
    ToolProcess cdrdao(QStringLiteral("cdrdao"), arguments(mDeviceString, toc.fileName(), mOptions));
    cdrdao.setWorkingDirectory(toc.absolutePath());
    cdrdao.setStopFlag(&stop);
    cdrdao.setStopSignal(SIGQUIT);
    cdrdao.setStopGrace(kAbortGraceMs);
    return follow(cdrdao, stop, onProgress, mOptions.simulate);
}

JobResult CdrdaoBurn::follow(
    ToolProcess &cdrdao, const std::atomic_bool &stop, const ProgressHandler &onProgress, bool simulation)
{
    CdrdaoProgress progress(simulation);
    JobProgress shown = progress.progress();
    onProgress(shown);
    // Once stop is set, the progress is switched to cancelling a single time. The handler hears
    // only when the progress differs from what it was last sent.
    const auto show = [&] {
        if (stop && progress.step() != CdrdaoProgress::Step::Cancelling)
            progress.cancel();
        if (progress.progress() != shown)
            onProgress(shown = progress.progress());
    };

    if (cdrdao.start()) {
        cdrdao.closeWriteChannel();
        QString line;
        // A last line without its line break is not a whole line: it is
        // neither progress nor the verdict.
        while (cdrdao.readLine(&line, false)) {
            progress.addLine(line);
            show();
        }
    }
    // This also runs when the start failed or nothing was printed, so a pending stop is still
    // shown before judging.
    show();
    return judge(progress, cdrdao.finish());
}
