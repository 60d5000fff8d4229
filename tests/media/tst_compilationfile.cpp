/*
 * Tests the text form of a compilation. It checks the tree printer's exact output and escaping,
 * writing a tree to disk and reading it back unchanged, the path a chosen name is saved under,
 * saving over a read-only file, and refusing bytes, folders or missing paths that hold no
 * compilation. Each test builds its tree from a nested Group/Entries dictionary through
 * SimpleTreeNode::treeFromDictionary. It then compares either raw bytes or the dictionary that
 * TreeFile::treeToDictionary gives back. Every file is written in the one temporary folder mDir
 * that all tests share.
 */
#include "common/TestFiles.h"
#include "media/CompilationFile.h"
#include "media/TreeFile.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the dictionary form of one group: a "Group" name and an "Entries" list whose items are
// path strings or further group dictionaries, the shape treeFromDictionary turns into a tree.
QVariantMap group(const QString &name, const QVariantList &entries)
{
    return { { QStringLiteral("Group"), name }, { QStringLiteral("Entries"), entries } };
}

} // namespace

// The compilation file: its exact text, reading it back, its name and the
// files that are no compilation.
class TestCompilationFile : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;

private slots:
    // The seven lines are: the root's brace, its Group line, its Entries line ending in the nested
    // brace, the nested Group line, the nested empty Entries, the nested close "});" and the
    // root's close. Each key ends in a semicolon and a nested group follows a comma inside the
    // list.
    void theExampleTakesSevenLines()
    {
        const auto tree = SimpleTreeNode::treeFromDictionary(
            group(QStringLiteral("R"), { QStringLiteral("/M/a.mov"), group(QStringLiteral("G"), {}) }));
        const QByteArray text = CompilationFile::printTree(tree.get());
        QCOMPARE(
            text, QByteArray("{\nGroup = \"R\";\nEntries = (\"/M/a.mov\", {\nGroup = \"G\";\nEntries = ();\n});\n}"));
        // The text has no trailing line break, so its six '\n' characters separate seven lines.
        QCOMPARE(text.count('\n') + 1, 7);
    }

    void namesEscapeQuotesAndBackslashes()
    {
        const auto tree = SimpleTreeNode::treeFromDictionary(
            group(QStringLiteral("say \"hi\""), { QStringLiteral("/M/back\\slash.mov") }));
        // In the printed text a quote becomes backslash-quote and a backslash becomes two
        // backslashes; the C++ literal doubles each backslash again.
        QCOMPARE(CompilationFile::printTree(tree.get()),
            QByteArray("{\nGroup = \"say \\\"hi\\\"\";\nEntries = (\"/M/back\\\\slash.mov\");\n}"));
    }

    // Each row must survive write then read unchanged: quotes, a trailing backslash that could
    // swallow the closing quote, non-ASCII text, a line break, the format's own separators and
    // comment-like text inside names, an empty root name, and groups within groups.
    void treesReadBackUnchanged_data()
    {
        QTest::addColumn<QVariantMap>("dictionary");
        QTest::newRow("the example") << group(
            QStringLiteral("R"), { QStringLiteral("/M/a.mov"), group(QStringLiteral("G"), {}) });
        QTest::newRow("a double quote") << group(QStringLiteral("Media"),
            { QStringLiteral("/Users/ann/The \"Best\" Cut.mov"), group(QStringLiteral("\"quoted\""), {}) });
        QTest::newRow("backslashes, a trailing one too")
            << group(QStringLiteral("a\\b\\"), { QStringLiteral("/c\\d.mpg") });
        QTest::newRow("UTF-8 and a line break") << group(QStringLiteral("Ålesund – café"),
            { QStringLiteral("/Filme/Größe 日本.mov"), QStringLiteral("/two\nlines.avi") });
        QTest::newRow("separators in names") << group(QStringLiteral("a = b; (c, d) {e}"),
            { QStringLiteral("/x/y, z;.mov"), QStringLiteral("/* not a comment */") });
        QTest::newRow("an empty root") << group(QString(), {});
        QTest::newRow("nested groups") << group(QStringLiteral("Media"),
            { group(QStringLiteral("/A"), { group(QStringLiteral("/A/B"), { QStringLiteral("/A/B/c.mp4") }) }),
                QStringLiteral("/d.mov"), group(QStringLiteral("E"), { QStringLiteral("/E/f.mov") }) });
    }

    // Every row writes the same file name, so each row overwrites the last; the write's and the
    // read's error texts are printed if either step fails.
    void treesReadBackUnchanged()
    {
        QFETCH(QVariantMap, dictionary);
        const auto tree = SimpleTreeNode::treeFromDictionary(dictionary);
        const QString path = mDir.filePath(QStringLiteral("roundtrip.cd3"));
        QString error;
        QVERIFY2(CompilationFile::write(path, tree.get(), &error), qPrintable(error));
        const CompilationFile::ReadResult read = CompilationFile::read(path);
        QVERIFY2(read.ok(), qPrintable(read.error));
        // Comparing dictionaries checks names, entry order and nesting all at once.
        QCOMPARE(TreeFile::treeToDictionary(read.tree.get()), dictionary);
    }

    // The rows pin that only the last path component's extension counts and that its case is
    // ignored. ".cd3" in any case is kept as typed. Any other extension gets ".cd3" appended after
    // it, not replacing it. A ".cd3" in a folder's name does not count.
    void compilationPath_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension") << "/home/ann/mix"
                                      << "/home/ann/mix.cd3";
        QTest::newRow("upper case kept") << "/home/ann/mix.CD3"
                                         << "/home/ann/mix.CD3";
        QTest::newRow("mixed case kept") << "/home/ann/mix.Cd3"
                                         << "/home/ann/mix.Cd3";
        QTest::newRow("lower case kept") << "/home/ann/mix.cd3"
                                         << "/home/ann/mix.cd3";
        QTest::newRow("another extension") << "/home/ann/mix.txt"
                                           << "/home/ann/mix.txt.cd3";
        QTest::newRow("a dot in a folder's name") << "/home/ann.cd3/mix"
                                                  << "/home/ann.cd3/mix.cd3";
    }

    void compilationPath()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        QCOMPARE(CompilationFile::compilationPath(chosen), saved);
    }

    // The file is read-only for owner and group before the save, yet the save must succeed and
    // replace "old" with the printed tree.
    void savingOverAReadOnlyFileMakesItOwnerWritableOnly()
    {
        const QString path = mDir.filePath(QStringLiteral("readonly.cd3"));
        QVERIFY(TestFiles::write(path, "old"));
        const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path, readOnly));
        const auto tree = SimpleTreeNode::treeFromDictionary(group(QStringLiteral("New"), {}));
        QString error;
        QVERIFY2(CompilationFile::write(path, tree.get(), &error), qPrintable(error));
        QCOMPARE(TestFiles::read(path), CompilationFile::printTree(tree.get()));
        // The current-user read and write bits are masked off, so only owner and group bits are
        // compared. The old read bits must remain, the owner must gain write, and the group must
        // not.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            readOnly | QFileDevice::WriteOwner);
    }

    // A path inside a folder that does not exist cannot be created. The write must fail, name the
    // path in its error and leave no file behind.
    void aFileThatCannotBeCreatedIsReported()
    {
        const auto tree = SimpleTreeNode::treeFromDictionary(group(QStringLiteral("Media"), {}));
        QString error;
        const QString path = mDir.filePath(QStringLiteral("no such folder/mix.cd3"));
        QVERIFY(!CompilationFile::write(path, tree.get(), &error));
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY(!QFile::exists(path));
    }

    // Rows: no bytes, text in no known form, a tree cut off midway, a top-level list, a dictionary
    // without Group, Entries that is a string, and an XML property list whose entry is a number
    // instead of a path or group.
    void filesThatAreNoCompilationAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("plain text") << QByteArray("just some words\n");
        QTest::newRow("cut short") << QByteArray("{\nGroup = \"R\";\nEntries = (\"/M/a.mov\", {\nGroup = \"G\";");
        QTest::newRow("a list") << QByteArray("(\"/M/a.mov\")");
        QTest::newRow("a dictionary without a group") << QByteArray("{ Name = \"x\"; }");
        QTest::newRow("entries that are no list") << QByteArray("{ Group = \"R\"; Entries = \"a\"; }");
        QTest::newRow("an entry of another kind") << PropertyList::toXml(QVariantMap {
            { QStringLiteral("Group"), QStringLiteral("R") }, { QStringLiteral("Entries"), QVariantList { 42 } } });
    }

    // All rows reuse one file name; a refusal must carry a non-empty error message, not just a
    // false ok().
    void filesThatAreNoCompilationAreRefused()
    {
        QFETCH(QByteArray, bytes);
        const QString path = mDir.filePath(QStringLiteral("bad.cd3"));
        QVERIFY(TestFiles::write(path, bytes));
        const CompilationFile::ReadResult read = CompilationFile::read(path);
        QVERIFY(!read.ok());
        QVERIFY(!read.error.isEmpty());
    }

    // mkpath makes a folder named like a compilation; both it and a name never created must fail
    // with an error.
    void aFolderOrAMissingFileIsRefused()
    {
        QVERIFY(QDir(mDir.path()).mkpath(QStringLiteral("folder.cd3")));
        for (const QString &name : { QStringLiteral("folder.cd3"), QStringLiteral("missing.cd3") }) {
            const CompilationFile::ReadResult read = CompilationFile::read(mDir.filePath(name));
            QVERIFY2(!read.ok(), qPrintable(name));
            QVERIFY2(!read.error.isEmpty(), qPrintable(name));
        }
    }

    // The file is named .tree, not .cd3, and holds XML rather than printTree text, yet read must
    // still accept it and give back the same dictionary.
    void theTreeFileFormReadsToo()
    {
        // A project's tree file is a compilation in XML.
        const QVariantMap dictionary = group(QStringLiteral("Media"), { QStringLiteral("/a.mov") });
        const QString path = mDir.filePath(QStringLiteral("Kestrin.tree"));
        QVERIFY(TestFiles::write(path, PropertyList::toXml(dictionary)));
        const CompilationFile::ReadResult read = CompilationFile::read(path);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(TreeFile::treeToDictionary(read.tree.get()), dictionary);
    }
};

// Runs the tests without a GUI application, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestCompilationFile)
#include "tst_compilationfile.moc"
