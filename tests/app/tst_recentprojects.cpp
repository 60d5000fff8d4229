/*
 * Checks the File ▸ Open Recent list, the reopening of the last project at launch, and the memory
 * of which groups a project showed expanded. init removes the user-defaults file and makes two
 * projects, Summer and Family, each with a group G holding one clip, so only what a test opens is
 * remembered. A test either launches a KestrinApp with a project folder or calls start(), which
 * launches with none. Tests quit with menuQuit before calling start() again, and the new app finds
 * the last project and its open groups.
 */
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MyController.h"
#include "app/SelectProjectPanel.h"
#include "common/Fixtures.h"
#include "media/MediaTree.h"
#include "media/TreeFile.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "platform/plist/UserDefaults.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

// File ▸ Open Recent, the last project opened again at start, and the
// groups a project showed open coming back with it.
class TestRecentProjects : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> mRoot;
    // Remade within a test whenever a restart is needed.
    std::unique_ptr<KestrinApp> mApp;

    QString project(const QString &name) const { return mRoot->filePath(name); }

    // A project folder whose tree holds a group G with a movie in it.
    void makeProject(const QString &name)
    {
        // mkpath also succeeds when the folder already exists.
        QVERIFY(QDir().mkpath(project(name)));
        const QVariantMap tree { { "Group", name },
            { "Entries",
                QVariantList { QVariantMap { { "Group", "G" }, { "Entries", QVariantList { Fixtures::tinyClip("1") } } } } } };
        // The tree is written in Kestrin's own tree-file format, under the name MediaTree uses.
        QVERIFY(TreeFile::write(QDir(project(name)).filePath(QString::fromLatin1(MediaTree::kTreeFileName)),
            SimpleTreeNode::treeFromDictionary(tree).get()));
    }

    // Kestrin started as a person starts it: no folder on its command line.
    void start()
    {
        // The old app is destroyed before the new one is built, so two never live at once.
        mApp.reset();
        mApp = std::make_unique<KestrinApp>();
        mApp->controller->applicationDidFinishLaunching();
    }

    QList<QAction *> recentActions() const
    {
        // Rebuilds the menu first so it reflects the current list. Only actions carrying data, the
        // folder path, are counted; any other menu items are skipped.
        mApp->controller->fillRecentMenu();
        QList<QAction *> projects;
        for (QAction *action : mApp->window->mOpenRecentMenu->actions())
            if (action->data().isValid())
                projects << action;
        return projects;
    }

    bool selectPanelIsUp() const
    {
        return mApp->controller->selectProjectPanel() && mApp->controller->selectProjectPanel()->isVisible();
    }

    // The first top-level row, which is group G in either project.
    QModelIndex groupRow() const { return mApp->controller->dataSource()->index(0, 0); }

