/*
 * Checks the words the main window shows a person: a label's mnemonic and the field it focuses,
 * the title bar, the burn dialog's button text, a column header's tooltip, and the help shown in
 * the app's own window. Before each test, init builds a project with one empty "Disc" group,
 * creates the app, points it at that project and shows the window. After each test, cleanup
 * destroys both, so every test starts fresh.
 */
#include "app/HelpWindow.h"
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MyController.h"
#include "common/TestProject.h"
#include "conversion/ui/BuildMPEG.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "platform/discrecording/ui/DRBurnSetupPanel.h"
#include "settings/ui/SettingsPanel.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

// What the window says, as a person reads it: labels, the title bar,
// answers to questions, headers, and the help.
class TestWindowWords : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProject> mProject;
    std::unique_ptr<KestrinApp> mApp;

private slots:
    void init()
    {
        // Settings are saved to the project before the app exists, so the preferences load further
        // down finds them on disk.
        mProject = std::make_unique<TestProject>(TestProject::group(QStringLiteral("Disc"), {}));
        mProject->saveSettings();
        mApp = std::make_unique<KestrinApp>();
        mApp->settings->setProjectFolder(mProject->folder());
        mApp->mediaTree->loadFromFile(mProject->file(QStringLiteral("Kestrin.tree")));
        mApp->preferences->projectSettingsLoad(mProject->folder());
        mApp->window->show();
        // Keyboard and focus checks need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(mApp->window.get()));
    }

    void cleanup()
    {
        // The app goes first, while the project folder it was pointed at still exists.
        mApp.reset();
        mProject.reset();
    }

    // The label shows "Bit rate:" with B underlined, and Alt+B reaches the
    // field: a label without a field of its own shows its '&'.
    void theBitRateLabelBelongsToItsField()
    {
        QLineEdit *field = mApp->window->mSettingsPanel->mBitRateField;
        QLabel *label = nullptr;
        // Keeps the last label whose text contains "Bit rate"; a mnemonic written as "&Bit rate"
        // still matches.
        for (QLabel *candidate : mApp->window->mSettingsPanel->findChildren<QLabel *>())
            if (candidate->text().contains(QStringLiteral("Bit rate")))
                label = candidate;
        QVERIFY(label);
        QCOMPARE(label->buddy(), field);
        // Alt shortcuts reach only the active window, and activation arrives asynchronously, so
        // the next line waits for it.
        QApplication::setActiveWindow(mApp->window.get());
        QTRY_COMPARE(QApplication::activeWindow(), mApp->window.get());
        QTest::keyClick(mApp->window.get(), Qt::Key_B, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), field);
    }

    void theTitleBarNamesTheProject()
    {
        const QString name = QDir(mProject->folder()).dirName();
        // For a project folder /tmp/abc this expects "abc — Kestrin".
        QCOMPARE(mApp->window->windowTitle(), QStringLiteral("%1 — Kestrin").arg(name));
        QCOMPARE(mApp->window->windowFilePath(), mProject->folder());
    }

    // The burn setup's answer is what it does, not OK.
    void theBurnSetupAnswersBurn()
    {
        mApp->window->mConvertImageBurnAction->trigger();
        DRBurnSetupPanel *setup = mApp->buildMPEG->burnSetupPanel();
        QVERIFY(setup && setup->isVisible());
        auto *buttons = setup->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Burn"));
        // Closes the setup panel so it is not left open when cleanup runs.
        setup->reject();
    }

    void theOpensColumnExplainsItself()
    {
        const QString tip = mApp->controller->dataSource()
                                ->headerData(MP3DataSource::IsExpandableColumn, Qt::Horizontal, Qt::ToolTipRole)
                                .toString();
        QVERIFY2(tip.contains(QStringLiteral("group")), qPrintable(tip));
    }

    // On a desktop without a program to open it (no xdg-open), Help shows
    // the README in Kestrin's own window, at the section asked for.
    void helpWithoutALauncherShowsTheReadme_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("heading");
        // The command picks the action to trigger; the heading is the block the text cursor must
        // land on.
        QTest::newRow("Kestrin Help") << QStringLiteral("help") << QStringLiteral("Kestrin");
        QTest::newRow("Reporting a Problem") << QStringLiteral("support") << QStringLiteral("Reporting a problem");
    }

    void helpWithoutALauncherShowsTheReadme()
    {
        QFETCH(QString, command);
        QFETCH(QString, heading);
        // PATH is pointed at an empty temporary directory, so no launcher program can be found.
        QTemporaryDir emptyPath;
        const QByteArray path = qgetenv("PATH");
        // The guard puts the old PATH back even when a failed check leaves the test early.
        const auto restore = qScopeGuard([path] { qputenv("PATH", path); });
        qputenv("PATH", emptyPath.path().toUtf8());
        (command == QLatin1String("help") ? mApp->window->mHelpAction : mApp->window->mSupportAction)->trigger();
        HelpWindow *help = mApp->controller->helpWindow();
        QVERIFY(help);
        // The window may appear only after the event loop has run.
        QTRY_VERIFY(help->isVisible());
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("Your first disc")));
        // A cursor sitting in the heading's block shows that the browser moved to the asked-for
        // section.
        QCOMPARE(help->browser()->textCursor().block().text(), heading);
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(TestWindowWords)
#include "tst_windowwords.moc"
