/*
 * Tries strict UTF-8 first and asks uchardet only when that fails, falling back to WINDOWS-1252
 * whenever its answer is of no use.
 */
#include "platform/CharsetDetector.h"

#include <QStringDecoder>

#include <uchardet.h>

QString CharsetDetector::detect(const QByteArray &text)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // decode() is lazy: only the conversion to QString runs it.
    const QString decoded = utf8.decode(text);
    if (!utf8.hasError())
        return QStringLiteral("UTF-8");
    uchardet_t detector = uchardet_new();
    QString charset;
    // A non-zero return from uchardet_handle_data leaves `charset` empty, which the fallback below
    // handles.
    if (uchardet_handle_data(detector, text.constData(), size_t(text.size())) == 0) {
        uchardet_data_end(detector);
        charset = QString::fromLatin1(uchardet_get_charset(detector));
    }
    uchardet_delete(detector);
    // The UTF-8 decode has already failed here, so an answer of "ASCII" or "UTF-8" cannot be right
    // for these bytes.
    if (charset.isEmpty() || charset.compare(QLatin1String("ASCII"), Qt::CaseInsensitive) == 0
        || charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("WINDOWS-1252");
    return charset;
}
