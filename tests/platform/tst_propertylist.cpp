/*
 * Exercises PropertyList's readers and writer with QTest's data-driven pattern: each *_data slot
 * adds named rows, and its partner slot fetches them and then parses or writes. Round trips go
 * through writeXmlFile and readFile in a temporary directory. In-memory inputs go through parse,
 * which takes XML, text and binary forms through the one call. The binaryList helper builds small
 * binary lists byte by byte, so hostile shapes such as self references, shared references, NUL
 * inside strings and oversized integers can be made without a writer. Depth rows are sized from
 * PropertyListGuard::kMaxDepth, so the accepted and refused trees sit one level apart.
 */
#include "common/DeepTree.h"
#include "platform/plist/PropertyList.h"
#include "platform/plist/PropertyListGuard.h"

#include <QTemporaryDir>
#include <QTest>

class TestPropertyList : public QObject
{
    Q_OBJECT

    // A binary property list of `objects` (markers with one-byte references), the first the root.
    static QByteArray binaryList(const QList<QByteArray> &objects)
    {
        // Objects start right after the 8-byte header, so the first one sits at offset 8 and its
        // table entry is the two bytes 0x00 0x08.
        QByteArray bytes = "bplist00";
        QByteArray table;
        for (const QByteArray &object : objects) {
            // Each offset is recorded before its object is appended, as a two-byte big-endian
            // entry that matches the offset size written below, so a list built here must stay
            // under 64 KiB.
            table += char(bytes.size() >> 8);
            table += char(bytes.size() & 0xff);
            bytes += object;
        }
        // The offset table follows the last object, and its position goes into the trailer.
        const qsizetype tableAt = bytes.size();
        bytes += table;
        // The trailer holds six unused bytes, the offset size, the reference size, then three
        // big-endian 64-bit fields: the object count, the root's index (0, so the first object is
        // the root) and where the table starts.
        bytes += QByteArray(6, '\0');
        bytes += char(2); // offset size
        // References are one byte wide, so objects can point only at indexes 0 to 255.
        bytes += char(1); // reference size
        for (const qint64 field : { qint64(objects.size()), qint64(0), qint64(tableAt) })
            for (int shift = 56; shift >= 0; shift -= 8)
                bytes += char((field >> shift) & 0xff);
        return bytes;
    }

private slots:
    // Writes a map that mixes integers, reals, empty and non-ASCII strings and nested containers,
    // reads it back, and checks both the values and the raw XML.
    void typesSurviveAWriteAndARead()
    {
        // QTemporaryDir removes the directory and the file when the test ends.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.plist"));
        // The ampersand and angle brackets force the writer to escape the text, and the empty map
        // inside a list checks that an empty container survives.
        QVariantMap nested { { QStringLiteral("Group"), QStringLiteral("G & <H>") },
            { QStringLiteral("Entries"), QVariantList { QStringLiteral("/m/a.mov"), QVariantMap() } } };
        QVariantMap root { { QStringLiteral("Int"), qlonglong(2500) }, { QStringLiteral("Real"), 100.0 },
            { QStringLiteral("Fraction"), 0.25 }, { QStringLiteral("Negative"), qlonglong(-1) },
            { QStringLiteral("Empty"), QString() }, { QStringLiteral("Unicode"), QStringLiteral("Ünïcødé ✓") },
            { QStringLiteral("Nested"), nested } };
        QVERIFY(PropertyList::writeXmlFile(path, root));

        const PropertyList::ReadResult read = PropertyList::readFile(path);
        QVERIFY2(read.ok(), qPrintable(read.error));
        const QVariantMap back = read.value.toMap();
        QCOMPARE(back, root);
        // The type ids pin integers to LongLong and make the whole-number real 100.0 come back as
        // Double, not as an integer.
        QCOMPARE(back.value(QStringLiteral("Int")).typeId(), QMetaType::LongLong);
        QCOMPARE(back.value(QStringLiteral("Real")).typeId(), QMetaType::Double);
        QCOMPARE(back.value(QStringLiteral("Negative")).toLongLong(), -1);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray xml = file.readAll();
        QVERIFY(xml.contains("<plist version=\"1.0\">"));
        // Either spelling of a whole-number real is accepted, as long as it sits in a real tag
        // rather than an integer tag.
        QVERIFY(xml.contains("<real>100</real>") || xml.contains("<real>100.0"));
        QVERIFY(xml.contains("<integer>2500</integer>"));
    }

