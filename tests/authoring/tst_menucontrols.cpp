/*
 * Drives the menu tab's real widgets offscreen. Each test gets a fresh temporary project folder,
 * settings, MenuPanel and KestrinMenu, wired together by a KestrinMenuController. It also gets a
 * two-entry tree, R holding a.mov and the group Trips, whose selection the test sets through a
 * callback. Clicks and key presses go to the widgets. The tests then read the panel's state and
 * the Kestrin.menu property list, and count refusals through the controller's refused signal.
 */
#include "authoring/KestrinMenu.h"
#include "authoring/ui/KestrinMenuController.h"
#include "authoring/ui/MenuPanel.h"
#include "media/SimpleTreeNode.h"
#include "platform/plist/PropertyList.h"
#include "settings/SettingsModel.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Builds the dictionary shape that treeFromDictionary reads: a group's name plus its entries, each
// a movie path or a nested group.
QVariantMap group(const QString& name, const QVariantList& entries)
{
    return { { QStringLiteral("Group"), name }, { QStringLiteral("Entries"), entries } };
}

} // namespace

// Drives the menu tab's real controls offscreen, as a person would, with a
// real media tree whose selection the test chooses.
class TestMenuControls : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> mFolder;
    std::unique_ptr<SettingsModel> mSettings;
    std::unique_ptr<MenuPanel> mPanel;
    std::unique_ptr<KestrinMenu> mMenus;
    std::unique_ptr<KestrinMenuController> mController;
    std::unique_ptr<SimpleTreeNode> mTree;
    // What the controller takes as selected, returned by the callback set in init(), so select()
    // changes it without telling the controller.
    QList<TreeNode*> mSelection;

    // R: /movies/a.mov, Trips { /movies/b.mov }
    TreeNode* movie() const { return mTree->childAtIndex(0); }
    // Index 1 is the Trips group, and index 0 is the movie a.mov.
    TreeNode* trips() const { return mTree->childAtIndex(1); }

    QString menuFile() const { return mFolder->filePath(QStringLiteral("Kestrin.menu")); }
    // The menus stored in the file. storedMenu() gives the first one, or an empty map when there
    // is none.
    QVariantList storedMenus() const { return PropertyList::readFile(menuFile()).value.toList(); }
    QVariantMap storedMenu() const { return storedMenus().value(0).toMap(); }

    // Passing null clears the selection.
    void select(TreeNode* node) { mSelection = node ? QList<TreeNode*> { node } : QList<TreeNode*> {}; }

    // The timeout box is found by its key. The other boxes are found by their visible text, which
    // equals the key. Gives nullptr when nothing matches.
    QCheckBox* box(const QString& title) const
    {
        if (title == KestrinMenu::kEnableTimeoutKey)
            return mPanel->mTimeoutEnabledButton;
        for (QCheckBox* box : mPanel->remoteControlButtons())
            if (box->text() == title)
                return box;
        return nullptr;
    }

    static void clickBox(QAbstractButton* button)
    {
        // Clicks 6 pixels in from the left edge at mid-height, rather than at the widget's centre.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // The menu is always made from the movie a.mov.
    void makeMenu()
    {
        select(movie());
        QTest::mouseClick(mPanel->KestrinMenuButton, Qt::LeftButton);
        QVERIFY(mMenus->hasCurrentMenu());
    }

    // Focus comes first so the key presses reach the spin box. Each Up press raises the value by
    // one step.
    static void stepUp(QSpinBox* stepper, int steps)
    {
        stepper->setFocus();
        for (int step = 0; step < steps; ++step)
            QTest::keyClick(stepper, Qt::Key_Up);
    }

private slots:
    void init()
    {
        mFolder = std::make_unique<QTemporaryDir>();
        mSettings = std::make_unique<SettingsModel>();
        mSettings->setProjectFolder(mFolder->path());
        mPanel = std::make_unique<MenuPanel>();
        mMenus = std::make_unique<KestrinMenu>();
        mController = std::make_unique<KestrinMenuController>(mMenus.get(), mPanel.get(), mSettings.get());
        // The callback captures this, so it returns whatever mSelection holds when the controller
        // calls it.
        mController->setSelectedNodes([this] { return mSelection; });
        mTree
            = SimpleTreeNode::treeFromDictionary(group("R", { "/movies/a.mov", group("Trips", { "/movies/b.mov" }) }));
        mSelection.clear();
        // The panel is shown so that mouse clicks reach visible widgets.
        mPanel->show();
    }

    void cleanup()
    {
        // The controller is released before the panel it drives. The other members are replaced by
        // the next init().
        mController.reset();
        mPanel.reset();
    }

    void menuButtonWithNothingSelectedBeepsAndStaysOff()
    {
        // With nothing selected, the click brings one refusal, leaves the button off with "No
        // Menu", and writes no file.
        QSignalSpy refused(mController.get(), &KestrinMenuController::refused);
        QTest::mouseClick(mPanel->KestrinMenuButton, Qt::LeftButton);
        QCOMPARE(refused.size(), 1);
        QVERIFY(!mPanel->KestrinMenuButton->isChecked());
        QCOMPARE(mPanel->KestrinMenuButton->text(), QStringLiteral("No Menu"));
        QCOMPARE(mMenus->count(), 0);
        QVERIFY(!QFile::exists(menuFile()));
    }

    void menuButtonWithGroupSelectedSaysWhyAndMakesNoMenu()
    {
        select(trips());
        QSignalSpy refused(mController.get(), &KestrinMenuController::refused);
        QTest::mouseClick(mPanel->KestrinMenuButton, Qt::LeftButton);
        QCOMPARE(refused.size(), 1);
        QVERIFY(refused.first().first().toString().contains(QStringLiteral("not a group")));
        // The refusal's message is also shown in the panel's message label.
        QCOMPARE(mPanel->mMenuMessage->text(), refused.first().first().toString());
        QVERIFY(!mPanel->KestrinMenuButton->isChecked());
        QCOMPARE(mMenus->count(), 0);
        QVERIFY(!QFile::exists(menuFile()));
    }

    void menuButtonWithMovieSelectedMakesTheMenuAndStoresIt()
    {
        select(movie());
        QTest::mouseClick(mPanel->KestrinMenuButton, Qt::LeftButton);
        QVERIFY(mPanel->KestrinMenuButton->isChecked());
        QCOMPARE(mPanel->KestrinMenuButton->text(), QStringLiteral("a.mov"));
        QCOMPARE(mPanel->KestrinMenuButton->toolTip(), QStringLiteral("a.mov"));
        QVERIFY(mPanel->mMenuMessage->text().isEmpty());
        // The stored menu holds only the title, the movie's full path, while the button shows its
        // file name.
        QCOMPARE(storedMenus(), (QVariantList { QVariantMap { { "Title", "/movies/a.mov" } } }));
    }

    void menuButtonWithAMenuPresentEmptiesTheListAndTheFile()
    {
        // With a menu present and nothing selected, the click removes the menu without any
        // refusal. The file stays, holding an empty list.
        makeMenu();
        select(nullptr);
        QSignalSpy refused(mController.get(), &KestrinMenuController::refused);
        QTest::mouseClick(mPanel->KestrinMenuButton, Qt::LeftButton);
        QCOMPARE(refused.size(), 0);
        QCOMPARE(mMenus->count(), 0);
        QVERIFY(!mPanel->KestrinMenuButton->isChecked());
        QCOMPARE(mPanel->KestrinMenuButton->text(), QStringLiteral("No Menu"));
        const PropertyList::ReadResult file = PropertyList::readFile(menuFile());
        QCOMPARE(file.value.typeId(), QMetaType::QVariantList);
        QVERIFY(file.value.toList().isEmpty());
    }

    void keyBoxStoresTheSelectedNodesFullPathUnderItsTitle_data()
    {
        QTest::addColumn<QString>("key");
        // One row per remote-control key, plus the timeout key.
        for (const QString& key : KestrinMenu::remoteControlKeys() + QStringList { KestrinMenu::kEnableTimeoutKey })
            QTest::newRow(qPrintable(key)) << key;
    }

    void keyBoxStoresTheSelectedNodesFullPathUnderItsTitle()
    {
        QFETCH(QString, key);
        makeMenu();
        select(trips());
        clickBox(box(key));
        QVERIFY(box(key)->isChecked());
        QCOMPARE(box(key)->toolTip(), QStringLiteral("Trips"));
        // The stored value is the path from the root, R/Trips, and the tooltip shows the node's
        // own name. Unticking removes the key and keeps the title.
        QCOMPARE(storedMenu().value(key).toString(), QStringLiteral("R/Trips"));

        clickBox(box(key));
        QVERIFY(!box(key)->isChecked());
        QVERIFY(box(key)->toolTip().isEmpty());
        QVERIFY(!storedMenu().contains(key));
        QCOMPARE(storedMenu().value("Title").toString(), QStringLiteral("/movies/a.mov"));
    }

    void checkingFiveWithAMovieInAGroupStoresTheMoviesFullPath()
    {
        makeMenu();
        select(trips()->firstChild());
        clickBox(mPanel->mRC5Button);
        // A movie inside a group is stored as the group's path followed by the movie's path:
        // R/Trips plus /movies/b.mov.
        QCOMPARE(storedMenu().value("5").toString(), QStringLiteral("R/Trips/movies/b.mov"));
        QCOMPARE(mPanel->mRC5Button->toolTip(), QStringLiteral("b.mov"));
    }

    void keyBoxIsRefused_data()
    {
        QTest::addColumn<bool>("withMenu");
        QTest::newRow("without a menu") << false;
        QTest::newRow("with nothing selected") << true;
    }

    void keyBoxIsRefused()
    {
        QFETCH(bool, withMenu);
        if (withMenu)
            makeMenu();
        // Without a menu, Trips is selected. With a menu, nothing is selected. Either way every
        // box must refuse.
        select(withMenu ? nullptr : trips());
        const QVariantList before = storedMenus();
        QSignalSpy refused(mController.get(), &KestrinMenuController::refused);
        for (QCheckBox* box : mPanel->remoteControlButtons() + QList<QCheckBox*> { mPanel->mTimeoutEnabledButton }) {
            clickBox(box);
            QVERIFY2(!box->isChecked(), qPrintable(box->text()));
        }
        // One refusal per click, so the remote-control boxes and the timeout box number 14 in all.
        QCOMPARE(refused.size(), 14);
        QCOMPARE(storedMenus(), before);
    }

    void steppersWithoutAMenuBeepAndStoreNothing()
    {
        QSignalSpy refused(mController.get(), &KestrinMenuController::refused);
        stepUp(mPanel->mStepperButton, 2);
        stepUp(mPanel->mStepperCountButton, 1);
        // Three Up presses give three refusals, and both steppers stay at 0.
        QCOMPARE(refused.size(), 3);
        QCOMPARE(mPanel->mStepperButton->value(), 0);
        QCOMPARE(mPanel->mStepperCountButton->value(), 0);
        QVERIFY(!QFile::exists(menuFile()));
    }

    void steppersStoreRealsAsTheyChange()
    {
        makeMenu();
        stepUp(mPanel->mStepperButton, 10);
        stepUp(mPanel->mStepperCountButton, 3);
        const QVariantMap menu = storedMenu();
        QCOMPARE(menu.value("Timeout").typeId(), QMetaType::Double);
        // Ten steps store 750.0, and the stored 1500.0 below shows as 20, so each step is 75. The
        // loop count is stored as the stepper's own value, as a real.
        QCOMPARE(menu.value("Timeout").toDouble(), 750.0);
        QCOMPARE(menu.value("Loop").typeId(), QMetaType::Double);
        QCOMPARE(menu.value("Loop").toDouble(), 3.0);
        QFile file(menuFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("<real>750"));
    }

    void openingAProjectShowsItsMenu()
    {
        QTemporaryDir other;
        // A menu written straight to another project's file, with Timeout 1500.0 and three key
        // bindings.
        const QVariantMap menu { { "Title", "/movies/a.mov" }, { "Timeout", 1500.0 }, { "Loop", 2.0 },
            { "EnableTimeout", "R/Trips" }, { "3", "R/movies/a.mov" }, { ">>|", "R/Trips" } };
        QVERIFY(PropertyList::writeXmlFile(other.filePath("Kestrin.menu"), QVariantList { menu }));
        // Changing the project folder makes the controller load and show that folder's menu.
        mSettings->setProjectFolder(other.path());

        QVERIFY(mPanel->KestrinMenuButton->isChecked());
        QCOMPARE(mPanel->KestrinMenuButton->text(), QStringLiteral("a.mov"));
        QCOMPARE(mPanel->mStepperButton->value(), 20);
        QCOMPARE(mPanel->mStepperCountButton->value(), 2);
        QVERIFY(mPanel->mTimeoutEnabledButton->isChecked());
        QCOMPARE(mPanel->mTimeoutEnabledButton->toolTip(), QStringLiteral("Trips"));
        // Each box is ticked, and carries a tooltip, exactly when the stored menu binds its text.
        for (QCheckBox* box : mPanel->remoteControlButtons()) {
            const bool bound = menu.contains(box->text());
            QCOMPARE(box->isChecked(), bound);
            QCOMPARE(box->toolTip().isEmpty(), !bound);
        }
        // Showing the menu stores nothing.
        QCOMPARE(PropertyList::readFile(other.filePath("Kestrin.menu")).value.toList(), QVariantList { menu });

        // Switching back to the folder with no menu clears the panel.
        mSettings->setProjectFolder(mFolder->path());
        QVERIFY(!mPanel->KestrinMenuButton->isChecked());
        QCOMPARE(mPanel->mStepperButton->value(), 0);
        QVERIFY(!mPanel->mRC3Button->isChecked());
    }

    // The boxes edit the node selected in the tree, and say so; a key that
    // plays another node is half ticked, and the list beside them shows
    // what every key plays.
    void theKeysShowWhatTheyDoForTheSelectedNode()
    {
        makeMenu();
        select(trips());
        // selectionChanged() is called after each select(), so that the label and the tick states
        // follow the new node.
        mController->selectionChanged();
        QVERIFY(mPanel->mKeysTargetLabel->text().contains(QStringLiteral("Trips")));
        clickBox(mPanel->mRC1Button);
        QCOMPARE(mPanel->mRC1Button->checkState(), Qt::Checked);

        select(movie());
        mController->selectionChanged();
        QVERIFY(mPanel->mKeysTargetLabel->text().contains(QStringLiteral("a.mov")));
        // Key 1 plays Trips while a.mov is selected, so the box shows half ticked.
        QCOMPARE(mPanel->mRC1Button->checkState(), Qt::PartiallyChecked);
        QCOMPARE(mPanel->mRC2Button->checkState(), Qt::Unchecked);
        QCOMPARE(mPanel->mBindingsList->count(), 1);
        // Each entry shows a key and the name of the node it plays.
        QCOMPARE(mPanel->mBindingsList->item(0)->text(), QStringLiteral("1 → Trips"));

        // Ticking the half-ticked key moves it to the selected node.
        clickBox(mPanel->mRC1Button);
        QCOMPARE(mPanel->mRC1Button->checkState(), Qt::Checked);
        QCOMPARE(storedMenu().value("1").toString(), QStringLiteral("R/movies/a.mov"));
        clickBox(mPanel->mTimeoutEnabledButton);
        // Both bindings now play a.mov, listed as key 1 and then Timeout.
        QCOMPARE(mPanel->mBindingsList->count(), 2);
        QCOMPARE(mPanel->mBindingsList->item(0)->text(), QStringLiteral("1 → a.mov"));
        QCOMPARE(mPanel->mBindingsList->item(1)->text(), QStringLiteral("Timeout → a.mov"));

        select(trips());
        mController->selectionChanged();
        QCOMPARE(mPanel->mRC1Button->checkState(), Qt::PartiallyChecked);
        clickBox(mPanel->mRC1Button);
        QCOMPARE(storedMenu().value("1").toString(), QStringLiteral("R/Trips"));
        QCOMPARE(mPanel->mBindingsList->item(0)->text(), QStringLiteral("1 → Trips"));
    }

    void renamingAGroupUpdatesTheBoxesAndTheFile()
    {
        makeMenu();
        select(trips());
        clickBox(mPanel->mRC1Button);
        mController->fixMenu(QStringLiteral("R/Trips"), QStringLiteral("R/Holidays"));
        QCOMPARE(storedMenu().value("1").toString(), QStringLiteral("R/Holidays"));
        QCOMPARE(mPanel->mRC1Button->toolTip(), QStringLiteral("Holidays"));
        mController->fixMenu(QStringLiteral("R/Holidays"), QString());
        QVERIFY(!storedMenu().contains("1"));
        QVERIFY(!mPanel->mRC1Button->isChecked());
    }
};

// The widgets need a full application object, so this uses QTEST_MAIN rather than the GUI-less
// variant.
QTEST_MAIN(TestMenuControls)
#include "tst_menucontrols.moc"
