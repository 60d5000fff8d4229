/*
 * Records failures and turns a report into text for a person. A failure makes a report that was
 * still succeeding fail; any other outcome, such as stopped, is kept. The outcome line counts
 * converted movies against a total drawn from the planned count and the movies accounted for.
 */
#include "conversion/ConversionReport.h"

#include "platform/ElapsedTime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ConversionReport", text);
}

QString movies(int count)
{
    return count == 1 ? tr("1 movie") : tr("%1 movies").arg(count);
}

QString someOfMovies(int some, int count)
{
    return count == 1 ? tr("%1 of 1 movie").arg(some) : tr("%1 of %2 movies").arg(some).arg(count);
}

} // namespace

void ConversionReport::addFailure(const Failure &failure)
{
    failures.append(failure);
    // Only a report still counted as succeeded becomes failed, so a failure noted after Stop
    // leaves the report stopped.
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
    // Missing movies never reach the workers, but they still count toward the total and each one
    // is recorded as a failure.
    movieCount += int(movies.size());
    for (const QString &movie : movies)
        addFailure({ movie,
            QCoreApplication::translate("ConversionReport",
                "%1 is missing, and there is no converted file of it: put it back, or take it out of the media tree.")
                .arg(QDir::toNativeSeparators(movie)),
            {} });
}

QString ConversionReport::outcomeText() const
{
    const int done = int(converted.size());
    // The larger of the planned count and the movies accounted for, so a report whose movieCount
    // was never set still has a total: 2 converted and 1 failed with movieCount 0 reads "2 of 3
    // movies".
    const int total = qMax(movieCount, done + int(failures.size()));
    if (stopped())
        return tr("Stopped: %1 converted").arg(someOfMovies(done, total));
    if (failed())
        return tr("%1 converted, %2 failed").arg(someOfMovies(done, total)).arg(failures.size());
    // Reached only when the report is neither stopped nor failed; it gives the elapsed time
    // instead of a total.
    return tr("%1 converted in %2").arg(movies(done), ElapsedTime::text(elapsedMilliseconds));
}
