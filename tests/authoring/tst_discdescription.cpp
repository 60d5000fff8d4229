#include "authoring/DiscDescription.h"
#include "authoring/DiscMenus.h"
#include "common/TestProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Root group name; playlist dictionary keys join it with an item's path, as in
// "Movies/films/A.mov", or with "/G" for the subgroup.
const QString kRoot = QStringLiteral("Movies");
const QString kA = QStringLiteral("/films/A.mov");
const QString kB = QStringLiteral("/films/B.avi");
// K sits inside group G, yet its key in the root's chain is kRoot + kK, with no group part.
const QString kK = QStringLiteral("/other/K.mp4");

// Root items A and B, then group G holding K.
QVariantMap treeABGK()
{
    // Three media in all: the root's chain plays A, B and then K from G (media_0, media_1,
    // media_2), and G gets its own chain, playlist_1_0, with K alone.
    return TestProject::group(kRoot, { kA, kB, TestProject::group(QStringLiteral("G"), { kK }) });
}

QStringList mediaListOf(MediaTree &tree)
{
    QStringList list;
    // Each test builds the description from the tree's own media list, and media ids follow its
    // order.
    tree.getMediaFiles(nullptr, list);
    return list;
}

QString makeText(TestProject &project, const DiscMenus *menus = nullptr, DiscDescription **kept = nullptr)
{
    // Static so that the pointer handed out through kept stays valid after return; each call
    // destroys the previous description, so a kept pointer lasts only until the next makeText.
    static std::unique_ptr<DiscDescription> description;
    description = std::make_unique<DiscDescription>(project.tree(), project.settings(), menus);
    if (kept)
        *kept = description.get();
    return description->makeXMLText(mediaListOf(project.tree()));
}

// The lines between <playlist id="ID"> and its end.
QStringList playlist(const QString &text, const QString &id)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Matches the whole line, tabs included, so only a playlist element at the pbc's indentation
    // is found; an unknown id gives an empty list.
    const qsizetype start = lines.indexOf(QStringLiteral("\t\t<playlist id=\"%1\">").arg(id));
    if (start < 0)
        return {};
    QStringList body;
    // Lines are trimmed, so callers compare element text alone, such as "<prev
    // ref=\"playlist_0_1\"/>" with its inner padding kept.
    for (qsizetype i = start + 1; i < lines.size() && lines.at(i) != QLatin1String("\t\t</playlist>"); ++i)
        body.append(lines.at(i).trimmed());
    return body;
}

// The menu model has its own tests; this one stands in for it to show how
// the description places menus' selections and links the playlists to them.
class MenuStandIn : public DiscMenus
{
public:
    std::unique_ptr<DiscMenus> snapshot() const override { return std::make_unique<MenuStandIn>(*this); }
    // One menu, so menuCount reads 1 once the MenuTab setting turns menus on.
    int count() const override { return 1; }
    // The third argument is ignored; the selection refers to B's media id (media_1) and G's
    // playlist id (playlist_1_0), which menusTakeThePlaceOfTheStartSelection looks for verbatim.
    bool makeXMLSelections(QString &text, const DiscDescription &description, QString *) const override
    {
        // The identifiers are known by the time the selections are written.
        text += QStringLiteral("\t\t<selection id=\"selection_0\"><play-item ref=\"%1\"/><select ref=\"%2\"/>"
                               "</selection>\n")
                    .arg(description.getXMLMediaDictioary().value(kB),
                        description.getXMLPlaylistDictionary().value(kRoot + QStringLiteral("/G")));
        return true;
    }
};

} // namespace

