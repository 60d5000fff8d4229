/*
 * Tests the state column of the media tree. init builds a project with four entries: a movie whose
 * converted .mpg is newer than it, a sound-only file, a path that does not exist, and a movie not
 * yet converted. It then loads them into a fresh application and shows the window. The tests read
 * each row's state through the data source, using its tool tip prefix and its icon's cache key,
 * then run Convert and check how the states change.
 */
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MyController.h"
#include "common/Fixtures.h"
#include "common/TestProject.h"
#include "conversion/ui/BuildMPEG.h"
#include "media/MediaTree.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "settings/SettingsModel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

// Each movie of the tree shows where it stands for the disc, with the
// reason in its tool tip, and follows the conversion.
class TestMovieStates : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> mMovieFolder;
    std::unique_ptr<TestProject> mProject;
    std::unique_ptr<KestrinApp> mApp;
    // Kept in tree row order, so index i here is row i in the view.
    QStringList mMovies;

    MP3DataSource *source() const { return mApp->controller->dataSource(); }
    QString tipOf(int row) const
    {
        return source()->data(source()->index(row, MP3DataSource::StateColumn), Qt::ToolTipRole).toString();
    }
    qint64 iconOf(int row) const
    {
        // Equal icons share a cache key, so the tests compare keys to tell whether two rows show
        // the same icon, without comparing pixels.
        return source()->data(source()->index(row, MP3DataSource::StateColumn), Qt::DecorationRole)
            .value<QIcon>()
            .cacheKey();
    }

private slots:
    // A movie converted before, a sound file the disc cannot take, a movie
    // that is gone, and one not converted yet.
    void init()
    {
        mMovieFolder = std::make_unique<QTemporaryDir>();
        // Copied into a folder of its own, so its base name matches the kestrin-states-clip.mpg
        // added to the project.
        const QString converted = mMovieFolder->filePath(QStringLiteral("kestrin-states-clip.mp4"));
        QVERIFY(QFile::copy(Fixtures::shortClipMp4(), converted));
        mMovies = { converted, Fixtures::soundOnlyM4a(), QStringLiteral("/gone/lost.mov"), Fixtures::h264AacMov() };
        QVariantList entries;
        for (const QString &movie : mMovies)
            entries << movie;
        mProject = std::make_unique<TestProject>(TestProject::group(QStringLiteral("Disc"), entries));
        mProject->setFormatVCD(true);
        mProject->saveSettings();
        // Converted after the movie was made, so up to date.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The row finds its conversion by its base name with .mpg in the project folder, the same
        // rule the last check uses.
        QVERIFY(mProject->addFile(Fixtures::ntscVcdMpg(), QStringLiteral("kestrin-states-clip.mpg")));

        mApp = std::make_unique<KestrinApp>();
        // The folder is set before the tree and the project settings are loaded from it.
        mApp->settings->setProjectFolder(mProject->folder());
        mApp->mediaTree->loadFromFile(mProject->file(QStringLiteral("Kestrin.tree")));
        mApp->preferences->projectSettingsLoad(mProject->folder());
        mApp->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(mApp->window.get()));
    }

    void cleanup()
    {
        // The application goes first, before the project and folder it still points at are
        // removed.
        mApp.reset();
        mProject.reset();
        mMovieFolder.reset();
    }

    void theStateColumnIsShownBesideTheName()
    {
        QHeaderView *header = mApp->window->mMediaTreeView->header();
        QVERIFY(!header->isSectionHidden(MP3DataSource::StateColumn));
        // Visual index 1 puts the state column right after the name.
        QCOMPARE(header->visualIndex(MP3DataSource::StateColumn), 1);
        QVERIFY(!source()->headerData(MP3DataSource::StateColumn, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
    }

    void eachMovieShowsItsStateAndWhy()
    {
        // Before conversion, the sound file and the unconverted movie share both the "To convert:"
        // prefix and the same icon.
        const QStringList before { "Converted:", "To convert:", "Missing:", "To convert:" };
        for (int row = 0; row < before.size(); ++row)
            QVERIFY2(tipOf(row).startsWith(before.at(row)), qPrintable(tipOf(row)));
        QVERIFY(iconOf(0) != iconOf(1) && iconOf(1) != iconOf(2) && iconOf(0) != iconOf(2));
        QCOMPARE(iconOf(1), iconOf(3));
        QVERIFY(tipOf(2).contains(QStringLiteral("/gone/lost.mov")));

        // Convert works on the whole tree; the wait allows up to 120 s for it to finish.
        mApp->window->mConvertAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!mApp->buildMPEG->isConverting(), 120000);
        // Afterwards the sound file fails, and the once unconverted movie takes row 0's converted
        // state and icon.
        const QStringList after { "Converted:", "Failed at the last conversion:", "Missing:", "Converted:" };
        for (int row = 0; row < after.size(); ++row)
            QVERIFY2(tipOf(row).startsWith(after.at(row)), qPrintable(tipOf(row)));
        QCOMPARE(iconOf(3), iconOf(0));
        QVERIFY(iconOf(1) != iconOf(0) && iconOf(1) != iconOf(2));
        // The converted file is there for the disc, as ffprobe reads it.
        QVERIFY(Fixtures::probe(mProject->file(QFileInfo(mMovies.at(3)).completeBaseName() + QStringLiteral(".mpg")),
            QStringLiteral("format=format_name"))
                    .contains(QStringLiteral("mpeg")));
    }
};

QTEST_MAIN(TestMovieStates)
#include "tst_moviestates.moc"