private slots:
    void init()
    {
        // Without a defaults file there is no recent list and no last project from an earlier
        // test.
        QFile::remove(UserDefaults::filePath());
        mRoot = std::make_unique<QTemporaryDir>();
        makeProject(QStringLiteral("Summer"));
        makeProject(QStringLiteral("Family"));
    }

    void cleanup()
    {
        mApp.reset();
        mRoot.reset();
    }

    void theRecentMenuListsTheProjectsNewestFirstAndOpensThem()
    {
        mApp = std::make_unique<KestrinApp>();
        // Launched with a folder, so Summer opens without the select-project panel.
        mApp->controller->applicationDidFinishLaunching(project(QStringLiteral("Summer")));
        QTRY_COMPARE(mApp->settings->projectFolder(), project(QStringLiteral("Summer")));
        mApp->window->mOpenAction->trigger();
        QFileDialog *panel = mApp->controller->openPanel();
        QVERIFY(panel);
        panel->selectFile(project(QStringLiteral("Family")));
        // Family is chosen through the Open dialog, making it the newest entry.
        static_cast<QDialog *>(panel)->done(QDialog::Accepted);
        QTRY_COMPARE(mApp->settings->projectFolder(), project(QStringLiteral("Family")));

        QList<QAction *> recent = recentActions();
        QCOMPARE(recent.size(), 2);
        // Newest first: Family, then Summer.
        QCOMPARE(recent.at(0)->data().toString(), project(QStringLiteral("Family")));
        QCOMPARE(recent.at(1)->data().toString(), project(QStringLiteral("Summer")));
        // The menu shows the folder's name, not its full path.
        QCOMPARE(recent.at(1)->text(), QStringLiteral("Summer"));
        // Triggering opens the project at once; no panel or dialog comes up.
        recent.at(1)->trigger();
        QCOMPARE(mApp->settings->projectFolder(), project(QStringLiteral("Summer")));
        QVERIFY(!selectPanelIsUp());
        // Opening Summer again moves it back to the top.
        QCOMPARE(recentActions().at(0)->data().toString(), project(QStringLiteral("Summer")));

        // A project folder that went is no longer offered.
        QVERIFY(QDir(project(QStringLiteral("Family"))).removeRecursively());
        // The list is rebuilt each time, so the removed Family no longer appears.
        QCOMPARE(recentActions().size(), 1);
    }

    // At start the last project opens again, unless the preference says
    // otherwise or the project is gone; then Kestrin asks.
    void theLastProjectOpensAtStart_data()
    {
        QTest::addColumn<bool>("preference");
        QTest::addColumn<bool>("projectThere");
        QTest::addColumn<bool>("reopened");
        QTest::newRow("by default") << true << true << true;
        QTest::newRow("preference off") << false << true << false;
        QTest::newRow("project gone") << true << false << false;
    }

    void theLastProjectOpensAtStart()
    {
        QFETCH(bool, preference);
        QFETCH(bool, projectThere);
        QFETCH(bool, reopened);
        mApp = std::make_unique<KestrinApp>();
        mApp->controller->applicationDidFinishLaunching(project(QStringLiteral("Summer")));
        QTRY_COMPARE(mApp->settings->projectFolder(), project(QStringLiteral("Summer")));
        // The preference is saved to the defaults before quitting, so the next launch reads it.
        mApp->preferences->prefsReopenLastStored = preference;
        mApp->preferences->prefsSave();
        // Quitting through the program records Summer as the last project.
        mApp->controller->menuQuit();
        if (!projectThere)
            QVERIFY(QDir(project(QStringLiteral("Summer"))).removeRecursively());

        start();
        if (reopened) {
            // No polling is needed, since reopening happens during the launch itself.
            QCOMPARE(mApp->settings->projectFolder(), project(QStringLiteral("Summer")));
            QVERIFY(!selectPanelIsUp());
        } else {
            // Otherwise the panel comes up, and no project is open.
            QTRY_VERIFY(selectPanelIsUp());
            QVERIFY(mApp->settings->projectFolder().isEmpty());
        }
    }

    // A group left open is open when its project comes back, in this run
    // and the next.
    void openGroupsComeBackWithTheirProject()
    {
        mApp = std::make_unique<KestrinApp>();
        mApp->controller->applicationDidFinishLaunching(project(QStringLiteral("Summer")));
        QTRY_COMPARE(mApp->settings->projectFolder(), project(QStringLiteral("Summer")));
        QVERIFY(!mApp->window->mMediaTreeView->isExpanded(groupRow()));
        // Expands G in Summer only.
        mApp->window->mMediaTreeView->expand(groupRow());

        mApp->controller->openRecent(project(QStringLiteral("Family")));
        // Family's G is not expanded by what was done in Summer.
        QVERIFY(!mApp->window->mMediaTreeView->isExpanded(groupRow()));
        mApp->controller->openRecent(project(QStringLiteral("Summer")));
        // Coming back to Summer restores its expanded G.
        QVERIFY(mApp->window->mMediaTreeView->isExpanded(groupRow()));

        mApp->controller->menuQuit();
        start();
        QCOMPARE(mApp->settings->projectFolder(), project(QStringLiteral("Summer")));
        // The expanded group also survives a quit and a fresh launch.
        QVERIFY(mApp->window->mMediaTreeView->isExpanded(groupRow()));
    }
};

// QTEST_MAIN creates the QApplication that the windows need.
QTEST_MAIN(TestRecentProjects)
#include "tst_recentprojects.moc"
