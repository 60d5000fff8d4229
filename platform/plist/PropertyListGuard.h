#pragma once

#include <QByteArray>
#include <QString>

// Looks at an XML or binary property list before libplist parses it, and
// says why it must not be parsed. libplist recurses once per level of
// nesting and expands every reference of a binary list into a copy of its
// own, so a small hostile file could exhaust the stack or the memory. The
// look itself never recurses.
class PropertyListGuard
{
public:
    // Deeper than any file of ours: a media tree a few folders deep nests
    // about twice as many levels.
    static constexpr int kMaxDepth = 512;
    // Nodes a binary list may expand to, shared references counted each time.
    static constexpr quint64 kMaxNodes = 4'000'000;

    // Empty when the bytes may be parsed; otherwise why not, for the log.
    static QString xmlRefusal(const QByteArray &bytes);
    static QString binaryRefusal(const QByteArray &bytes);
};
