#pragma once

#include <QString>

// Red Book wants every track of a disc to last at least 4 seconds, 300
// sectors; some drives refuse a disc with a shorter one. A short or still
// movie multiplexes into far fewer sectors, so its program stream gets
// padding packs (empty sectors that vcdxbuild keeps) up to that length.
class TrackPadding
{
public:
    // A disc stream's pack fills one sector's 2324 bytes of user data.
    static constexpr int kPackSize = 2324;
    static constexpr int kMinimumPacks = 300;

    enum class Result { Unchanged, Padded, NotADiscStream, WriteFailed };

    // Inserts padding packs before the stream's last pack (which carries the
    // end code) until it holds kMinimumPacks. A stream that is not made of
    // whole packs (a generic MPEG stream) is left as it is. `error` says why
    // it could not be written.
    static Result padToMinimum(const QString &mpgPath, QString *error = nullptr);

    // One pack holding only a padding packet, with `packHeader` (a copy of
    // the stream's own pack header, MPEG-1 or MPEG-2) in front.
    static QByteArray paddingPack(const QByteArray &packHeader);
    // The length of the pack header that `pack` begins with; 0 when it
    // begins with none.
    static int packHeaderLength(const QByteArray &pack);
};
