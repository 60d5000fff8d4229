#include "conversion/ConversionReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

void ConversionReport::addFailure(const Failure &failure)
{
    failures.append(failure);
    if (succeeded())
        outcome = Outcome::Failed;
}

QString ConversionReport::failureText() const
{
    QStringList parts;
    for (const Failure &failure : failures) {
        QString part = QFileInfo(failure.movie).fileName() + QStringLiteral(": ") + failure.reason;
        if (!failure.output.isEmpty())
            part += QLatin1Char('\n') + failure.output;
        parts << part;
    }
    return parts.join(QStringLiteral("\n\n"));
}

void ConversionReport::addMissing(const QStringList &movies)
{
    for (const QString &movie : movies)
        addFailure({ movie,
            QCoreApplication::translate("ConversionReport",
                "%1 is missing, and there is no converted file of it: put it back, or take it out of the media tree.")
                .arg(QDir::toNativeSeparators(movie)),
            {} });
}
