/*
 * Parses the old text property list form by recursive descent with one cursor, mPos, which every
 * reader advances past what it consumes. read() resets the cursor and error and calls readValue(),
 * which checks the depth and dispatches on the next character. Strings, arrays and dictionaries
 * come back as QString, QVariantList and QVariantMap, and data as QByteArray. Each failure goes
 * through fail(), and callers pass the invalid QVariant it returns straight up.
 */
#include "platform/plist/TextPropertyListReader.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

// Characters an unquoted string may hold; any other character ends it, so in `a=b;` the bare
// string a stops at '='.
bool isBareChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
        || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

// Maps one hex digit of either case to 0..15, and anything else to -1, which callers treat as an
// error.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

TextPropertyListReader::TextPropertyListReader(const QByteArray &text)
    : mText(text)
{ }

QVariant TextPropertyListReader::read()
{
    mPos = 0;
    mError.clear();
    QVariant value = readValue(0);
    if (!value.isValid())
        return value;
    skipSpaceAndComments();
    // A valid value followed by anything but space or comments, as in `a b`, is refused rather
    // than ignored.
    if (!atEnd())
        return fail(QStringLiteral("unexpected text after the end"));
    return value;
}

QVariant TextPropertyListReader::fail(const QString &why)
{
    // Only the first reason is kept, so the innermost failure's position survives while the
    // callers unwind.
    if (mError.isEmpty())
        mError = QStringLiteral("%1 at byte %2").arg(why).arg(mPos);
    return {};
}

void TextPropertyListReader::skipSpaceAndComments()
{
    while (!atEnd()) {
        const char c = peek();
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            ++mPos;
        } else if (c == '/' && mPos + 1 < mText.size() && mText.at(mPos + 1) == '/') {
            while (!atEnd() && peek() != '\n')
                ++mPos;
        } else if (c == '/' && mPos + 1 < mText.size() && mText.at(mPos + 1) == '*') {
            const qsizetype end = mText.indexOf("*/", mPos + 2);
            // An unclosed block comment swallows the rest of the text.
            mPos = end < 0 ? mText.size() : end + 2;
        } else {
            return;
        }
    }
}

bool TextPropertyListReader::expect(char c)
{
    skipSpaceAndComments();
    if (peek() != c)
        return false;
    ++mPos;
    return true;
}

QVariant TextPropertyListReader::readValue(int depth)
{
    // Each dictionary or array adds one level, so in `{a=(b);}` the string b is read at depth 2;
    // the limit is checked before descending.
    if (depth > kMaxDepth)
        return fail(QStringLiteral("nested too deeply"));
    skipSpaceAndComments();
    switch (peek()) {
    case '{':
        return readDictionary(depth);
    case '(':
        return readArray(depth);
    case '<':
        return readData();
    default: {
        QString text;
        // A quoted string that fails has already set a more exact error, which fail() keeps here.
        if (!readString(&text))
            return fail(QStringLiteral("expected a value"));
        return text;
    }
    }
}

QVariant TextPropertyListReader::readDictionary(int depth)
{
    ++mPos; // '{'
    QVariantMap map;
    for (;;) {
        // Checked before each key, so both `{}` and a closing brace after the last ';' end the
        // dictionary.
        if (expect('}'))
            return map;
        QString key;
        skipSpaceAndComments();
        if (!readString(&key))
            return fail(QStringLiteral("expected a key"));
        if (!expect('='))
            return fail(QStringLiteral("expected '='"));
        QVariant value = readValue(depth + 1);
        if (!value.isValid())
            return value;
        map.insert(key, value);
        if (!expect(';'))
            return fail(QStringLiteral("expected ';'"));
    }
}

