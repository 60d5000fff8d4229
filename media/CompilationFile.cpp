/*
 * Writes a tree of groups and media names as a text property list, and reads such a file back into
 * a SimpleTreeNode tree. printTree walks the tree without recursion and quotes every name. write
 * makes an existing file writable by its owner before handing the text to an atomic write. read
 * rejects folders, unreadable property lists, dictionaries that lack either the Group key or the
 * Entries key, and any problem treeFromDictionary reports.
 */
#include "media/CompilationFile.h"

#include "platform/plist/PropertyList.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

const QString kGroupKey = QStringLiteral("Group");
const QString kEntriesKey = QStringLiteral("Entries");

// Where the text of one group stands: its children are written one after
// another, and the group is closed after its last.
struct OpenGroup
{
    // nextChild is the index of the next child to print, and it equals the child count once the
    // group is finished.
    const TreeNode *node;
    int nextChild = 0;
};

} // namespace

void CompilationFile::appendQuoted(QByteArray &text, const QString &name)
{
    text += '"';
    // Names are escaped byte by byte in their UTF-8 form, and only the quote and the backslash get
    // a backslash in front. Example: say "hi" is written as "say \"hi\"".
    for (const char byte : name.toUtf8()) {
        if (byte == '"' || byte == '\\')
            text += '\\';
        text += byte;
    }
    text += '"';
}

QByteArray CompilationFile::printTree(const TreeNode *node)
{
    QByteArray text;
    auto openGroup = [&text](const TreeNode *group) {
        text += "{\nGroup = ";
        appendQuoted(text, SimpleTreeNode::nameOf(group));
        text += ";\nEntries = (";
    };
    if (SimpleTreeNode::isLeafNode(node)) {
        // A lone media item prints as its quoted name alone, with no enclosing group.
        appendQuoted(text, SimpleTreeNode::nameOf(node));
        return text;
    }
    // Deep trees are walked with a stack of their own, not the call stack.
    std::vector<OpenGroup> open { { node } };
    openGroup(node);
    while (!open.empty()) {
        OpenGroup &group = open.back();
        // Example: group A holding x and group B, with B holding y, prints {\nGroup =
        // "A";\nEntries = ("x", {\nGroup = "B";\nEntries = ("y");\n});\n}.
        if (group.nextChild == group.node->numberOfChildren()) {
            text += ");\n}";
            open.pop_back();
            continue;
        }
        const TreeNode *child = group.node->childAtIndex(group.nextChild);
        // The post-increment puts a comma before every child but the first.
        if (group.nextChild++ > 0)
            text += ", ";
        if (SimpleTreeNode::isLeafNode(child)) {
            appendQuoted(text, SimpleTreeNode::nameOf(child));
        } else {
            openGroup(child);
            // The child is pushed after its opening text, so its entries follow it directly. The
            // parent's nextChild was already advanced, so the walk later resumes at the next
            // sibling.
            open.push_back({ child });
        }
    }
    return text;
}

QString CompilationFile::compilationPath(const QString &path)
{
    // A path that already ends in the extension, in any case, is kept as it is. Any other path
    // gets the extension added, even if it already has a different suffix.
    if (QFileInfo(path).suffix().compare(QLatin1String(kExtension), Qt::CaseInsensitive) == 0)
        return path;
    return path + QLatin1Char('.') + QLatin1String(kExtension);
}

bool CompilationFile::write(const QString &path, const TreeNode *root, QString *error)
{
    QFile existing(path);
    // Only the owner's write bit is added, and the file's other permissions are kept.
    if (existing.exists() && !(existing.permissions() & QFileDevice::WriteOwner))
        existing.setPermissions(existing.permissions() | QFileDevice::WriteOwner);
    return PropertyList::writeFileAtomically(path, printTree(root), error);
}

CompilationFile::ReadResult CompilationFile::read(const QString &path)
{
    ReadResult result;
    if (QFileInfo(path).isDir()) {
        result.error = QStringLiteral("%1 is a folder").arg(path);
        return result;
    }
    const PropertyList::ReadResult plist = PropertyList::readFile(path);
    if (!plist.ok()) {
        // When the reader gives no message of its own, a generic one naming the path is used.
        result.error = plist.error.isEmpty() ? QStringLiteral("%1 is no property list").arg(path) : plist.error;
        return result;
    }
    const QVariantMap dictionary = plist.value.toMap();
    // The type is tested on the variant itself, because toMap of a non-dictionary gives an empty
    // map.
    if (plist.value.typeId() != QMetaType::QVariantMap || !dictionary.contains(kGroupKey)
        || !dictionary.contains(kEntriesKey)) {
        result.error = QStringLiteral("%1 holds no group with entries").arg(path);
        return result;
    }
    QStringList problems;
    std::unique_ptr<SimpleTreeNode> tree = SimpleTreeNode::treeFromDictionary(dictionary, &problems);
    // Any problem fails the whole read and the partial tree is dropped, so read never returns a
    // tree together with an error.
    if (!problems.isEmpty()) {
        result.error = QStringLiteral("%1: %2").arg(path, problems.join(QStringLiteral("; ")));
        return result;
    }
    result.tree = std::move(tree);
    return result;
}
