/*
 * Inspects property-list bytes before libplist parses them and returns the reason to refuse them,
 * or an empty string to let them through. XML is scanned tag by tag for container nesting beyond
 * kMaxDepth, for <integer> values beyond 64 signed bits and for NUL characters, and comments and
 * CDATA sections are skipped. Binary input is checked through its trailer first. BinaryWalk then
 * visits the object graph from the root with its own stack, checks each object's bounds, integers
 * and strings, and sums depths and node counts from the leaves up against kMaxDepth and kMaxNodes,
 * refusing cycles.
 */
#include "platform/plist/PropertyListGuard.h"

#include <QtEndian>

#include <limits>
#include <optional>
#include <vector>

namespace {

const QString kTooDeep = QStringLiteral("nested more than %1 levels deep").arg(PropertyListGuard::kMaxDepth);
const QString kNulInString = QStringLiteral("a string holds a NUL character");

// ---- XML ----

bool isContainerTag(const QByteArray &bytes, qsizetype nameStart)
{
    // The name must be followed by '>', '/' or whitespace, so <dictionary> is not counted; a name
    // that runs into the end of the bytes does not match either.
    for (const char *name : { "dict", "array" }) {
        const qsizetype length = qsizetype(qstrlen(name));
        if (bytes.mid(nameStart, length) != name)
            continue;
        const char after = nameStart + length < bytes.size() ? bytes.at(nameStart + length) : '\0';
        if (after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\r' || after == '\n')
            return true;
    }
    return false;
}

// Where the markup that opens at `at` ends (just past it); -1 when it never does.
qsizetype skipSpecialMarkup(const QByteArray &bytes, qsizetype at)
{
    // Returns at itself when neither a comment nor a CDATA section opens there, and xmlRefusal
    // then treats it as an ordinary tag.
    for (const auto &[open, close] : { std::pair { "<!--", "-->" }, std::pair { "<![CDATA[", "]]>" } }) {
        if (bytes.mid(at, qstrlen(open)) == open) {
            const qsizetype end = bytes.indexOf(close, at + qsizetype(qstrlen(open)));
            return end < 0 ? -1 : end + qsizetype(qstrlen(close));
        }
    }
    return at;
}

// The digits of an <integer> from `at` are a whole number that fits in 64
// signed bits; libplist would otherwise wrap it.
bool fitsInInt64(const QByteArray &bytes, qsizetype at)
{
    const qsizetype end = bytes.indexOf('<', at);
    const QByteArray text = bytes.mid(at, end < 0 ? -1 : end - at).trimmed();
    if (text.startsWith('-'))
        return true; // libplist reads negative numbers signed
    bool ok = false;
    // Text with a 0x or 0X prefix is parsed in base 16; 9223372036854775807 passes, while
    // 9223372036854775808 fails toLongLong and is refused.
    text.toLongLong(&ok, text.startsWith("0x") || text.startsWith("0X") ? 16 : 10);
    // Empty text is let through for libplist to judge.
    return ok || text.isEmpty();
}

// A NUL character, as a byte or as a character reference (&#0; or &#x0;):
// libplist would cut the string holding it short.
bool holdsNul(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return true;
    // At each &#, an optional x followed by one or more zeros and then ';' means NUL, so &#0; and
    // &#x000; count while &#10; and &#x; do not.
    for (qsizetype at = bytes.indexOf("&#"); at >= 0; at = bytes.indexOf("&#", at + 2)) {
        qsizetype digit = at + 2;
        if (digit < bytes.size() && (bytes.at(digit) == 'x' || bytes.at(digit) == 'X'))
            ++digit;
        const qsizetype first = digit;
        while (digit < bytes.size() && bytes.at(digit) == '0')
            ++digit;
        if (digit > first && digit < bytes.size() && bytes.at(digit) == ';')
            return true;
    }
    return false;
}

// ---- binary ----

bool isContainer(quint8 marker)
{
    // The high four bits give the object's kind; the three kinds tested here are the ones object()
    // reads references for.
    const int kind = marker >> 4;
    return kind == 0xA || kind == 0xC || kind == 0xD;
}

// ASCII (one byte a character) and UTF-16 (two) strings.
int bytesPerCharacter(quint8 marker)
{
    const int kind = marker >> 4;
    // Any other kind gives 0, which object() takes as having no character length.
    return kind == 0x5 ? 1 : kind == 0x6 ? 2 : 0;
}

// The values read from the binary form's last 32 bytes: the widths of offsets and references, the
// object count, the root object and where the offset table starts.
struct Trailer
{
    int offsetSize = 0;
    int referenceSize = 0;
    quint64 objectCount = 0;
    quint64 root = 0;
    quint64 offsetTable = 0;
};

quint64 readBigEndian(const char *at, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(at[i]);
    return value;
}

std::optional<Trailer> readTrailer(const QByteArray &bytes)
{
    constexpr qsizetype kHeader = 8;
    constexpr qsizetype kTrailer = 32;
    if (bytes.size() < kHeader + kTrailer)
        return std::nullopt;
    // Fields are read at fixed positions within the trailer; its first six bytes are not used.
    const char *trailer = bytes.constData() + bytes.size() - kTrailer;
    Trailer t;
    t.offsetSize = quint8(trailer[6]);
    t.referenceSize = quint8(trailer[7]);
    t.objectCount = qFromBigEndian<quint64>(trailer + 8);
    t.root = qFromBigEndian<quint64>(trailer + 16);
    t.offsetTable = qFromBigEndian<quint64>(trailer + 24);
    const quint64 tableEnd = quint64(bytes.size() - kTrailer);
    const bool sizesOk = t.offsetSize >= 1 && t.offsetSize <= 8 && t.referenceSize >= 1 && t.referenceSize <= 8;
    // Every offset-table entry must lie between the header and the trailer; with 2-byte offsets
    // and 100 bytes there, at most 50 objects fit. Because of this check, object() can read the
    // entry for any index below objectCount.
    if (!sizesOk || t.objectCount == 0 || t.root >= t.objectCount || t.offsetTable < quint64(kHeader)
        || t.offsetTable > tableEnd || t.objectCount > (tableEnd - t.offsetTable) / quint64(t.offsetSize))
        return std::nullopt;
    return t;
}

// One object of a binary list: its marker's place and, for a container, the
// place and number of the references it holds; for a string, its length.
struct BinaryObject
{
    quint8 marker = 0;
    qsizetype start = 0; // just past the marker and any count
    quint64 references = 0;
    quint64 stringBytes = 0;
};

class BinaryWalk
{
public:
    BinaryWalk(const QByteArray &bytes, const Trailer &trailer)
        : mBytes(bytes)
        , mTrailer(trailer)
    { }

    QString refusal();

private:
    enum class State : quint8 { New, Open, Done };
    struct Step
    {
        quint64 object;
        quint64 nextReference;
    };

    std::optional<BinaryObject> object(quint64 index) const;
    bool integerFits(const BinaryObject &object) const;
    bool stringHoldsNul(const BinaryObject &object) const;
    quint64 reference(const BinaryObject &object, quint64 which) const;
    QString finish(quint64 index, const BinaryObject &object);

    const QByteArray &mBytes;
    Trailer mTrailer;
    std::vector<State> mStates;
    std::vector<quint32> mDepths; // levels below and including each finished object
    std::vector<quint64> mNodes; // nodes each finished object expands to
};

std::optional<BinaryObject> BinaryWalk::object(quint64 index) const
{
    const char *data = mBytes.constData();
    // The offset must lie past the 8-byte header and before the offset table, so the marker byte
    // read next is inside the bytes.
    const quint64 offset
        = readBigEndian(data + mTrailer.offsetTable + index * quint64(mTrailer.offsetSize), mTrailer.offsetSize);
    if (offset < 8 || offset >= mTrailer.offsetTable)
        return std::nullopt;
    BinaryObject result;
    result.marker = quint8(data[offset]);
    result.start = qsizetype(offset + 1);
    const int characterSize = bytesPerCharacter(result.marker);
    // Objects that are neither containers nor strings carry no count.
    if (!isContainer(result.marker) && characterSize == 0)
        return result;
    // The low four bits give the count directly, up to 14; 15 means a separate count follows.
    quint64 count = result.marker & 0x0f;
    if (count == 0x0f) {
        // The count follows as an integer object of 1, 2, 4 or 8 bytes.
        if (quint64(result.start) >= mTrailer.offsetTable)
            return std::nullopt;
        const quint8 countMarker = quint8(data[result.start]);
        // A count marker of 0x12, for example, gives 1 << 2 = 4 count bytes; any marker whose kind
        // is not 1, or whose size is above 8, is refused.
        const int size = 1 << (countMarker & 0x0f);
        if ((countMarker >> 4) != 0x1 || size > 8 || quint64(result.start) + 1 + quint64(size) > mTrailer.offsetTable)
            return std::nullopt;
        count = readBigEndian(data + result.start + 1, size);
        result.start += 1 + size;
    }
    const quint64 room = mTrailer.offsetTable - quint64(result.start);
    if (characterSize > 0) {
        // Dividing the room instead of multiplying the count keeps this bound free of overflow;
        // the string must end before the offset table.
        if (count > room / quint64(characterSize))
            return std::nullopt;
        result.stringBytes = count * quint64(characterSize);
        return result;
    }
    // Kind 0xD takes two references for each counted entry.
    result.references = (result.marker >> 4) == 0xD ? count * 2 : count;
    const quint64 referenceRoom = room / quint64(mTrailer.referenceSize);
    // Both values are checked because count * 2 can wrap around in 64 bits.
    if (count > referenceRoom || result.references > referenceRoom)
        return std::nullopt;
    return result;
}

// libplist keeps 16-byte integers in 64 bits: one beyond them would wrap.
bool BinaryWalk::integerFits(const BinaryObject &object) const
{
    // Only marker 0x14 objects, read as 16 bytes, are checked here.
    if (object.marker != 0x14)
        return true;
    if (quint64(object.start) + 16 > mTrailer.offsetTable)
        return false;
    const quint64 high = readBigEndian(mBytes.constData() + object.start, 8);
    const quint64 low = readBigEndian(mBytes.constData() + object.start + 8, 8);
    // They fit when the high eight bytes only extend the sign of the low eight: all zeros with the
    // top bit of low clear, or all ones with it set.
    const bool negative = high == std::numeric_limits<quint64>::max() && (low >> 63) == 1;
    return negative || (high == 0 && (low >> 63) == 0);
}

// libplist hands strings on as C strings, which end at the first NUL: a
// name would be cut into another file's name.
bool BinaryWalk::stringHoldsNul(const BinaryObject &object) const
{
    const int characterSize = bytesPerCharacter(object.marker);
    const char *text = mBytes.constData() + object.start;
    // UTF-16 characters are tested as byte pairs, so a zero byte inside a non-NUL character is not
    // taken for NUL.
    for (quint64 at = 0; characterSize > 0 && at < object.stringBytes; at += quint64(characterSize)) {
        if (text[at] == 0 && (characterSize == 1 || text[at + 1] == 0))
            return true;
    }
    return false;
}

quint64 BinaryWalk::reference(const BinaryObject &object, quint64 which) const
{
    return readBigEndian(
        mBytes.constData() + object.start + which * quint64(mTrailer.referenceSize), mTrailer.referenceSize);
}

QString BinaryWalk::finish(quint64 index, const BinaryObject &object)
{
    // A leaf starts with depth 0 and one node; every child is already Done here, so its stored
    // figures are final.
    quint32 depth = 0;
    quint64 nodes = 1;
    for (quint64 i = 0; i < object.references; ++i) {
        const quint64 child = reference(object, i);
        depth = std::max(depth, mDepths[child]);
        // The sum is capped at kMaxNodes + 1, which cannot overflow but still shows the limit is
        // passed; a child shared by two parents counts in both.
        nodes = std::min(nodes + mNodes[child], PropertyListGuard::kMaxNodes + 1);
    }
    // Only containers add a level: a container holding only strings has depth 1.
    if (isContainer(object.marker))
        ++depth;
    if (depth > quint32(PropertyListGuard::kMaxDepth))
        return kTooDeep;
    if (nodes > PropertyListGuard::kMaxNodes)
        return QStringLiteral("it expands to more than %1 values").arg(PropertyListGuard::kMaxNodes);
    mDepths[index] = depth;
    mNodes[index] = nodes;
    mStates[index] = State::Done;
    return {};
}

// Depth first, with a stack of our own, finishing each object after all it
// refers to: shared objects are measured once, and a cycle is found when
// an object refers back to one still open.
QString BinaryWalk::refusal()
{
    // All three vectors are indexed by object number, which readTrailer bounds by the size of the
    // offset table.
    mStates.assign(mTrailer.objectCount, State::New);
    mDepths.assign(mTrailer.objectCount, 0);
    mNodes.assign(mTrailer.objectCount, 0);
    std::vector<Step> stack { { mTrailer.root, 0 } };
    // Open marks the objects on the current path, so meeting one again means a cycle.
    mStates[mTrailer.root] = State::Open;
    const QString damaged = QStringLiteral("the binary property list is damaged");
    while (!stack.empty()) {
        const quint64 index = stack.back().object;
        // The object is read again each time the loop returns to it, so its checks run once per
        // reference it holds, plus once more.
        const std::optional<BinaryObject> current = object(index);
        if (!current)
            return damaged;
        if (!integerFits(*current))
            return QStringLiteral("an integer is larger than 64 bits hold");
        if (stringHoldsNul(*current))
            return kNulInString;
        // All its references have been visited, so its children are Done and it can be measured.
        if (stack.back().nextReference == current->references) {
            if (const QString why = finish(index, *current); !why.isEmpty())
                return why;
            stack.pop_back();
            continue;
        }
        const quint64 child = reference(*current, stack.back().nextReference++);
        if (child >= mTrailer.objectCount)
            return damaged;
        if (mStates[child] == State::Open)
            return QStringLiteral("the binary property list refers to itself");
        // A child that is already Done is not pushed again; finish() reuses its stored depth and
        // node count.
        if (mStates[child] == State::New) {
            // The stack's length is the current nesting depth, so this bound also caps the walk's
            // memory.
            if (stack.size() > size_t(PropertyListGuard::kMaxDepth))
                return kTooDeep;
            mStates[child] = State::Open;
            stack.push_back({ child, 0 });
        }
    }
    return {};
}

} // namespace

QString PropertyListGuard::xmlRefusal(const QByteArray &bytes)
{
    if (holdsNul(bytes))
        return kNulInString;
    int depth = 0;
    // Each pass moves on to the next '<' at or after at.
    for (qsizetype at = bytes.indexOf('<'); at >= 0; at = bytes.indexOf('<', at)) {
        const qsizetype afterSpecial = skipSpecialMarkup(bytes, at);
        if (afterSpecial < 0)
            return QStringLiteral("a comment or CDATA section never ends");
        if (afterSpecial != at) {
            at = afterSpecial;
            continue;
        }
        const qsizetype end = bytes.indexOf('>', at);
        if (end < 0)
            break; // libplist reports the broken tag
        const bool closing = at + 1 < bytes.size() && bytes.at(at + 1) == '/';
        // A self-closing <dict/> or <array/> adds no level, and a closing tag removes one; depth
        // is refused only on the way down.
        if (isContainerTag(bytes, at + (closing ? 2 : 1))) {
            if (closing)
                --depth;
            else if (bytes.at(end - 1) != '/' && ++depth > kMaxDepth)
                return kTooDeep;
        } else if (!closing && bytes.mid(at, 9) == "<integer>" && !fitsInInt64(bytes, at + 9)) {
            // Only an exact <integer> opening tag is checked, using the text just after it.
            return QStringLiteral("an integer is larger than 64 bits hold");
        }
        at = end + 1;
    }
    return {};
}

QString PropertyListGuard::binaryRefusal(const QByteArray &bytes)
{
    // Input too short for a trailer, impossible widths or counts, or a root outside the objects
    // all give this message before any object is read.
    const std::optional<Trailer> trailer = readTrailer(bytes);
    if (!trailer)
        return QStringLiteral("the binary property list is damaged");
    return BinaryWalk(bytes, *trailer).refusal();
}