QVariant TextPropertyListReader::readArray(int depth)
{
    ++mPos; // '('
    QVariantList list;
    // An empty array `()` is handled before the loop, because the loop needs a value before any
    // comma.
    if (expect(')'))
        return list;
    for (;;) {
        QVariant value = readValue(depth + 1);
        if (!value.isValid())
            return value;
        list.append(value);
        if (expect(')'))
            return list;
        if (!expect(','))
            return fail(QStringLiteral("expected ',' or ')'"));
        if (expect(')')) // a trailing comma is allowed
            return list;
    }
}

QVariant TextPropertyListReader::readData()
{
    ++mPos; // '<'
    QByteArray bytes;
    int high = -1;
    for (;;) {
        // Spaces and comments may sit between hex digits, so `<0a 0b>` reads as two bytes.
        skipSpaceAndComments();
        if (atEnd())
            return fail(QStringLiteral("unterminated data"));
        const char c = mText.at(mPos++);
        if (c == '>')
            break;
        const int nibble = hexValue(c);
        if (nibble < 0)
            return fail(QStringLiteral("bad hex digit in data"));
        if (high < 0) {
            high = nibble;
        } else {
            // Digits pair up high then low: 4 followed by a gives (4 << 4) | 10 = 74.
            bytes.append(char(high << 4 | nibble));
            high = -1;
        }
    }
    if (high >= 0)
        return fail(QStringLiteral("odd number of hex digits in data"));
    return bytes;
}

bool TextPropertyListReader::readString(QString *out)
{
    if (peek() == '"')
        return readQuotedString(out);
    const qsizetype start = mPos;
    while (!atEnd() && isBareChar(peek()))
        ++mPos;
    // An empty bare string, as at '=' or at the end, is not a string; the caller reports it.
    if (mPos == start)
        return false;
    *out = QString::fromUtf8(mText.mid(start, mPos - start));
    return true;
}

bool TextPropertyListReader::readQuotedString(QString *out)
{
    ++mPos; // opening quote
    QByteArray utf8;
    for (;;) {
        if (atEnd()) {
            fail(QStringLiteral("unterminated string"));
            return false;
        }
        const char c = mText.at(mPos++);
        if (c == '"')
            break;
        if (c != '\\') {
            // Raw bytes and escape results are collected and decoded as UTF-8 only once the
            // closing quote is reached.
            utf8.append(c);
        } else if (!readEscape(&utf8)) {
            return false;
        }
    }
    *out = QString::fromUtf8(utf8);
    return true;
}

bool TextPropertyListReader::readEscape(QByteArray *utf8)
{
    if (atEnd()) {
        fail(QStringLiteral("unterminated escape"));
        return false;
    }
    const char c = mText.at(mPos++);
    switch (c) {
    case 'n':
        utf8->append('\n');
        return true;
    case 't':
        utf8->append('\t');
        return true;
    case 'r':
        utf8->append('\r');
        return true;
    case 'a':
        utf8->append('\a');
        return true;
    case 'b':
        utf8->append('\b');
        return true;
    case 'f':
        utf8->append('\f');
        return true;
    case 'v':
        utf8->append('\v');
        return true;
    case 'U':
    case 'u': {
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int nibble = atEnd() ? -1 : hexValue(peek());
            if (nibble < 0) {
                fail(QStringLiteral("bad \\U escape"));
                return false;
            }
            // Exactly four hex digits build one UTF-16 unit: `\U00e9` gives 0x00e9.
            unit = char16_t(unit << 4 | nibble);
            ++mPos;
        }
        utf8->append(QString(QChar(unit)).toUtf8());
        return true;
    }
    default:
        if (c >= '0' && c <= '7') {
            int value = c - '0';
            // Up to three octal digits in all: `\101` gives 1*64 + 0*8 + 1 = 65.
            for (int i = 0; i < 2 && !atEnd() && peek() >= '0' && peek() <= '7'; ++i)
                value = value * 8 + (mText.at(mPos++) - '0');
            utf8->append(char(value));
            return true;
        }
        utf8->append(c); // \" \\ and any other character stand for themselves
        return true;
    }
}
