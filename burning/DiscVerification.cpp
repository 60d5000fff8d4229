/*
 * Gathers what a verification needs. The reference is the project's disc image, laid out afresh
 * from its TOC. The source is named the way a burn target is, and a VerifySession can be made for
 * a finished burn. When BurnJob refuses the project or the TOC cannot be laid out, the result
 * carries only the reason.
 */
#include "burning/DiscVerification.h"

#include "VCDBurner/VCDBurner.h"
#include "burning/BurnJob.h"
#include "burning/BurnTarget.h"
#include "platform/discrecording/VerifySession.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("DiscVerification", text);
}
}

DiscVerification::Reference DiscVerification::forProject(const QString &projectFolder)
{
    const QString refusal = BurnJob::whyNotBurnable(projectFolder);
    if (!refusal.isEmpty())
        return { std::nullopt, refusal };
    QString reason;
    std::optional<DRLayout> layout = VCDBurner::layoutForCDRDAOTOC(
        QDir(projectFolder).filePath(QString::fromLatin1(BurnJob::kTocFileName)), &reason);
    if (!layout)
        return { std::nullopt, tr("The disc image cannot be read back for the comparison: %1").arg(reason) };
    return { std::move(layout), {} };
}

QString DiscVerification::sourceNamed(const QString &argument, QString *error)
{
    const std::optional<BurnTarget::Named> source = BurnTarget::named(argument, error);
    // An empty path means the argument was refused, and error holds the reason.
    return source ? source->path : QString();
}

std::unique_ptr<VerifySession> DiscVerification::sessionAfter(
    const DRBurn &burn, const QString &projectFolder, QString *error)
{
    const Reference reference = forProject(projectFolder);
    if (!reference.layout) {
        *error = reference.refusal;
        return nullptr;
    }
    return VerifySession::after(burn, *reference.layout);
}
