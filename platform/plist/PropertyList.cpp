/*
 * Converts property lists between bytes and QVariant trees. parse() sends binary and XML input
 * through PropertyListGuard's checks before libplist reads it, then walks the libplist tree into
 * QVariantMap and QVariantList values; any other non-empty input goes to TextPropertyListReader.
 * Writing goes the other way: toPlist() builds a libplist tree recursively, toXml() serializes it,
 * and the write functions place the bytes through FileSafety::writeAtomically. Each tree and
 * buffer libplist hands out here is released, either by PlistHandle or by free().
 */
#include "platform/plist/PropertyList.h"

#include "platform/FileSafety.h"

#include "platform/plist/PropertyListGuard.h"
#include "platform/plist/TextPropertyListReader.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <plist/plist.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// libplist counts dates in seconds from 2001-01-01 UTC.
const QDateTime kPlistEpoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());

// Lets std::unique_ptr own a root node; plist_free releases the whole tree below it.
struct PlistDeleter
{
    void operator()(void *node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

// Turns a leaf node into a QVariant; strings and data are copied out of the buffers libplist
// allocates, and those buffers are then freed.
QVariant scalarFromPlist(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        char *text = nullptr;
        plist_get_string_val(node, &text);
        QString value = QString::fromUtf8(text);
        free(text);
        return value;
    }
    case PLIST_UINT: {
        // libplist 2.2 keeps every integer as 64 bits; the XML writer prints
        // them signed, so read them back signed. Larger ones never get here.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The cast keeps the bit pattern, so a stored 18446744073709551615 reads back as -1,
        // matching how toPlist stores -1.
        return QVariant::fromValue(static_cast<qlonglong>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_DATA: {
        char *bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        QByteArray value(bytes, qsizetype(length));
        free(bytes);
        return value;
    }
    case PLIST_DATE: {
        int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Sub-millisecond parts are dropped: 1500 microseconds add 1 ms.
        return kPlistEpoch.addMSecs(qint64(seconds) * 1000 + microseconds / 1000);
    }
    default:
        return QString(); // keys and UIDs do not occur in our files
    }
}

bool isContainer(plist_t node)
{
    const plist_type type = plist_get_node_type(node);
    return type == PLIST_DICT || type == PLIST_ARRAY;
}

// A dictionary or array being converted: what is made of it so far and
// which of its items comes next.
class OpenContainer
{
public:
    // Dictionaries are walked with a libplist iterator made here and freed by the destructor;
    // arrays are walked by index.
    OpenContainer(plist_t node, QString keyInParent)
        : mNode(node)
        , mIsDictionary(plist_get_node_type(node) == PLIST_DICT)
        , mKeyInParent(std::move(keyInParent))
    {
        if (mIsDictionary)
            plist_dict_new_iter(mNode, &mIterator);
    }
    ~OpenContainer() { free(mIterator); }
    // The move leaves the source's iterator null, so only one destructor frees it; the std::vector
    // of open containers moves its elements this way when it grows.
    OpenContainer(OpenContainer &&other) noexcept
        : mNode(other.mNode)
        , mIsDictionary(other.mIsDictionary)
        , mKeyInParent(std::move(other.mKeyInParent))
        , mMap(std::move(other.mMap))
        , mList(std::move(other.mList))
        , mIterator(std::exchange(other.mIterator, nullptr))
        , mNextIndex(other.mNextIndex)
    { }
    OpenContainer(const OpenContainer &) = delete;
    OpenContainer &operator=(const OpenContainer &) = delete;
    OpenContainer &operator=(OpenContainer &&) = delete;

    // The next item and its key; false when all have been taken.
    bool next(plist_t *item, QString *key)
    {
        if (!mIsDictionary) {
            if (mNextIndex >= plist_array_get_size(mNode))
                return false;
            *item = plist_array_get_item(mNode, mNextIndex++);
            return true;
        }
        char *name = nullptr;
        // name stays null once no item is left; a returned name belongs to the caller and is freed
        // below.
        plist_dict_next_item(mNode, mIterator, &name, item);
        if (!name)
            return false;
        *key = QString::fromUtf8(name);
        free(name);
        return true;
    }

    // Arrays ignore the key, so their items arrive with an empty one.
    void add(const QString &key, QVariant value)
    {
        if (mIsDictionary)
            mMap.insert(key, std::move(value));
        else
            mList.append(std::move(value));
    }

    // Moves the collected values out; it is called once, when next() reports the container
    // exhausted.
    QVariant take() { return mIsDictionary ? QVariant(std::move(mMap)) : QVariant(std::move(mList)); }
    const QString &keyInParent() const { return mKeyInParent; }

private:
    plist_t mNode;
    bool mIsDictionary;
    QString mKeyInParent;
    QVariantMap mMap;
    QVariantList mList;
    plist_dict_iter mIterator = nullptr;
    uint32_t mNextIndex = 0;
};

// Dictionaries and arrays wait on a stack of their own instead of the call
// stack, so no nesting can exhaust it.
QVariant fromPlist(plist_t root)
{
    // A scalar root needs no stack.
    if (!isContainer(root))
        return scalarFromPlist(root);
    // For { a = (1, 2); } the stack holds the root dictionary, then the array under key a; when
    // the array runs out it is taken, popped and added to the dictionary under a, and when the
    // dictionary runs out the stack is empty and the dictionary is returned.
    std::vector<OpenContainer> open;
    open.emplace_back(root, QString());
    for (;;) {
        plist_t item = nullptr;
        QString key;
        if (open.back().next(&item, &key)) {
            if (isContainer(item))
                open.emplace_back(item, key);
            else
                open.back().add(key, scalarFromPlist(item));
            continue;
        }
        QVariant finished = open.back().take();
        // Copied before pop_back destroys the container that holds it.
        const QString keyInParent = open.back().keyInParent();
        open.pop_back();
        if (open.empty())
            return finished;
        open.back().add(keyInParent, std::move(finished));
    }
}

// libplist takes strings as C strings: one holding a NUL character would be
// cut there without a word.
bool refuseNul(const QString &text, QString *error)
{
    // Returns true when the text is refused, with the reason in error.
    if (!text.contains(QChar(u'\0')))
        return false;
    if (error)
        *error = QStringLiteral("a string holding a NUL character has no property-list form");
    return true;
}

plist_t toPlist(const QVariant &value, QString *error)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // Keys are checked as well as values, since a key is also passed on as a C string.
            plist_t item = refuseNul(it.key(), error) ? nullptr : toPlist(it.value(), error);
            if (!item) {
                // Freeing the unfinished dictionary also frees the items already set into it; the
                // failing item is null and needs nothing.
                plist_free(dict);
                return nullptr;
            }
            plist_dict_set_item(dict, it.key().toUtf8().constData(), item);
        }
        return dict;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        // A QStringList becomes a QVariantList through toList(), so both end up as arrays of
        // strings.
        for (const QVariant &element : value.toList()) {
            plist_t item = toPlist(element, error);
            if (!item) {
                plist_free(array);
                return nullptr;
            }
            plist_array_append_item(array, item);
        }
        return array;
    }
    case QMetaType::QString:
        if (refuseNul(value.toString(), error))
            return nullptr;
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        // Every integer type is stored as the 64-bit pattern of toLongLong(): -1 goes in as
        // 18446744073709551615 and scalarFromPlist reads it back as -1.
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = kPlistEpoch.msecsTo(value.toDateTime());
        // Milliseconds are split into seconds and microseconds: 1500 ms gives 1 s and 500000 µs,
        // and -1500 ms gives -1 s and -500000 µs, because C++ division truncates toward zero.
        return plist_new_date(int32_t(ms / 1000), int32_t((ms % 1000) * 1000));
    }
    default:
        if (error)
            *error = QStringLiteral("a value of type %1 has no property-list form")
                         .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "invalid"));
        return nullptr;
    }
}

