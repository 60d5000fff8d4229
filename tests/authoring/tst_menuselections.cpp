/*
 * Tests KestrinMenu::makeXMLSelections, which appends one selection element per stored menu to a
 * disc description's text. It resolves paths through two dictionaries: one from movie file to
 * media id, and one from tree path to playlist id. selections() stores the given menus in
 * Kestrin.menu, loads them into a fresh KestrinMenu, and returns only the text added after a
 * "before" line, so each test compares the generated lines alone. The tests cover the timeout,
 * wait and loop block, the navigation keys, the digit selects, and a failure that leaves the text
 * untouched and names the menu at fault.
 */
#include "authoring/KestrinMenu.h"
#include "platform/plist/PropertyList.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using Dictionary = QHash<QString, QString>;

namespace {

// The identifiers a disc description gives a tree R holding the movie
// /m/a.mov and the group G holding /m/b.mov.
Dictionary mediaDictionary()
{
    // Keys are movie file paths, the form a menu's Title holds.
    return { { "/m/a.mov", "media_0" }, { "/m/b.mov", "media_1" } };
}

Dictionary playlistDictionary()
{
    // Playlist ids belong to node paths: the root R and its first movie share playlist_0_0, and
    // group G and its movie share playlist_1_0.
    return { { "R", "playlist_0_0" }, { "R/m/a.mov", "playlist_0_0" }, { "R/m/b.mov", "playlist_0_1" },
        { "R/G", "playlist_1_0" }, { "R/G/m/b.mov", "playlist_1_0" } };
}

// Prefixes each line with two tabs and ends it with a newline, matching the layout
// makeXMLSelections writes, so a whole block can be compared at once.
QString lines(const QStringList& list)
{
    QString text;
    for (const QString& line : list)
        text += "\t\t" + line + "\n";
    return text;
}

} // namespace

// The selection elements that the menus add to the disc description.
class TestMenuSelections : public QObject {
    Q_OBJECT

    QTemporaryDir mFolder;

    // The selections of `menus`, stored and read back as the project's menus.
    QString selections(const QVariantList& menus, const Dictionary& media = mediaDictionary(),
        const Dictionary& playlists = playlistDictionary())
    {
        // QVERIFY returns from the function it is in, which must return void. Wrapping it in a
        // lambda lets this QString helper use it: a failure is still recorded, but the helper
        // carries on.
        [&] { QVERIFY(PropertyList::writeXmlFile(mFolder.filePath("Kestrin.menu"), menus)); }();
        KestrinMenu model;
        model.setupMenus(mFolder.path());
        QString text = QStringLiteral("before\n");
        QString error;
        [&] { QVERIFY2(model.makeXMLSelections(text, media, playlists, &error), qPrintable(error)); }();
        [&] { QVERIFY(text.startsWith("before\n")); }();
        // Drops the seven characters of "before\n", so only the appended text is returned.
        return text.mid(7);
    }

    // The one line of `text` that holds `element`, or all of them joined.
    static QString linesWith(const QString& text, const QString& element)
    {
        QStringList found;
        for (const QString& line : text.split('\n'))
            if (line.contains(element))
                found << line;
        return found.join('\n');
    }

private slots:
    // Title /m/b.mov plays media_1, and digit 1 resolves R/G to playlist_1_0. Digits 2 to 9 have
    // no key, so each selects the menu's own selection_0.
    void oneMenuPlayingTheSecondMovieWithDigitOneBoundToGroupG()
    {
        const QString text = selections({ QVariantMap { { "Title", "/m/b.mov" }, { "1", "R/G" } } });
        QStringList expected { "<selection id=\"selection_0\">", "<bsn>1</bsn>", "<timeout ref=\"playlist_0_0\"/>",
            "<wait>-1</wait>", "<loop jump-timing=\"immediate\">1</loop>", "<play-item ref=\"media_1\"/>",
            "<select ref=\"playlist_1_0\"/>" };
        for (int digit = 2; digit <= 9; ++digit)
            expected << "<select ref=\"selection_0\"/>";
        expected << "</selection>";
        QCOMPARE(text, lines(expected));
    }

