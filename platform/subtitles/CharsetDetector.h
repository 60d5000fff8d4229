#pragma once

#include <QByteArray>
#include <QString>

// Which character set a text file is written in, as its byte-order mark or
// uchardet tells it.
class CharsetDetector
{
public:
    // The encoding a byte-order mark names ("UTF-8", "UTF-16LE",
    // "UTF-16BE", "UTF-32LE", "UTF-32BE"), whatever follows it. Otherwise
    // "UTF-8" for text that is valid UTF-8 (plain ASCII too), else uchardet's
    // answer ("ISO-8859-1", "WINDOWS-1252", ...), and "WINDOWS-1252" when it
    // has none, the usual code page of files that are not UTF-8.
    static QString detect(const QByteArray &text);

    // Whether `charset` is one of Unicode's encodings, which toUtf8() reads.
    static bool isUnicode(const QString &charset);
    // `text`, written in the Unicode encoding `charset`, as UTF-8 without
    // its byte-order mark; false when it is not valid text of that encoding.
    static bool toUtf8(const QByteArray &text, const QString &charset, QByteArray *utf8);
};
