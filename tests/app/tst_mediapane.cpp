#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MoviePreview.h"
#include "app/MyController.h"
#include "app/PreviewList.h"
#include "authoring/DiscCapacity.h"
#include "burning/ui/KestrinBurner.h"
#include "common/Fixtures.h"
#include "common/VcdxbuildImage.h"
#include "media/MediaTree.h"
#include "media/TreeFile.h"
#include "media/ui/FreeSpaceBar.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "platform/PaletteColours.h"
#include "platform/discrecording/ui/DRBurnSetupPanel.h"
#include "platform/plist/UserDefaults.h"
#include "settings/SettingsModel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The colours of Adwaita-dark.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xec));
    palette.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    palette.setColor(QPalette::AlternateBase, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xec));
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xec));
    palette.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

} // namespace

// The media tree in the real main window: its commands and the figures
// under it.
class TestMediaPane : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> mProject;
    std::unique_ptr<KestrinApp> mApp;
    MainWindow *mWindow = nullptr;
    MyController *mController = nullptr;
    MediaTree *mTree = nullptr;
    QString mMovie;

    MP3OutlineView *view() const { return mWindow->mMediaTreeView; }
    MP3DataSource *source() const { return mController->dataSource(); }

    void clickRow(int row)
    {
        const QRect rect = view()->visualRect(source()->index(row, 0));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // The window on the project, made anew: widgets take the application's
    // palette when they are made (a test runs no event loop of its own, so
    // a palette set later does not reach them).
    void startWindow()
    {
        mApp.reset();
        mApp = std::make_unique<KestrinApp>();
        mApp->settings->setProjectFolder(mProject->path());
        mWindow = mApp->window.get();
        mController = mApp->controller.get();
        mTree = mApp->mediaTree.get();
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        mTree->loadFromFile(QDir(mProject->path()).filePath(MediaTree::kTreeFileName));
    }

private slots:
    // A project holding a movie of 90 s, an empty group and a missing movie.
    void init()
    {
        mProject = std::make_unique<QTemporaryDir>();
        mMovie = QDir(mProject->path()).filePath("trip.mov");
        QVERIFY(QFile::copy(Fixtures::tinyClip("90"), mMovie));
        const QVariantMap tree { { "Group", "R" },
            { "Entries",
                QVariantList {
                    mMovie, QVariantMap { { "Group", "G" }, { "Entries", QVariantList() } }, "/gone/lost.mov" } } };
        const QString treeFile = QDir(mProject->path()).filePath(MediaTree::kTreeFileName);
        QVERIFY(TreeFile::write(treeFile, SimpleTreeNode::treeFromDictionary(tree).get()));
        startWindow();
    }

    void cleanup()
    {
        mApp.reset();
        mProject.reset();
    }

    void theFiguresUnderTheTree()
    {
        QTRY_COMPARE(mWindow->mFreespaceProgressIndicator->minutesUsed(), 1.5);
        QCOMPARE(mWindow->mFreespaceProgressIndicator->maximumMinutes(), 40);
        QCOMPARE(mWindow->mFreespaceProgressIndicator->text(), QString("1.5 of 40 minutes"));
        QCOMPARE(mWindow->mMissingItems->text(), QString("1 missing"));
        QCOMPARE(mWindow->mMissingItems->palette().color(QPalette::WindowText), QColor(Qt::red));

        mApp->settings->setValue("FormatVCD", 1);
        QCOMPARE(mWindow->mFreespaceProgressIndicator->maximumMinutes(), DiscCapacity::kVCDMinutes);

        clickRow(2);
        mWindow->mDeleteAction->trigger();
        QCOMPARE(mWindow->mMissingItems->text(), QString("0 missing"));
        QCOMPARE(mWindow->mMissingItems->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }

    // The bar's maximum is what the disc holds: a Video CD's minutes, or
    // those a Super Video CD's bit rate leaves room for on the CD of the
    // preferences, which is read again at every recount.
    void theBarsMaximumFollowsTheDiscFormat()
    {
        const QString minute = Fixtures::tinyClip(QStringLiteral("60"));
        QVERIFY(!minute.isEmpty());
        QVariantList entries;
        for (int count = 0; count < 111; ++count)
            entries << minute;
        FreeSpaceBar *bar = mWindow->mFreespaceProgressIndicator;
        UserDefaults::setValue(QStringLiteral("prefsDiscMinutesStored"), 80);
        mApp->settings->setValue(QStringLiteral("FormatVCD"), 1);
        mTree->setTreeData(SimpleTreeNode::treeFromDictionary({ { "Group", "R" }, { "Entries", entries } }));
        QCOMPARE(bar->maximumMinutes(), 74);
        QTRY_COMPARE_WITH_TIMEOUT(bar->minutesUsed(), 111.0, 60000);

        mApp->settings->setValue(QStringLiteral("FormatVCD"), 0);
        QCOMPARE(bar->maximumMinutes(), 40);
        mApp->settings->setValue(QStringLiteral("BitRate"), 1152);
        QCOMPARE(bar->maximumMinutes(), 79);
        UserDefaults::setValue(QStringLiteral("prefsDiscMinutesStored"), 74);
        QCOMPARE(bar->maximumMinutes(), 79);
        mTree->updateSizeInUI();
        QCOMPARE(bar->maximumMinutes(), 73);
        UserDefaults::setValue(QStringLiteral("prefsDiscMinutesStored"), 80);
    }

    // Under a dark palette, such as Adwaita-dark, the stripes of every list
    // and the coloured counts stay readable; the palette changes while the
    // window is up, as when the desktop's theme is switched.
    void aDarkPaletteKeepsTheTextReadable_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("media tree") << QStringLiteral("mMediaTreeView");
        QTest::newRow("file browser") << QStringLiteral("mFileBrowser");
        QTest::newRow("preview list") << QStringLiteral("songTable");
    }

    void aDarkPaletteKeepsTheTextReadable()
    {
        QFETCH(QString, list);
        const QPalette light = QApplication::palette();
        const auto restore = qScopeGuard([light] { QApplication::setPalette(light); });
        QApplication::setPalette(darkPalette());
        startWindow();
        mController->songs()->insertSongs({ mMovie, mMovie, mMovie }, 0);
        auto *view = mWindow->findChild<QAbstractItemView *>(list);
        QVERIFY(view);
        // The second row shown: the file browser shows "/" first, opened.
        QModelIndex second = view->model()->index(1, 0);
        if (auto *tree = qobject_cast<QTreeView *>(view)) {
            tree->expand(view->model()->index(0, 0));
            second = tree->indexBelow(view->model()->index(0, 0));
        }
        QVERIFY(second.isValid());
        const QRect stripedRow = view->visualRect(second);
        const QImage image = view->viewport()->grab().toImage();
        const QColor stripe = image.pixelColor(view->viewport()->width() / 2, stripedRow.center().y());
        const QColor text = view->palette().color(QPalette::Text);
        QVERIFY2(PaletteColours::contrast(stripe, text) >= 4.5,
            qPrintable(QStringLiteral("%1 text on a %2 stripe").arg(text.name(), stripe.name())));

        QLabel *missing = mWindow->mMissingItems;
        const auto readable = [missing] {
            return PaletteColours::contrast(
                       missing->palette().color(QPalette::WindowText), missing->palette().color(QPalette::Window))
                >= 4.5;
        };
        QVERIFY(readable());
        QVERIFY(missing->palette().color(QPalette::WindowText).red()
            > missing->palette().color(QPalette::WindowText).blue());
        clickRow(2);
        mWindow->mDeleteAction->trigger();
        QCOMPARE(missing->text(), QString("0 missing"));
        QVERIFY(readable());
        QVERIFY(missing->palette().color(QPalette::WindowText).blue()
            > missing->palette().color(QPalette::WindowText).red());
    }

    // A tree longer than the disc fills the bar in a warning colour, under a
    // light palette and a dark one, and says by how much.
    void aTreeLongerThanTheDiscWarns_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light palette") << false;
        QTest::newRow("dark palette") << true;
    }

    void aTreeLongerThanTheDiscWarns()
    {
        QFETCH(bool, dark);
        const QPalette light = QApplication::palette();
        const auto restore = qScopeGuard([light] { QApplication::setPalette(light); });
        if (dark) {
            QApplication::setPalette(darkPalette());
            startWindow();
        }
        FreeSpaceBar *bar = mWindow->mFreespaceProgressIndicator;
        const auto fill = [bar] { return bar->grab().toImage().pixelColor(8, bar->height() / 2); };
        QTRY_COMPARE(bar->minutesUsed(), 1.5);
        const QColor usual = fill();
        QVERIFY2(usual.blue() > usual.red(), qPrintable(usual.name()));

        const QString film = Fixtures::tinyClip(QStringLiteral("2700"));
        QVERIFY(!film.isEmpty());
        mTree->setTreeData(
            SimpleTreeNode::treeFromDictionary({ { "Group", "R" }, { "Entries", QVariantList { film, film } } }));
        QTRY_COMPARE_WITH_TIMEOUT(bar->minutesUsed(), 90.0, 60000);
        QCOMPARE(bar->text(), QString("90.0 of 40 minutes: 50.0 too many"));
        const QColor warning = fill();
        QVERIFY2(
            warning.red() > warning.blue() + 60 && warning.red() > warning.green() + 60, qPrintable(warning.name()));
        QVERIFY(PaletteColours::contrast(
                    bar->palette().color(QPalette::Highlight), bar->palette().color(QPalette::HighlightedText))
            >= 4.5);

        mTree->setTreeData(
            SimpleTreeNode::treeFromDictionary({ { "Group", "R" }, { "Entries", QVariantList { mMovie } } }));
        QTRY_COMPARE(bar->minutesUsed(), 1.5);
        QCOMPARE(fill(), usual);
    }

    // With Disc set ticked, movies longer than a CD show each disc's share
    // of a set instead of a warning; unticked, the warning comes back.
    void aDiscSetShowsEachDisc()
    {
        const QString film = Fixtures::tinyClip(QStringLiteral("2700"));
        QVERIFY(!film.isEmpty());
        const QString first = QDir(mProject->path()).filePath("part one.mov");
        const QString second = QDir(mProject->path()).filePath("part two.mov");
        QVERIFY(QFile::copy(film, first) && QFile::copy(film, second));
        mTree->setTreeData(
            SimpleTreeNode::treeFromDictionary({ { "Group", "R" }, { "Entries", QVariantList { first, second } } }));
        FreeSpaceBar *bar = mWindow->mFreespaceProgressIndicator;
        QTRY_COMPARE_WITH_TIMEOUT(bar->minutesUsed(), 90.0, 60000);
        QVERIFY(bar->overflows());

        mWindow->mDiscSetCheckbox->click();
        QCOMPARE(mApp->settings->value("DiscSet").toLongLong(), 1);
        // About 39.7 minutes of movie fill an 80-minute CD at 2500 kbit/s.
        const QRegularExpression shares(
            "^Disc 1: (\\d+\\.\\d) of 80 min, Disc 2: (\\d+\\.\\d) of 80 min, Disc 3: (\\d+\\.\\d) of 80 min$");
        const QRegularExpressionMatch match = shares.match(bar->text());
        QVERIFY2(match.hasMatch(), qPrintable(bar->text()));
        QVERIFY(match.captured(1).toDouble() >= 0.97 * 80 && match.captured(2).toDouble() >= 0.97 * 80);
        QVERIFY(!bar->overflows());

        // A Video CD holds about twice as much: two discs.
        mApp->settings->setValue("FormatVCD", 1);
        mApp->settings->setValue("FormatSVCD", 0);
        mApp->settings->setValue("BitRate", 1152);
        QVERIFY2(bar->text().startsWith("Disc 1: ") && bar->text().count("Disc ") == 2, qPrintable(bar->text()));

        mApp->settings->setValue("DiscSet", 0);
        QVERIFY(!mWindow->mDiscSetCheckbox->isChecked());
        QCOMPARE(bar->text(), QString("90.0 of 74 minutes: 16.0 too many"));
    }

    // Burn, with an image longer than the CD of the preferences, warns in
    // its setup before anything is written; an image that fits does not.
    void theBurnSetupWarnsOfAnImageLongerThanTheDisc_data()
    {
        QTest::addColumn<int>("imageMinutes");
        QTest::addColumn<QString>("warning");
        QTest::newRow("fits") << 0 << QString();
        QTest::newRow("81 minutes on 80") << 81 << QString("1.0 minutes longer than a 80-minute CD");
    }

    void theBurnSetupWarnsOfAnImageLongerThanTheDisc()
    {
        QFETCH(int, imageMinutes);
        QFETCH(QString, warning);
        const QString toc = VcdxbuildImage::build(mProject->path(), 1);
        QVERIFY(!toc.isEmpty());
        if (imageMinutes > 0) {
            // The last track made as long as the rest need, without writing it.
            const QStringList files = VcdxbuildImage::imageFiles(toc);
            qint64 others = 0;
            for (const QString &file : files.mid(0, files.size() - 1))
                others += QFileInfo(file).size();
            QFile last(files.last());
            QVERIFY(last.resize(qint64(imageMinutes) * 60 * 75 * 2352 - others));
        }
        mWindow->mBurnAction->trigger();
        DRBurnSetupPanel *setup = mApp->burner->setupPanel();
        QVERIFY(setup && setup->isVisible());
        if (warning.isEmpty())
            QVERIFY2(setup->warning().isEmpty(), qPrintable(setup->warning()));
        else
            QVERIFY2(setup->warning().contains(warning), qPrintable(setup->warning()));
        setup->reject();
    }

    void deleteWaitsForASelection()
    {
        QVERIFY(!mWindow->mDeleteAction->isEnabled());
        clickRow(1);
        QVERIFY(mWindow->mDeleteAction->isEnabled());
        mWindow->mDeleteAction->trigger();
        QCOMPARE(source()->rowCount(), 2);
        QVERIFY(!mWindow->mDeleteAction->isEnabled());
    }

    void newGroupAndSortFromTheWindow()
    {
        mWindow->mAddGroupAction->trigger();
        QCOMPARE(SimpleTreeNode::nameOf(mTree->treeData()->firstChild()), QString("New Folder"));
        view()->closePersistentEditor(source()->index(0, 0));
        mWindow->mSortAction->trigger();
        QCOMPARE(SimpleTreeNode::nameOf(mTree->treeData()->childAtIndex(2)), QString("G"));
        QCOMPARE(SimpleTreeNode::nameOf(mTree->treeData()->childAtIndex(3)), QString("New Folder"));
    }

    // With a closed group selected, New Group opens it: the new group shows
    // inside and the name typed next is its name.
    void aNewGroupInAClosedGroupTakesTheTypedName()
    {
        QApplication::setActiveWindow(mWindow);
        QTRY_COMPARE(QApplication::activeWindow(), mWindow);
        clickRow(1);
        TreeNode *group = mTree->treeData()->childAtIndex(1);
        QVERIFY(!view()->isExpanded(source()->indexForNode(group)));
        mWindow->mAddGroupAction->trigger();
        QCOMPARE(group->numberOfChildren(), 1);
        QVERIFY(view()->isShown(group->firstChild()));
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Summer"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The edit is committed once the key has been handled.
        QTRY_COMPARE(SimpleTreeNode::nameOf(group->firstChild()), QString("Summer"));
        QCOMPARE(source()->selectedNodes(), QList<TreeNode *> { group->firstChild() });
    }

    // Both are in the Media menu; a new leaf goes right after the selected
    // movie, selected.
    void newLeafAndTheVerticalDragSwitchFromTheMenu()
    {
        const QList<QAction *> menu = mWindow->mMediaMenu->actions();
        QVERIFY(menu.contains(mWindow->mAddLeafAction));
        QVERIFY(menu.contains(mWindow->mVerticalDragAction));

        clickRow(0);
        mWindow->mAddLeafAction->trigger();
        QCOMPARE(SimpleTreeNode::nameOf(mTree->treeData()->childAtIndex(1)), QString("New Leaf"));
        QCOMPARE(source()->selectedNodes(), QList<TreeNode *> { mTree->treeData()->childAtIndex(1) });

        QVERIFY(view()->verticalMotionCanBeginDrag());
        mWindow->mVerticalDragAction->trigger();
        QVERIFY(!mWindow->mVerticalDragAction->isChecked());
        QVERIFY(!view()->verticalMotionCanBeginDrag());
        mWindow->mVerticalDragAction->trigger();
        QVERIFY(view()->verticalMotionCanBeginDrag());
    }

    void aClickedMovieShowsStoppedInThePreview()
    {
        clickRow(0);
        QCOMPARE(mController->preview()->loadedFile(), mMovie);
        QVERIFY(!mController->preview()->isPlaying());
        QVERIFY(!mController->preview()->timerFlag());
    }
};

QTEST_MAIN(TestMediaPane)
#include "tst_mediapane.moc"