// Playlist ids are playlist_<group>_<item>: the root is group 0, and items count from 0 within
// each group's flattened chain.
class TestDiscDescription : public QObject
{
    Q_OBJECT

private slots:
    void wholeDocumentOfAVideoCD()
    {
        TestProject project(treeABGK());
        project.setFormatVCD(true);
        project.settings().setValue(QStringLiteral("Title"), QStringLiteral("My Movies"));
        project.settings().setValue(QStringLiteral("Author"), QStringLiteral("Ann"));
        DiscDescription description(project.tree(), project.settings());
        // makeXMLFile writes Kestrin.xml into the project folder, and every line of that file is
        // compared below.
        QVERIFY(description.makeXMLFile(mediaListOf(project.tree())));

        // Sequence items point at links in linkFolder named after their media ids, not at the
        // movies themselves.
        const QString links = DiscDescription::linkFolder();
        // Titles are upper-cased, and blank lines inside videocd hold one tab; the last entry has
        // no empty string after it, so the file ends without a newline. The root chain plays A, B,
        // K with prev/next between neighbours, the first with no prev and the last going on to
        // endlist_0; G's chain plays K, and every item returns to selection_0.
        const QStringList expected {
            QStringLiteral("<?xml version=\"1.0\"?>"),
            QStringLiteral("<!DOCTYPE videocd PUBLIC \"-//GNU//DTD VideoCD//EN\" "
                           "\"http://www.gnu.org/software/vcdimager/videocd.dtd\">"),
            QString(),
            QStringLiteral(
                "<videocd xmlns=\"http://www.gnu.org/software/vcdimager/1.0/\" class=\"vcd\" version=\"2.0\">"),
            QStringLiteral("\t<option name=\"track pregap\" value=\"152\"/>"),
            QStringLiteral("\t"),
            QStringLiteral("\t<info>"),
            QStringLiteral("\t\t<album-id>MY MOVIES</album-id>"),
            QStringLiteral("\t\t<volume-count>1</volume-count>"),
            QStringLiteral("\t\t<volume-number>1</volume-number>"),
            QStringLiteral("\t\t<restriction>0</restriction>"),
            QStringLiteral("\t</info>"),
            QStringLiteral("\t"),
            QStringLiteral("\t<pvd>"),
            QStringLiteral("\t\t<volume-id>MY MOVIES</volume-id>"),
            QStringLiteral("\t\t<system-id>CD-RTOS CD-BRIDGE</system-id>"),
            QStringLiteral("\t\t<preparer-id/>"),
            QStringLiteral("\t\t<publisher-id>ANN</publisher-id>"),
            QStringLiteral("\t</pvd>"),
            QStringLiteral("\t"),
            QStringLiteral("\t<sequence-items>"),
            QStringLiteral("\t\t<sequence-item src=\"%1/media_0\" id=\"media_0\"/>").arg(links),
            QStringLiteral("\t\t<sequence-item src=\"%1/media_1\" id=\"media_1\"/>").arg(links),
            QStringLiteral("\t\t<sequence-item src=\"%1/media_2\" id=\"media_2\"/>").arg(links),
            QStringLiteral("\t</sequence-items>"),
            QString(),
            QStringLiteral("\t<pbc>"),
            QStringLiteral("\t\t<selection id=\"selection_0\">"),
            QStringLiteral("\t\t\t<default ref=\"playlist_0_0\"/>"),
            QStringLiteral("\t\t\t<play-item/>"),
            QStringLiteral("\t\t\t<select ref=\"playlist_0_0\"/>"),
            QStringLiteral("\t\t</selection>"),
            QStringLiteral("\t\t<playlist id=\"playlist_0_0\">"),
            QStringLiteral("\t\t\t<next    ref=\"playlist_0_1\"/>"),
            QStringLiteral("\t\t\t<return  ref=\"selection_0\"/>"),
            QStringLiteral("\t\t\t<wait>0</wait>"),
            QStringLiteral("\t\t\t<play-item ref=\"media_0\"/>"),
            QStringLiteral("\t\t</playlist>"),
            QStringLiteral("\t\t<playlist id=\"playlist_0_1\">"),
            QStringLiteral("\t\t\t<prev    ref=\"playlist_0_0\"/>"),
            QStringLiteral("\t\t\t<next    ref=\"playlist_0_2\"/>"),
            QStringLiteral("\t\t\t<return  ref=\"selection_0\"/>"),
            QStringLiteral("\t\t\t<wait>0</wait>"),
            QStringLiteral("\t\t\t<play-item ref=\"media_1\"/>"),
            QStringLiteral("\t\t</playlist>"),
            QStringLiteral("\t\t<playlist id=\"playlist_0_2\">"),
            QStringLiteral("\t\t\t<prev    ref=\"playlist_0_1\"/>"),
            QStringLiteral("\t\t\t<next    ref=\"endlist_0\"/>"),
            QStringLiteral("\t\t\t<return  ref=\"selection_0\"/>"),
            QStringLiteral("\t\t\t<wait>0</wait>"),
            QStringLiteral("\t\t\t<play-item ref=\"media_2\"/>"),
            QStringLiteral("\t\t</playlist>"),
            QStringLiteral("\t\t<playlist id=\"playlist_1_0\">"),
            QStringLiteral("\t\t\t<next    ref=\"endlist_0\"/>"),
            QStringLiteral("\t\t\t<return  ref=\"selection_0\"/>"),
            QStringLiteral("\t\t\t<wait>0</wait>"),
            QStringLiteral("\t\t\t<play-item ref=\"media_2\"/>"),
            QStringLiteral("\t\t</playlist>"),
            QStringLiteral("\t\t<endlist id=\"endlist_0\">"),
            QStringLiteral("\t\t</endlist>"),
            QStringLiteral("\t</pbc>"),
            QStringLiteral("</videocd>"),
        };
        QFile file(project.file(QStringLiteral("Kestrin.xml")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')), expected);
    }

    void header_data()
    {
        QTest::addColumn<bool>("vcd");
        QTest::addColumn<QString>("rootTag");
        // VCD gives class vcd version 2.0, and SVCD gives class svcd version 1.0.
        QTest::newRow("VCD") << true
                             << QStringLiteral("<videocd xmlns=\"http://www.gnu.org/software/vcdimager/1.0/\" "
                                               "class=\"vcd\" version=\"2.0\">");
        QTest::newRow("SVCD") << false
                              << QStringLiteral("<videocd xmlns=\"http://www.gnu.org/software/vcdimager/1.0/\" "
                                                "class=\"svcd\" version=\"1.0\">");
    }

    void header()
    {
        QFETCH(bool, vcd);
        QFETCH(QString, rootTag);
        TestProject project(treeABGK());
        project.setFormatVCD(vcd);
        // Index 3, after the declaration, the DOCTYPE and an empty line, is the root element;
        // value(3) gives an empty string on a shorter text, so that fails the comparison instead
        // of crashing.
        QCOMPARE(makeText(project).split(QLatin1Char('\n')).value(3), rootTag);
    }

    void titleAndAuthorText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("writtenTitle");
        QTest::addColumn<QString>("writtenAuthor");
        // Each row pairs the Title and Author settings with what the file must hold: upper case,
        // with &, <, > and " written as entities and letters beyond ASCII upper-cased too.
        QTest::newRow("upper case") << "My Movies"
                                    << "Ann Lee"
                                    << "MY MOVIES"
                                    << "ANN LEE";
        QTest::newRow("reserved characters") << "Tom & Jerry <3"
                                             << "\"Q\" > R"
                                             << "TOM &amp; JERRY &lt;3"
                                             << "&quot;Q&quot; &gt; R";
        QTest::newRow("beyond ASCII") << QStringLiteral("Café Noël") << QStringLiteral("Jürgen")
                                      << QStringLiteral("CAFÉ NOËL") << QStringLiteral("JÜRGEN");
    }

    void titleAndAuthorText()
    {
        QFETCH(QString, title);
        QFETCH(QString, author);
        QFETCH(QString, writtenTitle);
        QFETCH(QString, writtenAuthor);
        TestProject project(treeABGK());
        project.settings().setValue(QStringLiteral("Title"), title);
        project.settings().setValue(QStringLiteral("Author"), author);
        DiscDescription description(project.tree(), project.settings());
        QVERIFY(description.makeXMLFile(mediaListOf(project.tree())));
        QFile file(project.file(QStringLiteral("Kestrin.xml")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is checked as raw bytes, so the expected text is encoded with toUtf8; the title
        // must appear in both album-id and volume-id.
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains("<album-id>" + writtenTitle.toUtf8() + "</album-id>"));
        QVERIFY(bytes.contains("<volume-id>" + writtenTitle.toUtf8() + "</volume-id>"));
        QVERIFY(bytes.contains("<publisher-id>" + writtenAuthor.toUtf8() + "</publisher-id>"));
    }

    void playlistDictionaryOfGroupsAndItems()
    {
        TestProject project(treeABGK());
        DiscDescription *description = nullptr;
        makeText(project, nullptr, &description);
        const QString g = kRoot + QStringLiteral("/G");
        // A group maps to the playlist of its first item and each item to its own, so K has two
        // keys: Movies/other/K.mp4 in the root's chain and Movies/G/other/K.mp4 in G's.
        const QHash<QString, QString> expected {
            { kRoot, QStringLiteral("playlist_0_0") },
            { kRoot + kA, QStringLiteral("playlist_0_0") },
            { kRoot + kB, QStringLiteral("playlist_0_1") },
            { kRoot + kK, QStringLiteral("playlist_0_2") },
            { g, QStringLiteral("playlist_1_0") },
            { g + kK, QStringLiteral("playlist_1_0") },
        };
        QCOMPARE(description->getXMLPlaylistDictionary(), expected);
        // K is third in the media list, so it is media_2.
        QCOMPARE(description->getXMLMediaDictioary().value(kK), QStringLiteral("media_2"));
        // No menus were given, so menuCount is 0.
        QCOMPARE(description->menuCount(), 0);
    }

    void firstItemsHaveNoPreviousWithoutMenus()
    {
        TestProject project(treeABGK());
        const QString text = makeText(project);
        // Without menus only the first playlist of each chain lacks a prev line; body is checked
        // non-empty first, so a missing playlist fails instead of calling first() on an empty
        // list.
        for (const char *first : { "playlist_0_0", "playlist_1_0" }) {
            const QStringList body = playlist(text, QString::fromLatin1(first));
            QVERIFY2(!body.isEmpty(), first);
            QVERIFY2(!body.first().startsWith(QLatin1String("<prev")), first);
        }
        // A later item's first line is its prev, pointing at the item before it.
        QCOMPARE(
            playlist(text, QStringLiteral("playlist_0_2")).first(), QStringLiteral("<prev    ref=\"playlist_0_1\"/>"));
    }

    void kioskSendsLastItemsBackToTheStart()
    {
        TestProject project(treeABGK());
        // Kiosk set to 1 loops the disc: each chain's last item goes next to selection_0 instead
        // of endlist_0.
        project.settings().setValue(QStringLiteral("Kiosk"), qlonglong(1));
        const QString text = makeText(project);
        for (const char *last : { "playlist_0_2", "playlist_1_0" })
            QVERIFY2(
                playlist(text, QString::fromLatin1(last)).contains(QStringLiteral("<next    ref=\"selection_0\"/>")),
                last);
        // Items before the last keep their ordinary next.
        QVERIFY(
            playlist(text, QStringLiteral("playlist_0_0")).contains(QStringLiteral("<next    ref=\"playlist_0_1\"/>")));
        // Nothing refers to endlist_0 any more, yet the empty endlist is still written as the last
        // element of pbc.
        QVERIFY(!text.contains(QStringLiteral("ref=\"endlist_0\"")));
        QVERIFY(text.contains(QStringLiteral("\t\t<endlist id=\"endlist_0\">\n\t\t</endlist>\n\t</pbc>")));
    }

    // One converted file is one sequence item, however many entries of the
    // tree play it: the same movie twice, or another movie of the same base.
    void oneItemPerConvertedFile()
    {
        // A different movie with base name A converts to the same A.mpg as kA, as does the second
        // entry for kA.
        const QString otherA = QStringLiteral("/other/A.avi");
        TestProject project(
            TestProject::group(kRoot, { kA, kB, TestProject::group(QStringLiteral("G"), { kA, otherA }) }));
        const QString text = makeText(project);
        // Two converted files, A.mpg and B.mpg, give two sequence items.
        QCOMPARE(text.count(QStringLiteral("<sequence-item ")), 2);
        const QDir links(DiscDescription::linkFolder());
        // The link folder holds exactly one link per media id, and media_0 is a symbolic link to
        // A.mpg in the project folder.
        QCOMPARE(links.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QStringList({ "media_0", "media_1" }));
        QCOMPARE(QFileInfo(links.filePath(QStringLiteral("media_0"))).symLinkTarget(),
            QDir(project.folder()).filePath(QStringLiteral("A.mpg")));
        // Root chain A, B, A, otherA is playlist_0_0 to 0_3, and G's chain A, otherA is
        // playlist_1_0 and 1_1; all but B play media_0.
        for (const char *id : { "playlist_0_0", "playlist_0_2", "playlist_0_3", "playlist_1_0", "playlist_1_1" })
            QVERIFY2(
                playlist(text, QString::fromLatin1(id)).contains(QStringLiteral("<play-item ref=\"media_0\"/>")), id);
        QVERIFY(
            playlist(text, QStringLiteral("playlist_0_1")).contains(QStringLiteral("<play-item ref=\"media_1\"/>")));
    }

    // A link of an earlier build must not survive into this one.
    void linksOfAnEarlierBuildAreCleared()
    {
        TestProject project(treeABGK());
        makeText(project);
        const QDir links(DiscDescription::linkFolder());
        // The stray media_7 stands for a link left from a build with more media.
        QFile stray(links.filePath(QStringLiteral("media_7")));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        // The second build clears the folder before linking, so only the three current ids remain
        // and media_1 points at B's converted file.
        makeText(project);
        QCOMPARE(links.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QStringList({ "media_0", "media_1", "media_2" }));
        QCOMPARE(QFileInfo(links.filePath(QStringLiteral("media_1"))).symLinkTarget(),
            QDir(project.folder()).filePath(QStringLiteral("B.mpg")));
    }

    void emptyGroupIsNamedButWritesNoPlaylist()
    {
        // A group with no media still takes a group number, so Empty is playlist_1_0 in the
        // dictionary, but no element with that id is written and the id appears nowhere in the
        // text.
        TestProject project(TestProject::group(kRoot, { kA, TestProject::group(QStringLiteral("Empty"), {}) }));
        DiscDescription *description = nullptr;
        const QString text = makeText(project, nullptr, &description);
        QCOMPARE(description->getXMLPlaylistDictionary().value(kRoot + QStringLiteral("/Empty")),
            QStringLiteral("playlist_1_0"));
        QVERIFY(!text.contains(QStringLiteral("playlist_1_0")));
    }

    void menusTakeThePlaceOfTheStartSelection()
    {
        TestProject project(treeABGK());
        // MenuTab set to 1, together with menus, turns menus on; firstMenuTabMeansNoMenus covers
        // the setting left unset.
        project.settings().setValue(QStringLiteral("MenuTab"), qlonglong(1));
        const MenuStandIn menus;
        DiscDescription *description = nullptr;
        const QString text = makeText(project, &menus, &description);
        QCOMPARE(description->menuCount(), 1);
        // With menus, the built-in start selection with its default is left out and no endlist is
        // written; the menus' selection_0 takes their place.
        QVERIFY(!text.contains(QStringLiteral("<default ref=\"playlist_0_0\"/>")));
        QVERIFY(!text.contains(QStringLiteral("endlist")));
        const qsizetype selection = text.indexOf(
            QStringLiteral("<selection id=\"selection_0\"><play-item ref=\"media_1\"/><select ref=\"playlist_1_0\"/>"));
        QVERIFY(selection > 0);
        QVERIFY(selection < text.indexOf(QStringLiteral("<playlist id=")));
        // A chain's first item now has a prev back to the menu selection, and G's last item goes
        // next to it.
        QCOMPARE(
            playlist(text, QStringLiteral("playlist_0_0")).first(), QStringLiteral("<prev    ref=\"selection_0\"/>"));
        QVERIFY(
            playlist(text, QStringLiteral("playlist_1_0")).contains(QStringLiteral("<next    ref=\"selection_0\"/>")));
    }

    void firstMenuTabMeansNoMenus()
    {
        TestProject project(treeABGK());
        const MenuStandIn menus;
        DiscDescription *description = nullptr;
        const QString text = makeText(project, &menus, &description);
        QCOMPARE(description->menuCount(), 0);
        QVERIFY(text.contains(QStringLiteral("<default ref=\"playlist_0_0\"/>")));
        QVERIFY(!text.contains(QStringLiteral("<select ref=\"playlist_1_0\"/>")));
    }
};

// Runs without a GUI application object, since nothing here shows widgets.
QTEST_GUILESS_MAIN(TestDiscDescription)
#include "tst_discdescription.moc"
