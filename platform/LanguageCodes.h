#pragma once

#include <QString>
#include <QStringList>

// Language tags as movies and people write them: ISO 639-2 codes in either
// of their forms ("ger" or "deu"), or the two-letter ISO 639-1 codes ("de").
// Everything is compared in one form, the three-letter terminology code.
class LanguageCodes
{
public:
    // "deu" for "ger", "GER", "de" or "deu"; other tags lower-cased as
    // they are; empty for an empty tag or "und" (undetermined).
    static QString normalized(const QString &tag);

    // An ordered list as a person types it ("deu, eng" or "de eng;fr"),
    // each entry normalized, empty entries and repeats dropped.
    static QStringList parseList(const QString &text);

    // Whether two tags name the same language.
    static bool same(const QString &a, const QString &b);
};
