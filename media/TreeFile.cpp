/*
 * Reads the media tree from a property list in any encoding, checking that the root is a
 * dictionary and collecting every problem found. Writes the tree back by turning it into nested
 * "Group"/"Entries" dictionaries, using an explicit stack so that tree depth costs no call-stack
 * space. keepAside copies a file that was only partly read before it can be overwritten.
 */
#include "media/TreeFile.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

TreeFile::ReadResult TreeFile::read(const QString& path)
{
    return fromPropertyList(PropertyList::readFile(path));
}

TreeFile::ReadResult TreeFile::parse(const QByteArray& bytes)
{
    return fromPropertyList(PropertyList::parse(bytes));
}

TreeFile::ReadResult TreeFile::fromPropertyList(const PropertyList::ReadResult& plist)
{
    ReadResult result;
    QVariantMap dictionary;
    // On a parse failure or a non-dictionary root, the problem is noted and the dictionary stays
    // empty, which yields a bare root with an empty name.
    if (!plist.ok())
        result.problems.append(plist.error.isEmpty() ? QStringLiteral("no property list") : plist.error);
    else if (plist.value.typeId() != QMetaType::QVariantMap)
        result.problems.append(
            QStringLiteral("the root is no dictionary but %1").arg(QLatin1String(plist.value.typeName())));
    else
        dictionary = plist.value.toMap();
    // The tree is always built, even from an empty dictionary, so ReadResult.tree is never left
    // null.
    result.tree = SimpleTreeNode::treeFromDictionary(dictionary, &result.problems);
    return result;
}

namespace {

// One group still being written: the node, the entries gathered so far, and the index of the next
// child to visit.
struct GroupInProgress {
    const TreeNode* node;
    QVariantList entries;
    int nextChild = 0;
};

QVariantMap groupDictionary(const TreeNode* node, QVariantList entries)
{
    // The same keys that SimpleTreeNode reads, so a written tree reads back the same.
    return QVariantMap { { QStringLiteral("Group"), SimpleTreeNode::nameOf(node) },
        { QStringLiteral("Entries"), std::move(entries) } };
}

} // namespace

QVariantMap TreeFile::treeToDictionary(const TreeNode* root)
{
    // A group's dictionary is complete only after all its children's, so
    // groups wait on a stack of their own instead of the call stack.
    std::vector<GroupInProgress> open { { root, {} } };
    for (;;) {
        // The reference is taken anew on each pass because push_back may move the vector's
        // elements.
        GroupInProgress& group = open.back();
        if (group.nextChild < group.node->numberOfChildren()) {
            const TreeNode* child = group.node->childAtIndex(group.nextChild++);
            if (SimpleTreeNode::isLeafNode(child))
                group.entries.append(SimpleTreeNode::nameOf(child));
            else
                open.push_back({ child, {} });
            continue;
        }
        // Example: a root holding leaf "a" and group "g" with leaf "b". The root collects ["a"]
        // and pushes g; g collects ["b"] and finishes as {Group: g, Entries: [b]}. That dictionary
        // is appended to the root's entries, and the root finishes last and is returned.
        QVariantMap finished = groupDictionary(group.node, std::move(group.entries));
        open.pop_back();
        if (open.empty())
            return finished;
        // The finished dictionary joins its parent after the entries already gathered, which keeps
        // child order.
        open.back().entries.append(finished);
    }
}

bool TreeFile::write(const QString& path, const TreeNode* root, QString* error)
{
    return PropertyList::writeXmlFile(path, treeToDictionary(root), error);
}

QString TreeFile::keepAside(const QString& path)
{
    if (!QFileInfo::exists(path))
        return {};
    QString copy = path + QStringLiteral(".bad");
    // Tries ".bad", then ".bad-2", ".bad-3" and so on, until a name is free.
    for (int number = 2; QFileInfo::exists(copy); ++number)
        copy = path + QStringLiteral(".bad-%1").arg(number);
    // An empty string is returned both when there is no file to copy and when the copy fails.
    return QFile::copy(path, copy) ? copy : QString();
}
