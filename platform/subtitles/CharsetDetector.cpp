/*
 * Chooses a character set in a fixed order: a byte-order mark, then a strict UTF-8 decode, then
 * uchardet, with Windows-1252 as the last resort. isUnicode() and toUtf8() share
 * unicodeEncoding(), so toUtf8() accepts exactly the names isUnicode() approves.
 */
#include "platform/subtitles/CharsetDetector.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <uchardet.h>

#include <optional>

namespace {

std::optional<QStringConverter::Encoding> unicodeEncoding(const QString &charset)
{
    const std::optional<QStringConverter::Encoding> encoding
        = QStringConverter::encodingForName(charset.toLatin1().constData());
    // Excluding Latin1 and System leaves only Qt's Unicode encodings; a name Qt does not know
    // gives nullopt.
    if (!encoding || *encoding == QStringConverter::Latin1 || *encoding == QStringConverter::System)
        return std::nullopt;
    return encoding;
}

} // namespace

QString CharsetDetector::detect(const QByteArray &text)
{
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(text))
        return QString::fromLatin1(QStringConverter::nameForEncoding(*marked));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // decode() is lazy: only the conversion to QString runs it.
    const QString decoded = utf8.decode(text);
    if (!utf8.hasError())
        return QStringLiteral("UTF-8");
    uchardet_t detector = uchardet_new();
    QString charset;
    // When uchardet does not take the data, charset stays empty and the fallback below applies.
    if (uchardet_handle_data(detector, text.constData(), size_t(text.size())) == 0) {
        uchardet_data_end(detector);
        charset = QString::fromLatin1(uchardet_get_charset(detector));
    }
    uchardet_delete(detector);
    // ASCII and UTF-8 answers count as no answer, because this point is reached only for text that
    // already failed as UTF-8.
    if (charset.isEmpty() || charset.compare(QLatin1String("ASCII"), Qt::CaseInsensitive) == 0
        || charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("WINDOWS-1252");
    return charset;
}

bool CharsetDetector::isUnicode(const QString &charset)
{
    return unicodeEncoding(charset).has_value();
}

bool CharsetDetector::toUtf8(const QByteArray &text, const QString &charset, QByteArray *utf8)
{
    const std::optional<QStringConverter::Encoding> encoding = unicodeEncoding(charset);
    if (!encoding)
        return false;
    // The decoder passes over the byte-order mark, but neither over lone
    // surrogates nor a character cut off at the end: valid text is what
    // encodes back to the same bytes.
    QStringDecoder decoder(*encoding);
    const QString decoded = decoder.decode(text);
    if (decoder.hasError() || !QStringView(decoded).isValidUtf16())
        return false;
    // The encoder writes a mark only when the input had one, so a faithful round trip compares
    // equal to the original bytes.
    const bool marked = QStringConverter::encodingForData(text).has_value();
    QStringEncoder encoder(*encoding, marked ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    if (QByteArray(encoder.encode(decoded)) != text)
        return false;
    *utf8 = decoded.toUtf8();
    return true;
}