    // The rows fit a wait made by dividing Timeout by 75 and dropping the fraction: 750 gives 10,
    // 74 gives 0, 224.9 gives 2 and 150 gives 2. Loop is cut the same way, so 2.7 gives 2, and a
    // missing Loop gives 0. A target that does not resolve drops the timeout element. Without
    // EnableTimeout, the fixed block is written whatever Timeout and Loop say.
    void timeoutTargetWaitAndLoop_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("expected");
        const QString fixed = lines(
            { "<timeout ref=\"playlist_0_0\"/>", "<wait>-1</wait>", "<loop jump-timing=\"immediate\">1</loop>" });
        QTest::newRow("750 waits 10") << QVariantMap { { "EnableTimeout", "R/G" }, { "Timeout", 750.0 },
            { "Loop", 3.0 } }
                                      << lines({ "<timeout ref=\"playlist_1_0\"/>", "<wait>10</wait>",
                                             "<loop jump-timing=\"immediate\">3</loop>" });
        QTest::newRow("74 waits 0") << QVariantMap {
            { "EnableTimeout", "R/G" }, { "Timeout", 74.0 }
        } << lines({ "<timeout ref=\"playlist_1_0\"/>", "<wait>0</wait>", "<loop jump-timing=\"immediate\">0</loop>" });
        QTest::newRow("fractions cut off") << QVariantMap {
            { "EnableTimeout", "R/m/a.mov" }, { "Timeout", 224.9 }, { "Loop", 2.7 }
        } << lines({ "<timeout ref=\"playlist_0_0\"/>", "<wait>2</wait>", "<loop jump-timing=\"immediate\">2</loop>" });
        QTest::newRow("a target that has gone") << QVariantMap { { "EnableTimeout", "R/Gone" },
            { "Timeout", 150.0 } } << lines({ "<wait>2</wait>", "<loop jump-timing=\"immediate\">0</loop>" });
        QTest::newRow("no target, whatever the steppers say")
            << QVariantMap { { "Timeout", 750.0 }, { "Loop", 3.0 } } << fixed;
        QTest::newRow("nothing set") << QVariantMap {} << fixed;
    }

    void timeoutTargetWaitAndLoop()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QString, expected);
        settings.insert("Title", "/m/a.mov");
        const QString text = selections({ settings });
        // 13 is the length of "<bsn>1</bsn>\n". The slice ends at the tabs before play-item, so it
        // holds just the lines in between.
        const int from = text.indexOf("<bsn>1</bsn>\n") + 13;
        const int to = text.indexOf("\t\t<play-item");
        QCOMPARE(text.mid(from, to - from), expected);
    }

    // Navigation paths try the media dictionary first: "/m/a.mov" is a media key and gives
    // media_0. "R/G/m/b.mov" is not, so it falls through to the playlists and gives playlist_1_0.
    // A path found in neither dictionary leaves the element out.
    void navigationKeysResolveThroughMoviesThenPlaylists_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("ref");
        QTest::newRow("a top-level movie under a root without a name") << "/m/a.mov"
                                                                       << "media_0";
        QTest::newRow("a group") << "R/G"
                                 << "playlist_1_0";
        QTest::newRow("a movie in a group") << "R/G/m/b.mov"
                                            << "playlist_1_0";
        QTest::newRow("a node that has gone") << "R/Gone"
                                              << "";
    }

    void navigationKeysResolveThroughMoviesThenPlaylists()
    {
        QFETCH(QString, path);
        QFETCH(QString, ref);
        // All three navigation keys get the same path, so each of prev, next and default must
        // carry the same ref.
        const QString text
            = selections({ QVariantMap { { "Title", "/m/a.mov" }, { "|<<", path }, { ">", path }, { ">>|", path } } });
        const QString attribute = "ref=\"" + ref + "\"/>";
        QCOMPARE(linesWith(text, "<prev"), ref.isEmpty() ? QString() : "\t\t<prev " + attribute);
        QCOMPARE(linesWith(text, "<next"), ref.isEmpty() ? QString() : "\t\t<next " + attribute);
        QCOMPARE(linesWith(text, "<default"), ref.isEmpty() ? QString() : "\t\t<default " + attribute);
        // They come, in that order, between bsn and the timeout.
        if (!ref.isEmpty())
            QVERIFY(QRegularExpression("<bsn>1</bsn>\n\t\t<prev [^\n]*\n\t\t<next [^\n]*\n\t\t<default [^\n]*\n"
                                       "\t\t<timeout ")
                        .match(text)
                        .hasMatch());
    }

    // Digits resolve only through playlists. In the first menu, 2 gives playlist_1_0 and 5 gives
    // playlist_0_1. Digit 4 holds a media key that is not a playlist path, and 3 names a node that
    // has gone, so both fall back to selection_0. Key "0" adds no select, which leaves nine
    // selects for digits 1 to 9. The second menu's only digit, 9, resolves R to playlist_0_0 as
    // its last select, and its other eight digits fall back to selection_1.
    void digitsResolveThroughPlaylistsOnlyAndStayInTheirMenuOtherwise()
    {
        const QVariantMap first { { "Title", "/m/a.mov" }, { "2", "R/G" }, { "3", "R/Gone" }, { "4", "/m/a.mov" },
            { "5", "R/m/b.mov" }, { "0", "R/G" } };
        const QVariantMap second { { "Title", "/m/b.mov" }, { "9", "R" } };
        const QString text = selections({ first, second });
        QCOMPARE(text.count("<selection id="), 2);
        const QString secondMenu = text.mid(text.indexOf("<selection id=\"selection_1\">"));
        const QString firstMenu = text.left(text.indexOf("\t\t<selection id=\"selection_1\">"));
        QCOMPARE(linesWith(firstMenu, "<select "),
            lines(
                { "<select ref=\"selection_0\"/>", "<select ref=\"playlist_1_0\"/>", "<select ref=\"selection_0\"/>",
                    "<select ref=\"selection_0\"/>", "<select ref=\"playlist_0_1\"/>", "<select ref=\"selection_0\"/>",
                    "<select ref=\"selection_0\"/>", "<select ref=\"selection_0\"/>", "<select ref=\"selection_0\"/>" })
                .chopped(1));
        QCOMPARE(secondMenu.count("<select ref=\"selection_1\"/>"), 8);
        QVERIFY(secondMenu.contains("<select ref=\"playlist_0_0\"/>\n\t\t</selection>\n"));
        QVERIFY(secondMenu.contains("<play-item ref=\"media_1\"/>"));
    }

    // In each row a valid first menu is followed by a bad second one. A Title missing from the
    // media dictionary is named by its file, and a group path is named by its node. A menu without
    // a Title is named by its position counted from 1, here "menu 2".
    void aMenuWhoseMovieIsNotOnTheDiscStopsWithItsName_data()
    {
        QTest::addColumn<QVariantMap>("menu");
        QTest::addColumn<QString>("named");
        QTest::newRow("a movie taken off the disc") << QVariantMap { { "Title", "/m/gone.mov" } } << "gone.mov";
        QTest::newRow("a group") << QVariantMap { { "Title", "R/G" } } << "G";
        QTest::newRow("no movie at all") << QVariantMap { { "1", "R/G" } } << "menu 2";
    }

    void aMenuWhoseMovieIsNotOnTheDiscStopsWithItsName()
    {
        QFETCH(QVariantMap, menu);
        QFETCH(QString, named);
        QVERIFY(PropertyList::writeXmlFile(
            mFolder.filePath("Kestrin.menu"), QVariantList { QVariantMap { { "Title", "/m/a.mov" } }, menu }));
        KestrinMenu model;
        model.setupMenus(mFolder.path());
        QString text = QStringLiteral("before\n");
        QString error;
        QVERIFY(!model.makeXMLSelections(text, mediaDictionary(), playlistDictionary(), &error));
        // On failure nothing is appended, not even the first menu's valid selection.
        QCOMPARE(text, QStringLiteral("before\n"));
        QVERIFY2(error.contains(named), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestMenuSelections)
#include "tst_menuselections.moc"
