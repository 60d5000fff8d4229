/*
 * Tests the menu tab inside the whole application window. Each test writes a project's tree, menu
 * and settings files into a temporary folder, opens them through the application, and then checks
 * the menu panel, the stored menu file or the built disc description. The tree file holds a root
 * group R with the movie /films/A.mov and sometimes some groups. The menu file is a list whose
 * first map holds a Title path and key-number entries that name group paths such as "R/Trips". The
 * files must be written before openProject reads them, except in the tab test, which writes the
 * menu afterwards on purpose.
 */
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MyController.h"
#include "authoring/KestrinMenu.h"
#include "authoring/ui/ImageController.h"
#include "authoring/ui/MenuPanel.h"
#include "common/Fixtures.h"
#include "media/MediaTree.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "platform/plist/PropertyList.h"
#include "platform/plist/UserDefaults.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// The menu tab in the whole window: the menus follow the project and the tab
// chosen, and Build Image puts them on the disc.
class TestMenuWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> mFolder;
    // Made anew in init and destroyed in cleanup, so each test runs against a fresh window and
    // fresh state.
    std::unique_ptr<KestrinApp> mApp;

    QString file(const QString &name) const { return mFolder->filePath(name); }
    // The checked state and text of this button are what the tests read to see which menu the
    // panel currently holds.
    QPushButton *menuButton() const { return mApp->window->mMenuPanel->KestrinMenuButton; }

    // A converted movie A under the root R, with settings choosing `menuTab`.
    void makeProject(qlonglong menuTab)
    {
        // The tree names /films/A.mov, which need not exist; A.mpg, copied into the project
        // folder, is the converted movie the test comment describes.
        QVERIFY(PropertyList::writeXmlFile(
            file("Kestrin.tree"), QVariantMap { { "Group", "R" }, { "Entries", QVariantList { "/films/A.mov" } } }));
        QVERIFY(QFile::copy(Fixtures::ntscVcdMpg(), file("A.mpg")));
        // Project defaults are set first and only MenuTab is changed, then saved into the folder
        // so that openProject loads exactly these settings.
        mApp->preferences->setProjectDefaults();
        mApp->preferences->setRecordValue("MenuTab", menuTab);
        mApp->preferences->projectSettingsSave(mFolder->path());
    }

    void writeMenu()
    {
        // A single menu titled by movie A, whose key 1 leads to the root group R.
        QVERIFY(PropertyList::writeXmlFile(
            file("Kestrin.menu"), QVariantList { QVariantMap { { "Title", "/films/A.mov" }, { "1", "R" } } }));
    }

    void openProject()
    {
        // The project folder is set before the tree and project settings are loaded, and both are
        // read from that same folder.
        mApp->settings->setProjectFolder(mFolder->path());
        mApp->mediaTree->loadFromFile(file("Kestrin.tree"));
        mApp->preferences->projectSettingsLoad(mFolder->path());
    }

