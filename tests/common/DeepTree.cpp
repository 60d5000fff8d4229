/*
 * Writes one nested tree in both property list forms, XML text and binary bplist00, built directly
 * as bytes. At every level a dictionary maps Group to "g" and Entries to an array that holds only
 * the next level's dictionary, and the deepest array is empty.
 */
#include "common/DeepTree.h"

#include <vector>

QByteArray DeepTree::xml(int levels)
{
    const QByteArray open = "<dict><key>Group</key><string>g</string><key>Entries</key><array>";
    const QByteArray close = "</array></dict>";
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    // Reserving the whole size up front avoids repeated growth when the levels run into many
    // thousands.
    bytes.reserve(bytes.size() + levels * (open.size() + close.size()) + 16);
    // All the opening tags come first and all the closing tags after them, so the nesting depth
    // equals `levels`.
    for (int i = 0; i < levels; ++i)
        bytes += open;
    for (int i = 0; i < levels; ++i)
        bytes += close;
    return bytes + "</plist>\n";
}

namespace {

void appendBigEndian(QByteArray &bytes, quint64 value, int size)
{
    // Writes the low `size` bytes of value, most significant first: value 0x104 with size 4 gives
    // 00 00 01 04.
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes += char((value >> shift) & 0xff);
}

} // namespace

// Objects: the strings "Group", "Entries" and "g", then for every level a
// dictionary (index 3 + 2i) and the array of its entries (4 + 2i).
QByteArray DeepTree::binary(int levels)
{
    constexpr int kReference = 4;
    constexpr int kOffset = 4;
    QByteArray bytes = "bplist00";
    std::vector<quint64> offsets;
    const auto object = [&](const QByteArray &marker) {
        offsets.push_back(quint64(bytes.size()));
        bytes += marker;
    };
    object(QByteArray("\x55") + "Group");
    object(QByteArray("\x57") + "Entries");
    object(QByteArray("\x51") + "g");
    for (int i = 0; i < levels; ++i) {
        QByteArray dictionary("\xd2");
        // Keys come first and then values: references 0 and 1 are the keys, and 2 and the level's
        // own array (4 + 2i) are their values.
        for (const quint64 reference : { quint64(0), quint64(1), quint64(2), quint64(4 + 2 * i) })
            appendBigEndian(dictionary, reference, kReference);
        object(dictionary);
        QByteArray array(i + 1 < levels ? "\xa1" : "\xa0");
        // Every array except the deepest refers to the next level's dictionary, 3 + 2(i + 1).
        if (i + 1 < levels)
            appendBigEndian(array, quint64(3 + 2 * (i + 1)), kReference);
        object(array);
    }
    const quint64 table = quint64(bytes.size());
    for (const quint64 offset : offsets)
        appendBigEndian(bytes, offset, kOffset);
    // The trailer: six unused bytes, the offset and reference sizes, the object count, the top
    // object (3, the outermost dictionary) and where the offset table begins.
    bytes += QByteArray(6, '\0');
    bytes += char(kOffset);
    bytes += char(kReference);
    appendBigEndian(bytes, offsets.size(), 8);
    appendBigEndian(bytes, 3, 8);
    appendBigEndian(bytes, table, 8);
    return bytes;
}
