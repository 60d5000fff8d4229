#include "authoring/KestrinMenu.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The menu file and the menus' paths following the media tree.
class TestMenuFile : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> mFolder;

    // Path of the menu file in the current test's folder; init must have made mFolder before this
    // is called.
    QString menuFile() const { return mFolder->filePath(QStringLiteral("Kestrin.menu")); }
    // Reads the file afresh on each call, so the tests see what was actually written rather than
    // what KestrinMenu holds in memory.
    QVariantList storedMenus() const { return PropertyList::readFile(menuFile()).value.toList(); }

    // Puts arbitrary bytes at the menu file's path without going through PropertyList, so broken
    // files can be set up; true only when the file opens and every byte is written.
    bool writeRaw(const QByteArray& bytes) const
    {
        QFile file(menuFile());
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // Raw bytes of any file, or empty bytes when it cannot be opened, so a missing file compares
    // equal to an empty one.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // QTest calls init before each test function and each data row; replacing the unique_ptr
    // deletes the previous QTemporaryDir, and that removes the previous test's files with it.
    void init() { mFolder = std::make_unique<QTemporaryDir>(); }

    // A folder without a menu file loads zero menus and no current one, and merely loading must
    // not create the file.
    void aMissingFileGivesNoMenusAndWritesNothing()
    {
        KestrinMenu menus;
        menus.setupMenus(mFolder->path());
        QCOMPARE(menus.count(), 0);
        QVERIFY(!menus.hasCurrentMenu());
        QVERIFY(!QFile::exists(menuFile()));
    }

    // Each change writes the whole list: after newKestrinMenu and two setCurrentMenuValue calls
    // the file holds one dictionary whose Title is the path given to newKestrinMenu. A second
    // KestrinMenu on the same folder then loads that single menu and makes it current at index 0.
    void everyChangeIsWrittenAndReadBack()
    {
        KestrinMenu menus;
        menus.setupMenus(mFolder->path());
        menus.newKestrinMenu(QStringLiteral("/movies/a.mov"));
        QVERIFY(menus.setCurrentMenuValue(QStringLiteral("Timeout"), 150.0));
        QVERIFY(menus.setCurrentMenuValue(QStringLiteral("|<<"), QStringLiteral("R/G")));
        const QVariantMap expected { { "Title", "/movies/a.mov" }, { "Timeout", 150.0 }, { "|<<", "R/G" } };
        QCOMPARE(storedMenus(), QVariantList { expected });

        KestrinMenu again;
        again.setupMenus(mFolder->path());
        QCOMPARE(again.count(), 1);
        QCOMPARE(again.currentMenuIndex(), 0);
        QCOMPARE(again.currentMenu(), expected);
        // The timeout must be stored as a property-list real, so that 150.0 reads back as a double
        // and the maps compare equal.
        QVERIFY(contents(menuFile()).contains("<real>150"));
    }

    // With no menus, both value setters return false and the file stays absent, so a refused
    // change leaves no empty list behind.
    void withoutAMenuNothingIsStored()
    {
        KestrinMenu menus;
        menus.setupMenus(mFolder->path());
        QVERIFY(!menus.setCurrentMenuValue(QStringLiteral("Loop"), 2.0));
        QVERIFY(!menus.removeCurrentMenuValue(QStringLiteral("1")));
        QVERIFY(!QFile::exists(menuFile()));
    }

    // Three files that cannot be read as a list of menu dictionaries: bytes that do not parse, a
    // dictionary at the root, and a list whose second entry is a string. menusRead is how many
    // menus are still taken from each file; in the last row the valid first dictionary survives.
    void anUnreadableFileIsKeptAsideBeforeItIsOverwritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("menusRead");
        QTest::newRow("no property list") << QByteArray("<plist><array><dict>") << 0;
        QTest::newRow("a dictionary at the root")
            << PropertyList::toXml(QVariantMap { { "Title", "/movies/a.mov" } }) << 0;
        QTest::newRow("a menu that is no dictionary")
            << PropertyList::toXml(QVariantList { QVariantMap { { "Title", "/movies/a.mov" } }, "stray" }) << 1;
    }

    // Loading a bad file only warns with a message beginning "readFromFile: " and leaves the file
    // where it is. The first write afterwards copies the original bytes to Kestrin.menu.bad, warns
    // with that path, and then writes a proper list.
    void anUnreadableFileIsKeptAsideBeforeItIsOverwritten()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, menusRead);
        QVERIFY(writeRaw(bytes));
        KestrinMenu menus;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^readFromFile: "));
        menus.setupMenus(mFolder->path());
        QCOMPARE(menus.count(), menusRead);
        QVERIFY(!QFile::exists(menuFile() + ".bad"));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kept as .*Kestrin\\.menu\\.bad$"));
        menus.removeAllMenus();
        QCOMPARE(contents(menuFile() + ".bad"), bytes);
        // Once the bad file is kept aside, the new file parses as a property list whose root is a
        // list.
        QCOMPARE(PropertyList::readFile(menuFile()).value.typeId(), QMetaType::QVariantList);

        // Kept once: later writes just write.
        menus.newKestrinMenu(QStringLiteral("/movies/a.mov"));
        QVERIFY(!QFile::exists(menuFile() + ".bad-2"));
    }

    // Rows for movedPath(value, oldPath, newPath). A value equal to oldPath, or one that begins
    // with oldPath followed by "/", gets that prefix replaced, so "R/Trips/Sea/x.mov" becomes
    // "R/Holidays/Sea/x.mov". A value that only shares leading characters ("R/Trips2/...") or is
    // an ancestor ("R") is left as it is. An empty newPath empties every affected value, and an
    // empty oldPath changes nothing.
    void movedPath_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("oldPath");
        QTest::addColumn<QString>("newPath");
        QTest::addColumn<QString>("moved");
        QTest::newRow("the node itself") << "R/Trips"
                                         << "R/Trips"
                                         << "R/Holidays"
                                         << "R/Holidays";
        QTest::newRow("a movie beneath it") << "R/Trips/Users/ann/a.mov"
                                            << "R/Trips"
                                            << "R/Holidays"
                                            << "R/Holidays/Users/ann/a.mov";
        QTest::newRow("a group beneath it") << "R/Trips/Sea/x.mov"
                                            << "R/Trips"
                                            << "R/Holidays"
                                            << "R/Holidays/Sea/x.mov";
        QTest::newRow("a sibling whose name begins alike") << "R/Trips2/Users/ann/b.mov"
                                                           << "R/Trips"
                                                           << "R/Holidays"
                                                           << "R/Trips2/Users/ann/b.mov";
        QTest::newRow("an ancestor") << "R"
                                     << "R/Trips"
                                     << "R/Holidays"
                                     << "R";
        QTest::newRow("without a root name") << "Trips/Users/ann/a.mov"
                                             << "Trips"
                                             << "Holidays"
                                             << "Holidays/Users/ann/a.mov";
        QTest::newRow("moved into another group") << "R/Users/ann/a.mov"
                                                  << "R/Users/ann/a.mov"
                                                  << "R/G/Users/ann/a.mov"
                                                  << "R/G/Users/ann/a.mov";
        QTest::newRow("the node deleted") << "R/Trips"
                                          << "R/Trips"
                                          << ""
                                          << "";
        QTest::newRow("beneath a deleted node") << "R/Trips/Users/ann/a.mov"
                                                << "R/Trips"
                                                << ""
                                                << "";
        QTest::newRow("no old path") << "R/Trips"
                                     << ""
                                     << "R/Holidays"
                                     << "R/Trips";
    }

    // movedPath is static, so these rows need no folder or file.
    void movedPath()
    {
        QFETCH(QString, value);
        QFETCH(QString, oldPath);
        QFETCH(QString, newPath);
        QFETCH(QString, moved);
        QCOMPARE(KestrinMenu::movedPath(value, oldPath, newPath), moved);
    }

    void renamingTripsRewritesEveryPathKeyInTheFile()
    {
        // Every other key points into Trips, the rest into Trips2.
        const QStringList keys = QStringList { "EnableTimeout" } + KestrinMenu::remoteControlKeys();
        // Even positions in keys point into Trips, so position 0, EnableTimeout, always does.
        const auto intoTrips = [&](const QString& key) { return keys.indexOf(key) % 2 == 0; };
        QVariantMap menu { { "Title", "/Users/ann/a.mov" }, { "Timeout", 750.0 } };
        for (const QString& key : keys)
            menu.insert(key, intoTrips(key) ? "Trips/Users/ann/a.mov" : "Trips2/Users/ann/b.mov");
        // Two identical menus show that every entry in the list is fixed, not just the current
        // one.
        QVERIFY(PropertyList::writeXmlFile(menuFile(), QVariantList { menu, menu }));
        KestrinMenu menus;
        menus.setupMenus(mFolder->path());

        menus.fixMenu(QStringLiteral("Trips"), QStringLiteral("Holidays"));
        const QVariantList stored = storedMenus();
        QCOMPARE(stored.size(), 2);
        for (const QVariant& entry : stored) {
            const QVariantMap fixed = entry.toMap();
            for (const QString& key : keys)
                QCOMPARE(fixed.value(key).toString(),
                    intoTrips(key) ? "Holidays/Users/ann/a.mov" : "Trips2/Users/ann/b.mov");
            QCOMPARE(fixed.value("Title"), menu.value("Title"));
            QCOMPARE(fixed.value("Timeout"), menu.value("Timeout"));
        }
        // The in-memory list must match the file exactly after the fix.
        QCOMPARE(menus.menuList(), (QList<QVariantMap> { stored.at(0).toMap(), stored.at(1).toMap() }));
    }

    // Deleting R/Trips removes each key whose value is R/Trips or lies beneath it, instead of
    // leaving that key with an empty value. Key "2" survives because R/Trips2 only shares leading
    // characters with the deleted path.
    void deletingAGroupRemovesItAndEverythingBeneath()
    {
        const QVariantMap menu { { "Title", "/Users/ann/a.mov" }, { "1", "R/Trips" },
            { "0", "R/Trips/Users/ann/a.mov" }, { "EnableTimeout", "R/Trips/Sea" }, { "2", "R/Trips2" } };
        QVERIFY(PropertyList::writeXmlFile(menuFile(), QVariantList { menu }));
        KestrinMenu menus;
        menus.setupMenus(mFolder->path());
        menus.fixMenu(QStringLiteral("R/Trips"), QString());
        const QVariantMap expected { { "Title", "/Users/ann/a.mov" }, { "2", "R/Trips2" } };
        QCOMPARE(storedMenus(), QVariantList { expected });
        QCOMPARE(menus.currentMenu(), expected);
    }

    void aChangeThatTouchesNoMenuWritesNothing()
    {
        KestrinMenu menus;
        menus.setupMenus(mFolder->path());
        menus.fixMenu(QStringLiteral("R/Trips"), QStringLiteral("R/Holidays"));
        QVERIFY(!QFile::exists(menuFile()));
    }
};

// Generates a main that runs every private slot under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestMenuFile)
#include "tst_menufile.moc"