private slots:
    void initTestCase() { QVERIFY(!Fixtures::ntscVcdMpg().isEmpty()); }

    void init()
    {
        // Removing the stored user defaults keeps values from an earlier test or run out of this
        // one.
        QFile::remove(UserDefaults::filePath());
        mFolder = std::make_unique<QTemporaryDir>();
        mApp = std::make_unique<KestrinApp>();
        mApp->window->show();
    }

    void cleanup() { mApp.reset(); }

    // Rows of the real tree view: the movie A, then the group Trips.
    void selectRow(int row)
    {
        QTreeView *view = mApp->window->mMediaTreeView;
        // Selects through the selection model rather than by a click; ClearAndSelect with Rows
        // leaves exactly that one row selected.
        view->selectionModel()->select(
            view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    QVariantMap storedMenu() const
    {
        // The menu file is read back from disk on each call, so the checks see what the
        // application saved; a missing file or empty list gives an empty map.
        return PropertyList::readFile(file("Kestrin.menu")).value.toList().value(0).toMap();
    }

    // A click in the tree changes what the keys show at once: the key of
    // another node is half ticked, the key of the clicked one ticked.
    void theKeysFollowTheClickedRow()
    {
        // Rows 0, 1 and 2 are A, Family and Summer.
        QVERIFY(PropertyList::writeXmlFile(file("Kestrin.tree"),
            QVariantMap { { "Group", "R" },
                { "Entries",
                    QVariantList { "/films/A.mov", QVariantMap { { "Group", "Family" }, { "Entries", QVariantList {} } },
                        QVariantMap { { "Group", "Summer" }, { "Entries", QVariantList {} } } } } }));
        QVERIFY(PropertyList::writeXmlFile(
            file("Kestrin.menu"), QVariantList { QVariantMap { { "Title", "/films/A.mov" }, { "1", "R/Family" } } }));
        openProject();
        MenuPanel *panel = mApp->window->mMenuPanel;
        // Row 1 is Family, the target of key 1, so its key is fully ticked; for Summer the same
        // key points elsewhere, so it is half ticked and the bindings list still names Family.
        selectRow(1);
        QCOMPARE(panel->mRC1Button->checkState(), Qt::Checked);
        selectRow(2);
        QCOMPARE(panel->mRC1Button->checkState(), Qt::PartiallyChecked);
        QVERIFY(panel->mKeysTargetLabel->text().contains(QStringLiteral("Summer")));
        QCOMPARE(panel->mBindingsList->item(0)->text(), QStringLiteral("1 → Family"));
    }

    void keysFollowTheTreeViewsSelectionAndItsEdits()
    {
        QVERIFY(PropertyList::writeXmlFile(file("Kestrin.tree"),
            QVariantMap { { "Group", "R" },
                { "Entries",
                    QVariantList {
                        "/films/A.mov", QVariantMap { { "Group", "Trips" }, { "Entries", QVariantList {} } } } } }));
        openProject();
        MenuPanel *panel = mApp->window->mMenuPanel;
        selectRow(0);
        // With A selected, the click makes A the menu's title, and that title is written to the
        // file at once.
        QTest::mouseClick(menuButton(), Qt::LeftButton);
        QCOMPARE(storedMenu().value("Title").toString(), QStringLiteral("/films/A.mov"));
        selectRow(1);
        // A click near the button's left edge at mid height binds key 5 to the selected group
        // Trips.
        QTest::mouseClick(panel->mRC5Button, Qt::LeftButton, {}, QPoint(6, panel->mRC5Button->height() / 2));
        QCOMPARE(storedMenu().value("5").toString(), QStringLiteral("R/Trips"));

        MP3DataSource *source = mApp->controller->dataSource();
        // Renaming the group through the model rewrites the stored target path and the key's tool
        // tip.
        QVERIFY(source->setData(source->index(1, MP3DataSource::NameColumn), QStringLiteral("Holidays")));
        QCOMPARE(storedMenu().value("5").toString(), QStringLiteral("R/Holidays"));
        QCOMPARE(panel->mRC5Button->toolTip(), QStringLiteral("Holidays"));

        selectRow(1);
        // Deleting the bound group removes its key entry and unticks the key, while the title
        // stays.
        source->deleteSelections();
        QVERIFY(!storedMenu().contains("5"));
        QVERIFY(!panel->mRC5Button->isChecked());
        QCOMPARE(storedMenu().value("Title").toString(), QStringLiteral("/films/A.mov"));
    }

    void choosingTheMenuTabShowsTheProjectsMenu()
    {
        // MenuTab 0 means the project opens on the first tab, with no menu shown.
        makeProject(0);
        openProject();
        QVERIFY(!menuButton()->isChecked());
        // Written behind the window's back: the tab's choice reads it anew.
        writeMenu();
        QTabWidget *tabs = mApp->window->mMenuTabView;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(menuButton()->isChecked());
        QCOMPARE(menuButton()->text(), QStringLiteral("A.mov"));
    }

    void buildImageInTheWindowPutsTheMenuOnTheDisc()
    {
        // MenuTab 1 opens the project on the menu tab, with the menu already loaded.
        makeProject(1);
        writeMenu();
        openProject();
        QCOMPARE(mApp->window->mMenuTabView->currentIndex(), 1);
        QVERIFY(menuButton()->isChecked());

        // The spy is made before the trigger so the signal cannot be missed; wait allows up to 60
        // s.
        QSignalSpy finished(mApp->image.get(), &ImageController::imageFinished);
        mApp->window->mBuildImageAction->trigger();
        QVERIFY(finished.wait(60000));
        QVERIFY(finished.first().first().value<ImageReport>().succeeded());
        // The exact tabs and newlines are matched, so any change in the description's layout fails
        // this test even when the content is the same.
        QFile description(file("Kestrin.xml"));
        QVERIFY(description.open(QIODevice::ReadOnly));
        const QByteArray text = description.readAll();
        QVERIFY2(text.contains("\t\t<selection id=\"selection_0\">\n\t\t<bsn>1</bsn>\n"), text.constData());
        QVERIFY(text.contains("\t\t<play-item ref=\"media_0\"/>\n\t\t<select ref=\"playlist_0_0\"/>\n"));
    }
};

QTEST_MAIN(TestMenuWindow)
#include "tst_menuwindow.moc"
