/*
 * Maps language tags to one three-letter form. normalized() trims, lower-cases and looks the tag
 * up in a fixed table; parseList() and same() both compare tags only through it.
 */
#include "platform/LanguageCodes.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// The languages whose bibliographic and terminology codes differ, and the
// two-letter codes of the languages movies are most often dubbed into.
const QHash<QString, QString> &synonyms()
{
    // Maps each bibliographic code and each listed two-letter code straight to its terminology
    // code, such as "fr" and "fre" to "fra". Values are never keys, so one lookup is enough. A tag
    // missing from the table passes through unchanged.
    static const QHash<QString, QString> table {
        { QStringLiteral("alb"), QStringLiteral("sqi") },
        { QStringLiteral("arm"), QStringLiteral("hye") },
        { QStringLiteral("baq"), QStringLiteral("eus") },
        { QStringLiteral("bur"), QStringLiteral("mya") },
        { QStringLiteral("chi"), QStringLiteral("zho") },
        { QStringLiteral("cze"), QStringLiteral("ces") },
        { QStringLiteral("dut"), QStringLiteral("nld") },
        { QStringLiteral("fre"), QStringLiteral("fra") },
        { QStringLiteral("geo"), QStringLiteral("kat") },
        { QStringLiteral("ger"), QStringLiteral("deu") },
        { QStringLiteral("gre"), QStringLiteral("ell") },
        { QStringLiteral("ice"), QStringLiteral("isl") },
        { QStringLiteral("mac"), QStringLiteral("mkd") },
        { QStringLiteral("mao"), QStringLiteral("mri") },
        { QStringLiteral("may"), QStringLiteral("msa") },
        { QStringLiteral("per"), QStringLiteral("fas") },
        { QStringLiteral("rum"), QStringLiteral("ron") },
        { QStringLiteral("slo"), QStringLiteral("slk") },
        { QStringLiteral("tib"), QStringLiteral("bod") },
        { QStringLiteral("wel"), QStringLiteral("cym") },
        { QStringLiteral("ar"), QStringLiteral("ara") },
        { QStringLiteral("cs"), QStringLiteral("ces") },
        { QStringLiteral("da"), QStringLiteral("dan") },
        { QStringLiteral("de"), QStringLiteral("deu") },
        { QStringLiteral("el"), QStringLiteral("ell") },
        { QStringLiteral("en"), QStringLiteral("eng") },
        { QStringLiteral("es"), QStringLiteral("spa") },
        { QStringLiteral("fi"), QStringLiteral("fin") },
        { QStringLiteral("fr"), QStringLiteral("fra") },
        { QStringLiteral("he"), QStringLiteral("heb") },
        { QStringLiteral("hi"), QStringLiteral("hin") },
        { QStringLiteral("hu"), QStringLiteral("hun") },
        { QStringLiteral("it"), QStringLiteral("ita") },
        { QStringLiteral("ja"), QStringLiteral("jpn") },
        { QStringLiteral("ko"), QStringLiteral("kor") },
        { QStringLiteral("nl"), QStringLiteral("nld") },
        { QStringLiteral("no"), QStringLiteral("nor") },
        { QStringLiteral("pl"), QStringLiteral("pol") },
        { QStringLiteral("pt"), QStringLiteral("por") },
        { QStringLiteral("ro"), QStringLiteral("ron") },
        { QStringLiteral("ru"), QStringLiteral("rus") },
        { QStringLiteral("sv"), QStringLiteral("swe") },
        { QStringLiteral("tr"), QStringLiteral("tur") },
        { QStringLiteral("uk"), QStringLiteral("ukr") },
        { QStringLiteral("zh"), QStringLiteral("zho") },
    };
    return table;
}

} // namespace

QString LanguageCodes::normalized(const QString &tag)
{
    // Trimming and lower-casing come before the lookup, so " FR " also gives "fra".
    const QString code = tag.trimmed().toLower();
    if (code.isEmpty() || code == QLatin1String("und"))
        return {};
    // value() with `code` as its default returns the tag as it is when the table has no entry for
    // it.
    return synonyms().value(code, code);
}

QStringList LanguageCodes::parseList(const QString &text)
{
    // A run of spaces, commas or semicolons counts as one separator, and empty pieces are skipped,
    // so "de,, ;eng" gives two entries.
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    QStringList codes;
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
        const QString code = normalized(part);
        // Repeats are found after normalizing, so "de ger deu" keeps a single "deu" at the place
        // where it first appears; a tag that normalizes to empty, like "und", is dropped.
        if (!code.isEmpty() && !codes.contains(code))
            codes.append(code);
    }
    return codes;
}

bool LanguageCodes::same(const QString &a, const QString &b)
{
    const QString left = normalized(a);
    // Two empty or undetermined tags do not match: same("und", "und") is false.
    return !left.isEmpty() && left == normalized(b);
}
