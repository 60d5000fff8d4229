/*
 * Handles raw file-name bytes: checks them for well-formed UTF-8 and shows them readably.
 * sequenceLength() checks one sequence at a time; isUtf8() and shownBytes() both step through the
 * bytes with it.
 */
#include "platform/PathNames.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0 when none
// starts there (a stray byte, an overlong form, a surrogate, beyond U+10FFFF).
int sequenceLength(const QByteArray &bytes, qsizetype at)
{
    const uchar lead = uchar(bytes.at(at));
    if (lead < 0x80)
        return 1;
    int length = 0;
    char32_t lowest = 0;
    // The lead byte gives the length; a bare continuation byte (0x80–0xBF) or any lead of 0xF8 and
    // above ends in the last branch and returns 0.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes is not well-formed.
    if (at + length > bytes.size())
        return 0;
    // Keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    char32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const uchar next = uchar(bytes.at(at + i));
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms are caught by `lowest`: 0xC0 0x80 decodes to 0, which is below 0x80, so it is
    // rejected.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString PathNames::lastPathComponent(const QString &path)
{
    QString trimmed = path;
    // Trailing slashes are dropped, but never the last character: "/a/b/" becomes "/a/b", and "/"
    // or "///" becomes "/".
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    // A path without a slash is its own last component, and the root stays "/".
    return slash < 0 || trimmed.size() == 1 ? trimmed : trimmed.mid(slash + 1);
}

bool PathNames::isUtf8(const QByteArray &name)
{
    for (qsizetype at = 0; at < name.size();) {
        const int length = sequenceLength(name, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

QString PathNames::shownBytes(const QByteArray &name)
{
    QString shown;
    for (qsizetype at = 0; at < name.size();) {
        const int length = sequenceLength(name, at);
        if (length > 0)
            shown += QString::fromUtf8(name.constData() + at, length);
        else
            shown += QString::asprintf("\\x%02X", uchar(name.at(at)));
        // An invalid byte advances one place only, so the byte after it is tried as a new lead.
        at += std::max(length, 1);
    }
    return shown;
}

QString PathNames::notUtf8Text(const QByteArray &name)
{
    return QCoreApplication::translate(
        "PathNames", "The name %1 is not valid UTF-8, and Kestrin can only use names in UTF-8. Rename it.")
        .arg(shownBytes(name));
}
