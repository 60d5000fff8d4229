#pragma once

#include "platform/JobResult.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// How a whole conversion ended: which movies became base.mpg, which could
// not be converted and why, and whether Stop ended it. It succeeded when
// every movie of the work list was converted; a movie that failed makes it
// fail, unless Stop ended it.
struct ConversionReport : JobResult
{
    struct Failure
    {
        QString movie; // the movie's path
        QString reason; // in words
        QString output; // the last lines the failing program printed, if any
    };

    QStringList converted;
    QList<Failure> failures;
    int movieCount = 0; // the movies it was to convert, missing ones included

    // Nothing converted, nothing failed.
    ConversionReport() { outcome = Outcome::Succeeded; }

    void addFailure(const Failure &failure);

    // The failures as text for a person: each movie's name, the reason and
    // the program's last lines.
    QString failureText() const;

    // Movies missing from the disk that have no converted file: each one a
    // failure that says so.
    void addMissing(const QStringList &movies);

    // How it ended, in one line for a person: "4 movies converted in 15 s",
    // "Stopped: 2 of 5 movies converted".
    QString outcomeText() const;
};

Q_DECLARE_METATYPE(ConversionReport)
