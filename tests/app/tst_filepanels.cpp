/*
 * Tests where the application's file dialogs open and what they suggest. Each test gets a fresh
 * KestrinApp and a fresh temporary root, and the stored user defaults are deleted before the app
 * is built, so no remembered folder carries over between tests. The first test creates a project
 * through the select-project panel's New button. It then checks that both Open and a second New
 * start in the project's parent folder. The second test opens the burn setup panel's image-file
 * chooser twice: first it checks the name suggested from the project folder, then that the second
 * opening starts where the first file was chosen.
 */
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MyController.h"
#include "conversion/ui/BuildMPEG.h"
#include "platform/discrecording/ui/DRBurnSetupPanel.h"
#include "platform/plist/UserDefaults.h"
#include "settings/SettingsModel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Every file panel opens where the same kind of panel was last left, and
// the image file's panel offers a name made from the project's.
class TestFilePanels : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> mRoot;
    // It is created in init and reset in cleanup before mRoot, so the app is torn down while the
    // temporary folders still exist.
    std::unique_ptr<KestrinApp> mApp;

    QString path(const QString &name) const { return mRoot->filePath(name); }

private slots:
    void init()
    {
        // Deleting the defaults file before the app exists is what lets the QDir::home() checks
        // below hold on every run.
        QFile::remove(UserDefaults::filePath());
        mRoot = std::make_unique<QTemporaryDir>();
        mApp = std::make_unique<KestrinApp>();
    }

    void cleanup()
    {
        mApp.reset();
        mRoot.reset();
    }

    // A project made in a folder of its own: New and Open offer that folder
    // next, not the home folder again.
    void newAndOpenStartWhereTheLastProjectWasChosen()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("Discs"))));
        mApp->controller->applicationDidFinishLaunching();
        // QTRY polls the event loop until the panel exists and is visible, since it appears only
        // after launching.
        QTRY_VERIFY(mApp->controller->selectProjectPanel() && mApp->controller->selectProjectPanel()->isVisible());
        QTest::mouseClick(mApp->controller->selectProjectPanel()->mNewButton, Qt::LeftButton);
        QFileDialog *save = mApp->controller->savePanel();
        QVERIFY(save);
        QCOMPARE(save->directory(), QDir::home());
        save->selectFile(path(QStringLiteral("Discs/Summer")));
        // The call goes through QDialog because QFileDialog does not expose done() publicly; the
        // virtual call still runs the file dialog's own handling of the chosen name.
        static_cast<QDialog *>(save)->done(QDialog::Accepted);
        QTRY_COMPARE(mApp->settings->projectFolder(), path(QStringLiteral("Discs/Summer")));

        mApp->window->mOpenAction->trigger();
        QFileDialog *open = mApp->controller->openPanel();
        QVERIFY(open);
        // The project Discs/Summer was chosen, so its parent Discs is the folder offered next;
        // absolute path strings are compared.
        QCOMPARE(open->directory().absolutePath(), path(QStringLiteral("Discs")));
        open->reject();
        // Cancelling Open brings the select-project panel back, and the second New is started from
        // it.
        QTRY_VERIFY(mApp->controller->selectProjectPanel() && mApp->controller->selectProjectPanel()->isVisible());
        QTest::mouseClick(mApp->controller->selectProjectPanel()->mNewButton, Qt::LeftButton);
        QTRY_VERIFY(mApp->controller->savePanel());
        QCOMPARE(mApp->controller->savePanel()->directory().absolutePath(), path(QStringLiteral("Discs")));
        mApp->controller->savePanel()->reject();
    }

    // The Disc Image File recorder's panel offers PROJECT.bin, in the home
    // folder at first and then where an image file was chosen last.
    void theImageFileIsNamedForTheProject()
    {
        const QString folder = path(QStringLiteral("Summer Holiday"));
        QVERIFY(QDir().mkpath(folder));
        mApp->settings->setProjectFolder(folder);
        mApp->window->show();
        // The lambda repeats the whole route each time: trigger the action, press every button
        // whose text begins with "Choose", and return the dialog by its object name, or nullptr
        // when no setup panel exists.
        const auto chooser = [this]() -> QFileDialog * {
            mApp->window->mConvertImageBurnAction->trigger();
            DRBurnSetupPanel *setup = mApp->buildMPEG->burnSetupPanel();
            if (!setup)
                return nullptr;
            for (QPushButton *button : setup->findChildren<QPushButton *>())
                if (button->text().startsWith(QStringLiteral("Choose")))
                    button->click();
            return setup->findChild<QFileDialog *>(QStringLiteral("mImageFileChooser"));
        };
        QFileDialog *dialog = chooser();
        QVERIFY(dialog);
        QCOMPARE(dialog->directory(), QDir::home());
        const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
        // The suggestion shows only as text in one of the dialog's line edits; the folder "Summer
        // Holiday" gives "Summer Holiday.bin".
        QVERIFY(std::any_of(fields.cbegin(), fields.cend(),
            [](QLineEdit *field) { return field->text() == QStringLiteral("Summer Holiday.bin"); }));
        // The Images folder must exist before it can be chosen as the file's folder.
        QVERIFY(QDir().mkpath(path(QStringLiteral("Images"))));
        dialog->selectFile(path(QStringLiteral("Images/Summer Holiday.bin")));
        static_cast<QDialog *>(dialog)->accept();
        DRBurnSetupPanel *setup = mApp->buildMPEG->burnSetupPanel();
        QCOMPARE(setup->imageFile(), path(QStringLiteral("Images/Summer Holiday.bin")));
        setup->reject();
        // Waiting until the app no longer holds a setup panel lets chooser build a new one, so the
        // second dialog shows only what was remembered.
        QTRY_VERIFY(!mApp->buildMPEG->burnSetupPanel());

        QFileDialog *again = chooser();
        QVERIFY(again);
        QCOMPARE(again->directory().absolutePath(), path(QStringLiteral("Images")));
    }
};

QTEST_MAIN(TestFilePanels)
#include "tst_filepanels.moc"
