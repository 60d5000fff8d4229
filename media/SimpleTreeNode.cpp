/*
 * Builds a SimpleTreeNode tree from nested dictionaries, where each group has a "Group" name and
 * an "Entries" list. Each entry is a string for a leaf or a dictionary for a subgroup. Anything of
 * another type, or holding a NUL, is left out and described in an optional problems list, so a
 * damaged file still yields as much of the tree as it can. nameOf and isLeafNode read nodes
 * through SimpleNodeData and fall back for node data of other kinds.
 */
#include "media/SimpleTreeNode.h"

#include "media/SimpleNodeData.h"

#include <utility>
#include <vector>

namespace {

const QString kGroupKey = QStringLiteral("Group");
const QString kEntriesKey = QStringLiteral("Entries");

// problems may be null, and then every note is dropped.
void note(QStringList *problems, const QString &problem)
{
    if (problems)
        problems->append(problem);
}

// No file or folder name holds a NUL character, and the file's writer could
// only cut the name there, turning it into the name of another file.
bool holdsNul(const QString &name)
{
    return name.contains(QChar(u'\0'));
}

QString groupName(const QVariantMap &dictionary, QStringList *problems)
{
    const QVariant name = dictionary.value(kGroupKey);
    // A missing name is not a problem: the group just gets an empty name. Only a wrong type or a
    // NUL is noted.
    if (!name.isValid())
        return {};
    if (name.typeId() != QMetaType::QString) {
        note(problems, QStringLiteral("a group name of type %1 was left out").arg(QLatin1String(name.typeName())));
        return {};
    }
    if (holdsNul(name.toString())) {
        note(problems, QStringLiteral("a group name holding a NUL character was left out"));
        return {};
    }
    return name.toString();
}

QVariantList groupEntries(const QVariantMap &dictionary, const QString &name, QStringList *problems)
{
    const QVariant entries = dictionary.value(kEntriesKey);
    // Missing entries leave the group empty without a note; only a value that is not a list is
    // reported.
    if (!entries.isValid())
        return {};
    if (entries.typeId() != QMetaType::QVariantList) {
        note(problems, QStringLiteral("the entries of group \"%1\" are no list").arg(name));
        return {};
    }
    return entries.toList();
}

std::unique_ptr<SimpleTreeNode> groupNode(const QString &name)
{
    return std::make_unique<SimpleTreeNode>(SimpleNodeData::groupDataWithName(name));
}

} // namespace

std::unique_ptr<SimpleTreeNode> SimpleTreeNode::treeFromDictionary(const QVariantMap &dictionary, QStringList *problems)
{
    // Groups waiting for their entries, so that depth costs no stack.
    std::vector<std::pair<TreeNode *, QVariantMap>> pending;
    // A root is made even from an empty dictionary, so the caller always gets a tree.
    auto root = groupNode(groupName(dictionary, problems));
    pending.emplace_back(root.get(), dictionary);
    while (!pending.empty()) {
        // Groups come off the back of the stack, so subgroups are filled last-first, but each
        // group's own children are inserted in file order before any of them is expanded.
        auto [group, groupDictionary] = std::move(pending.back());
        pending.pop_back();
        // The name is read back from the node, so messages show the name after any empty fallback.
        const QString name = nameOf(group);
        for (const QVariant &entry : groupEntries(groupDictionary, name, problems)) {
            // The NUL test must come before the plain-string case, or such names would become
            // leaves.
            if (entry.typeId() == QMetaType::QString && holdsNul(entry.toString())) {
                note(problems,
                    QStringLiteral("an entry holding a NUL character in group \"%1\" was left out").arg(name));
            } else if (entry.typeId() == QMetaType::QString) {
                // Inserting at the current child count appends, which keeps the entries in file
                // order.
                group->insertChild(std::make_unique<SimpleTreeNode>(SimpleNodeData::leafDataWithName(entry.toString())),
                    group->numberOfChildren());
            } else if (entry.typeId() == QMetaType::QVariantMap) {
                const QVariantMap child = entry.toMap();
                // The subgroup is placed now, so it holds its position among its siblings; its own
                // entries are read only when it is popped.
                TreeNode *node = group->insertChild(groupNode(groupName(child, problems)), group->numberOfChildren());
                pending.emplace_back(node, child);
            } else {
                note(problems,
                    QStringLiteral("an entry of type %1 in group \"%2\" was left out")
                        .arg(QLatin1String(entry.typeName()), name));
            }
        }
    }
    return root;
}

SimpleNodeData *SimpleTreeNode::dataOf(const TreeNode *node)
{
    // dynamic_cast gives null for node data of another kind, and for none; the node itself must
    // not be null.
    return dynamic_cast<SimpleNodeData *>(node->nodeData());
}

QString SimpleTreeNode::nameOf(const TreeNode *node)
{
    const SimpleNodeData *data = dataOf(node);
    if (data)
        return data->name();
    // Node data of another kind falls back to its description; a node without data has an empty
    // name.
    return node->nodeData() ? node->nodeData()->description() : QString();
}

bool SimpleTreeNode::isLeafNode(const TreeNode *node)
{
    const SimpleNodeData *data = dataOf(node);
    // Nodes without SimpleNodeData count as non-leaves, so TreeFile writes them as groups.
    return data && data->isLeaf();
}