bool looksLikeXml(const QByteArray &bytes)
{
    // Only the first 64 bytes are examined, trimmed so that leading whitespace does not hide the
    // opening tag.
    const QByteArray start = bytes.left(64).trimmed();
    return start.startsWith("<?xml") || start.startsWith("<plist") || start.startsWith("<!DOCTYPE");
}

} // namespace

PropertyList::ReadResult PropertyList::parse(const QByteArray &bytes)
{
    ReadResult result;
    // Input that is empty or only whitespace is refused here and never reaches the text reader.
    if (bytes.trimmed().isEmpty()) {
        result.error = QStringLiteral("the file is empty");
        return result;
    }
    // A non-empty refusal from PropertyListGuard is returned as the error, and libplist never sees
    // those bytes.
    if (bytes.startsWith("bplist00") || looksLikeXml(bytes)) {
        const bool binary = bytes.startsWith("bplist00");
        result.error = binary ? PropertyListGuard::binaryRefusal(bytes) : PropertyListGuard::xmlRefusal(bytes);
        if (!result.error.isEmpty())
            return result;
        plist_t root = nullptr;
        if (binary)
            plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
        else
            plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
        // root starts null, and libplist leaves it null when it cannot read the bytes.
        if (!root) {
            result.error = QStringLiteral("not a readable property list");
            return result;
        }
        // Owned from here, so the tree is freed once it has been converted.
        PlistHandle handle(root);
        result.value = fromPlist(root);
        return result;
    }
    TextPropertyListReader reader(bytes);
    result.value = reader.read();
    // The reader's error is used only when it produced no valid value.
    if (!result.ok())
        result.error = reader.error();
    return result;
}

PropertyList::ReadResult PropertyList::readFile(const QString &path)
{
    // Far more than any project file or preferences; a larger file is not read into memory.
    constexpr qint64 kLargestFile = 128 * 1024 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReadResult result;
        result.error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return result;
    }
    // Checked after opening and before reading, so an oversized file is never loaded.
    if (file.size() > kLargestFile) {
        ReadResult result;
        result.error = QStringLiteral("%1 is too large for a property list").arg(path);
        return result;
    }
    return parse(file.readAll());
}

QByteArray PropertyList::toXml(const QVariant &value, QString *error)
{
    plist_t root = toPlist(value, error);
    if (!root)
        return {};
    PlistHandle handle(root);
    char *xml = nullptr;
    uint32_t length = 0;
    // The buffer libplist returns holds length bytes; it is copied into the QByteArray and then
    // freed.
    plist_to_xml(root, &xml, &length);
    QByteArray bytes(xml, qsizetype(length));
    free(xml);
    return bytes;
}

bool PropertyList::writeXmlFile(const QString &path, const QVariant &value, QString *error)
{
    const QByteArray xml = toXml(value, error);
    // Empty output means toPlist refused the value, and error has been filled in where one was
    // given.
    if (xml.isEmpty())
        return false;
    return writeFileAtomically(path, xml, error);
}

bool PropertyList::writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QString why;
    if (!FileSafety::writeAtomically(path, bytes, &why)) {
        // The FileSafety reason is prefixed with the path; error is left untouched on success.
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, why);
        return false;
    }
    return true;
}
