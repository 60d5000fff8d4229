/*
 * Runs the preview's controls the way a person uses them, with a real KestrinApp launched on a
 * temporary project whose tree holds one ten-second movie. init copies the movie, writes the tree
 * and removes the saved user defaults before start, so each test begins with no volume chosen.
 * start replaces the whole application and waits until it has taken the project folder, which lets
 * a test quit and start again to see what was kept. main sets a scale factor of 2 before the
 * QApplication exists, which the icon test relies on.
 */
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MovieControllerBar.h"
#include "app/MoviePreview.h"
#include "app/MyController.h"
#include "app/PreviewPane.h"
#include "common/Fixtures.h"
#include "media/MediaTree.h"
#include "media/TreeFile.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "platform/plist/UserDefaults.h"
#include "settings/SettingsModel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>

// The preview's controls as a person uses them, at 200 % scale: the
// position slider, the percentage, the volume across starts, a movie taken
// out of the tree, and a sharp volume icon.
class TestPreviewControls : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> mProject;
    // Replaced on every start, so anything taken from it lasts only until the next start or
    // cleanup.
    std::unique_ptr<KestrinApp> mApp;
    // The copied ten-second movie inside the project, the tree's only entry and so row 0.
    QString mMovie;

    MoviePreview *preview() const { return mApp->controller->preview(); }
    MovieControllerBar *bar() const { return mApp->window->mPreviewPane->mControllerBar; }

    void start()
    {
        // Resetting first destroys the old application before the new one is built, so two never
        // exist at once.
        mApp.reset();
        mApp = std::make_unique<KestrinApp>();
        mApp->controller->applicationDidFinishLaunching(mProject->path());
        // Launching is waited on until the settings report the project folder.
        QTRY_COMPARE(mApp->settings->projectFolder(), mProject->path());
    }

    // The movie shown stopped, as a click on its row shows it.
    void showTheMovie()
    {
        MP3OutlineView *view = mApp->window->mMediaTreeView;
        const QRect row = view->visualRect(mApp->controller->dataSource()->index(0, 0));
        // A click on the middle of row 0 selects the movie as a person would.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(preview()->selectedItemPath(), mMovie);
        // A maximum over 9000 shows the player has learned the ten-second length.
        QTRY_VERIFY_WITH_TIMEOUT(bar()->mPositionSlider->maximum() > 9000, 10000);
    }

private slots:
    void init()
    {
        QFile::remove(UserDefaults::filePath());
        mProject = std::make_unique<QTemporaryDir>();
        mMovie = mProject->filePath(QStringLiteral("walk.mp4"));
        QVERIFY(QFile::copy(Fixtures::pal25Mp4(10), mMovie));
        const QVariantMap tree { { "Group", "R" }, { "Entries", QVariantList { mMovie } } };
        QVERIFY(TreeFile::write(mProject->filePath(QString::fromLatin1(MediaTree::kTreeFileName)),
            SimpleTreeNode::treeFromDictionary(tree).get()));
        start();
    }

    void cleanup()
    {
        mApp.reset();
        mProject.reset();
    }

    // A click in the groove goes to the place clicked, and the percentage
    // beside the controls says the new place at once.
    void aClickInTheGrooveGoesThere()
    {
        showTheMovie();
        QSlider *slider = bar()->mPositionSlider;
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = Qt::Horizontal;
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->value();
        const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
        // The click is placed by the style's groove rectangle, not the widget's width, so three
        // quarters of the groove is three quarters of the movie.
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(groove.x() + groove.width() * 3 / 4, slider->height() / 2));
        const double fraction = double(slider->value()) / slider->maximum();
        // A margin of 0.1 either way absorbs handle and groove offsets in the style.
        QVERIFY2(fraction > 0.65 && fraction < 0.85, qPrintable(QString::number(fraction)));
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(preview()->player()->position() - slider->value()) < 500, 10000);
        // The label follows at once from the slider value, truncated: 7500 of 10000 reads 75 %.
        QCOMPARE(mApp->window->mPreviewPane->mDuration->text(),
            QStringLiteral("%1 %").arg(int(100 * slider->value() / slider->maximum())));
    }

    // The volume chosen is the volume of the next start.
    void theChosenVolumeComesBackAfterARestart()
    {
        // With no saved defaults, the first start plays at half volume.
        QCOMPARE(preview()->volume(), 0.5f);
        bar()->mVolumeSlider->setValue(80);
        QCOMPARE(preview()->volume(), 0.8f);
        // After quitting, a new application reads back the chosen 80 as both volume and slider
        // position.
        mApp->controller->menuQuit();
        start();
        QCOMPARE(preview()->volume(), 0.8f);
        QCOMPARE(bar()->mVolumeSlider->value(), 80);
    }

    void aMovieTakenOutOfTheTreeLeavesThePreview()
    {
        showTheMovie();
        QCOMPARE(preview()->loadedFile(), mMovie);
        MP3OutlineView *view = mApp->window->mMediaTreeView;
        view->selectionModel()->select(mApp->controller->dataSource()->index(0, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Deleting the selected row puts the bundled movie back in the preview and clears the
        // selection.
        mApp->window->mDeleteAction->trigger();
        QTRY_VERIFY(preview()->loadedFile() != mMovie);
        QVERIFY(preview()->loadedFile().endsWith(QStringLiteral("/VideoFile.mov")));
        QVERIFY(preview()->selectedItemPath().isEmpty());
    }

    // Drawn for the screen's scale: 32 pixels for 16 points at 200 %.
    void theVolumeIconIsSharp()
    {
        // At 200 % a 16-point icon needs 32 device pixels; the label is found as the volume
        // slider's buddy.
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        QLabel *icon = nullptr;
        for (QLabel *label : mApp->window->findChildren<QLabel *>())
            if (label->buddy() == bar()->mVolumeSlider)
                icon = label;
        QVERIFY(icon);
        const QPixmap pixmap = icon->pixmap();
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        QCOMPARE(pixmap.width(), 32);
    }
};

int main(int argc, char *argv[])
{
    // A person's 200 % screen.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    TestPreviewControls test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewcontrols.moc"
