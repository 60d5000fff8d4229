/*
 * Pads a short disc program stream to kMinimumPacks packs by inserting copies of one padding pack,
 * built from the last pack's own header, ahead of that last pack, then writes the result back
 * atomically.
 */
#include "conversion/TrackPadding.h"

#include "platform/FileSafety.h"

#include <QFile>

namespace {

const QByteArray kPackStart = QByteArray::fromHex("000001ba");
const QByteArray kPaddingStart = QByteArray::fromHex("000001be");
constexpr int kMpeg1PackHeader = 12;
constexpr int kMpeg2PackHeader = 14;

} // namespace

int TrackPadding::packHeaderLength(const QByteArray &pack)
{
    if (!pack.startsWith(kPackStart) || pack.size() < kMpeg2PackHeader)
        return 0;
    // '01' after the start code marks MPEG-2, whose header may end in up to
    // seven stuffing bytes; MPEG-1's begins '0010'.
    const auto marker = uchar(pack.at(4));
    // Example: an MPEG-2 header whose byte 13 ends in bits 011 has three stuffing bytes, making 17
    // bytes in all.
    if ((marker & 0xc0) == 0x40)
        return kMpeg2PackHeader + (uchar(pack.at(13)) & 0x07);
    if ((marker & 0xf0) == 0x20)
        return kMpeg1PackHeader;
    return 0;
}

QByteArray TrackPadding::paddingPack(const QByteArray &packHeader)
{
    // The length field counts what follows the 4-byte start code and 2-byte length: with a 12-byte
    // MPEG-1 header it is 2324 − 12 − 6 = 2306, and the pack is 12 + 6 + 2306 = 2324 bytes.
    const int length = kPackSize - int(packHeader.size()) - 6;
    QByteArray pack = packHeader + kPaddingStart;
    pack.append(char(length >> 8)).append(char(length & 0xff));
    pack.append(length, char(0xff));
    return pack;
}

TrackPadding::Result TrackPadding::padToMinimum(const QString &mpgPath, QString *error)
{
    QFile input(mpgPath);
    if (!input.open(QIODevice::ReadOnly)) {
        if (error)
            *error = input.errorString();
        return Result::WriteFailed;
    }
    const qint64 size = input.size();
    // An empty file, or one that is not made of whole packs, is no disc stream and is left
    // untouched.
    if (size == 0 || size % kPackSize != 0)
        return Result::NotADiscStream;
    const qint64 packs = size / kPackSize;
    if (packs >= kMinimumPacks)
        return Result::Unchanged;
    const QByteArray stream = input.readAll();
    input.close();
    const QByteArray lastPack = stream.right(kPackSize);
    const int headerLength = packHeaderLength(lastPack);
    if (headerLength == 0)
        return Result::NotADiscStream;

    const QByteArray padding = paddingPack(lastPack.left(headerLength));
    QByteArray padded = stream.first(stream.size() - kPackSize);
    // A stream of 100 packs gets 200 padding packs, followed by its last pack again, for 300 in
    // all.
    for (qint64 i = packs; i < kMinimumPacks; ++i)
        padded += padding;
    padded += lastPack;
    return FileSafety::writeAtomically(mpgPath, padded, error) ? Result::Padded : Result::WriteFailed;
}