    void readsTheTextForm_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QVariant>("expected");
        // Nested dictionaries and arrays with semicolon-ended entries, where the inner empty
        // Entries list must come back as an empty QVariantList rather than a missing key.
        QTest::newRow("compilation") << QByteArray("{\nGroup = \"R\";\nEntries = (\"/M/a.mov\", {\nGroup = \"G\";\n"
                                                   "Entries = ();\n});\n}")
                                     << QVariant(QVariantMap { { "Group", "R" },
                                            { "Entries",
                                                QVariantList { "/M/a.mov",
                                                    QVariantMap {
                                                        { "Group", "G" }, { "Entries", QVariantList() } } } } });
        // Quoted strings take backslash escapes: \101 is octal for A, \U00e9 gives a
        // four-hex-digit code point, and backslash-quote and double backslash give a quote and a
        // backslash.
        QTest::newRow("escapes") << QByteArray("{ a = \"say \\\"hi\\\" \\\\ \\n\\101\\U00e9\"; }")
                                 << QVariant(QVariantMap { { "a", QStringLiteral("say \"hi\" \\ \nA\u00e9") } });
        // Unquoted words may hold dots, both comment styles are skipped, and a trailing comma
        // before the closing parenthesis is allowed.
        QTest::newRow("bare words and comments")
            << QByteArray("// a comment\n{ key = value.1; /* more */ list = (a, b,); }")
            << QVariant(QVariantMap { { "key", "value.1" }, { "list", QVariantList { "a", "b" } } });
        // The bytes are decoded as UTF-8, so the two-byte sequence becomes a single é.
        QTest::newRow("utf-8") << QByteArray("( \"caf\xc3\xa9\" )")
                               << QVariant(QVariantList { QStringLiteral("café") });
        // Angle brackets hold hex data, where letter case is ignored and the space between digit
        // pairs is skipped.
        QTest::newRow("data") << QByteArray("<0fA0 01>") << QVariant(QByteArray("\x0f\xa0\x01", 3));
    }

    void readsTheTextForm()
    {
        QFETCH(QByteArray, text);
        QFETCH(QVariant, expected);
        const PropertyList::ReadResult read = PropertyList::parse(text);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.value, expected);
    }

    // Every row must fail with an error message rather than return a partial value.
    void refusesBrokenInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blank") << QByteArray(" \n\t");
        QTest::newRow("truncated xml") << QByteArray(
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>");
        QTest::newRow("truncated text") << QByteArray("{ Group = \"R\"; Entries = (\"a\", ");
        QTest::newRow("unterminated string") << QByteArray("( \"abc )");
        // The binary header is followed by only three bytes, too few for the 32-byte trailer.
        QTest::newRow("binary garbage") << QByteArray("bplist00\x01\x02\x03", 11);
        QTest::newRow("random bytes") << QByteArray("\x9f\x01\xff{=;(", 8);
        // A hundred thousand unclosed parentheses must be refused and not recursed into.
        QTest::newRow("deep nesting") << QByteArray(100000, '(');
        // A complete root followed by more text still counts as broken.
        QTest::newRow("trailing text") << QByteArray("{ a = b; } extra");
    }

    void refusesBrokenInput()
    {
        QFETCH(QByteArray, bytes);
        const PropertyList::ReadResult read = PropertyList::parse(bytes);
        QVERIFY(!read.ok());
        QVERIFY(!read.error.isEmpty());
    }

    void readsTheBinaryForm()
    {
        // "bplist00" with a dict {a: 5}, as written by plutil.
        const QByteArray binary = QByteArray::fromHex(
            "62706c6973743030d1010251611005080b0d000000000000010100000000000000030000000000000000000000000000000f");
        const PropertyList::ReadResult read = PropertyList::parse(binary);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.value.toMap().value(QStringLiteral("a")).toLongLong(), 5);
    }

    // Hostile files are refused before libplist, which recurses and expands
    // shared references, ever sees them.
    void refusesHostileFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The first two rows are far past any limit, and the next two sit one level past the
        // deepest tree that readsNestingUpToTheLimit accepts, so the limit is checked at its edge.
        QTest::newRow("xml 200000 levels") << DeepTree::xml(200000);
        QTest::newRow("binary 200000 levels") << DeepTree::binary(200000);
        QTest::newRow("xml just too deep") << DeepTree::xml(PropertyListGuard::kMaxDepth / 2 + 1);
        QTest::newRow("binary just too deep") << DeepTree::binary(PropertyListGuard::kMaxDepth / 2 + 1);
        // Each array holds the next one twice: 2^60 copies once expanded.
        QList<QByteArray> doubling;
        // Object i is an array holding two references to object i + 1, so sixty arrays chain down
        // to the string at index 60, and with 61 objects every reference still fits in one byte.
        for (int i = 0; i < 60; ++i)
            doubling.append(QByteArray("\xa2") + char(i + 1) + char(i + 1));
        doubling.append("\x51x");
        QTest::newRow("binary references doubling") << binaryList(doubling);
        // The only object is an array whose single reference points back to index 0.
        QTest::newRow("binary refers to itself") << binaryList({ QByteArray("\xa1\x00", 2) });
        // The single reference names index 7 while the table has just one entry.
        QTest::newRow("binary reference past the end") << binaryList({ QByteArray("\xa1\x07", 2) });
        QTest::newRow("xml integer beyond 64 signed bits")
            << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>BitRate</key>"
                          "<integer>18446744073709551615</integer></dict></plist>");
        // The 16-byte integer form holds a value that no signed 64-bit integer can represent.
        QTest::newRow("binary integer beyond 64 signed bits")
            << binaryList({ QByteArray::fromHex("14"
                                                "00000000000000008000000000000000") });
        // libplist would cut these names short, into another file's name.
        const QByteArray nameKey("\x54name", 5);
        QTest::newRow("binary string holding NUL")
            << binaryList({ QByteArray("\xd1\x01\x02", 3), nameKey, QByteArray("\x5a/m/a.mpg\0x", 11) });
        QTest::newRow("binary UTF-16 string holding NUL")
            << binaryList({ QByteArray("\xd1\x01\x02", 3), nameKey, QByteArray("\x63\0a\0\0\0b", 7) });
        QTest::newRow("binary key holding NUL") << binaryList({ QByteArray("\xd1\x01\x02", 3),
            QByteArray("\x53"
                       "a\0b",
                4),
            QByteArray("\x51x", 2) });
        // %1 is replaced by each string below, and replace works on a copy, so the template stays
        // intact for the next row.
        const QByteArray xmlName = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>name</key><string>%1"
                                   "</string></dict></plist>";
        QTest::newRow("xml reference to NUL") << QByteArray(xmlName).replace("%1", "/m/a.mpg&#0;x");
        QTest::newRow("xml hexadecimal reference to NUL") << QByteArray(xmlName).replace("%1", "/m/a.mpg&#x00;x");
        // The explicit length keeps the NUL and the x after it in the array.
        QTest::newRow("xml NUL byte") << QByteArray(xmlName).replace("%1", QByteArray("/m/a.mpg\0x", 10));
    }

    void refusesHostileFiles()
    {
        QFETCH(QByteArray, bytes);
        const PropertyList::ReadResult read = PropertyList::parse(bytes);
        QVERIFY(!read.ok());
        QVERIFY(!read.error.isEmpty());
    }

    // The same files at a depth of their own are read whole, the deepest
    // allowed included, and both forms give the same tree.
    void readsNestingUpToTheLimit_data()
    {
        QTest::addColumn<int>("levels");
        QTest::newRow("3") << 3;
        QTest::newRow("deepest allowed") << PropertyListGuard::kMaxDepth / 2;
    }

    void readsNestingUpToTheLimit()
    {
        QFETCH(int, levels);
        // The same depth, built in both forms, must parse to equal trees.
        const PropertyList::ReadResult xml = PropertyList::parse(DeepTree::xml(levels));
        const PropertyList::ReadResult binary = PropertyList::parse(DeepTree::binary(levels));
        QVERIFY2(xml.ok(), qPrintable(xml.error));
        QVERIFY2(binary.ok(), qPrintable(binary.error));
        QCOMPARE(binary.value, xml.value);
        int depth = 0;
        // Each pass checks one level's Group and then follows the first element of Entries, and an
        // empty Entries list yields an empty map that ends the loop. For levels = 3, maps at
        // depths 0, 1 and 2 are visited and depth ends at 3.
        for (QVariantMap group = xml.value.toMap(); !group.isEmpty(); ++depth) {
            QCOMPARE(group.value(QStringLiteral("Group")).toString(), QStringLiteral("g"));
            const QVariantList entries = group.value(QStringLiteral("Entries")).toList();
            group = entries.isEmpty() ? QVariantMap() : entries.first().toMap();
        }
        QCOMPARE(depth, levels);
    }

    // Negative numbers are stored as 64-bit patterns and read back signed.
    void readsNegativeIntegers()
    {
        const QByteArray xml(
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>-5</integer></array></plist>");
        QCOMPARE(PropertyList::parse(xml).value, QVariant(QVariantList { qlonglong(-5) }));
        // The binary form uses the 16-byte integer, whose low eight bytes are the two's-complement
        // pattern, and the reader must return -5 rather than a huge unsigned value.
        const QByteArray binary = binaryList({ QByteArray("\xa1\x01", 2),
            QByteArray::fromHex("14"
                                "ffffffffffffffff"
                                "fffffffffffffffb") });
        QCOMPARE(PropertyList::parse(binary).value, QVariant(QVariantList { qlonglong(-5) }));
    }

    // Strings near the refused ones read whole: UTF-16 with zero high bytes,
    // and text that only looks like a reference to NUL.
    void readsStringsNearNulWhole()
    {
        // Every UTF-16 unit here has a zero high byte, which is not a NUL character, since only a
        // whole zero unit is one.
        const QByteArray utf16 = binaryList({ QByteArray("\xd1\x01\x02", 3), QByteArray("\x54name", 5),
            QByteArray::fromHex("63"
                                "0061"
                                "00e9"
                                "2713") });
        QCOMPARE(PropertyList::parse(utf16).value.toMap().value(QStringLiteral("name")).toString(),
            QStringLiteral("a\u00e9\u2713"));
        // &amp;#0; decodes to the literal text &#0; rather than to a reference, and &#65; is a
        // plain A, so the string must be kept whole.
        const QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>name</key>"
                               "<string>Track &amp;#0; one &#65;</string></dict></plist>";
        const PropertyList::ReadResult read = PropertyList::parse(xml);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.value.toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Track &#0; one A"));
    }

    // What a property list cannot hold is refused with a reason, never
    // written cut short: libplist would end a string at a NUL character.
    void failedWriteLeavesTheOldFile_data()
    {
        QTest::addColumn<QVariantMap>("value");
        // An invalid QVariant has no property-list type to be written as.
        QTest::newRow("no value") << QVariantMap { { QStringLiteral("bad"), QVariant() } };
        QTest::newRow("a string holding NUL") << QVariantMap { { QStringLiteral("Entries"),
            QVariantList { QStringLiteral("/m/x") + QChar(u'\0') + "y" } } };
        QTest::newRow("a key holding NUL") << QVariantMap { { QStringLiteral("a") + QChar(u'\0') + "b", 1 } };
    }

    void failedWriteLeavesTheOldFile()
    {
        QFETCH(QVariantMap, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.plist"));
        // A good file is written first, so the test can check that the later failure leaves it
        // untouched.
        QVERIFY(PropertyList::writeXmlFile(path, QVariantMap { { QStringLiteral("a"), 1 } }));
        QString error;
        QVERIFY(!PropertyList::writeXmlFile(path, value, &error));
        QVERIFY(!error.isEmpty());
        // toXml returns an empty array for the same value, so there is nothing to write.
        QVERIFY(PropertyList::toXml(value).isEmpty());
        // Integers read back as qlonglong, which is why the expected map uses that type.
        QCOMPARE(PropertyList::readFile(path).value.toMap(), (QVariantMap { { QStringLiteral("a"), qlonglong(1) } }));
    }
};

QTEST_GUILESS_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
