#pragma once

#include <QByteArray>
#include <QString>

// Which character set a text file is written in, as uchardet tells it.
class CharsetDetector
{
public:
    // "UTF-8" for text that is valid UTF-8 (plain ASCII too); otherwise
    // uchardet's answer ("ISO-8859-1", "WINDOWS-1252", ...), and
    // "WINDOWS-1252" when it has none, the usual code page of files that
    // are not UTF-8.
    static QString detect(const QByteArray &text);
};
