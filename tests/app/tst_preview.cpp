/*
 * Drives the application's movie preview through a whole KestrinApp that init builds fresh for
 * each test, with a temporary folder set as its project, and that cleanup destroys. Tests reach
 * the MoviePreview through the controller, and the controller bar, song table and labels through
 * the main window's preview pane, then check which file is loaded, the play state, the volume and
 * the timer flag. Table-driven tests check the helpers on their own: percentOf, timeText, and
 * mountPointFor given a mount table as text. Drops go through the song model's mime-data calls.
 * Eject either runs a script the test installs or finds no program at all.
 */
#include "app/KestrinApp.h"
#include "app/MainWindow.h"
#include "app/MovieControllerBar.h"
#include "app/MoviePreview.h"
#include "app/MyController.h"
#include "app/MyTableView.h"
#include "app/PreviewList.h"
#include "app/PreviewPane.h"
#include "common/Fixtures.h"
#include "common/StandInProgram.h"
#include "media/MediaTree.h"
#include "media/SimpleTreeNode.h"
#include "media/TreeFile.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "platform/discrecording/MountPoints.h"
#include "platform/plist/UserDefaults.h"
#include "settings/Preferences.h"
#include "settings/SettingsModel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <optional>

class TestPreview : public QObject
{
    Q_OBJECT

    std::unique_ptr<KestrinApp> mApp;
    // These four point into mApp and are not owned here; init sets them for each test, and they
    // dangle once cleanup resets the application.
    SettingsModel *mSettings = nullptr;
    Preferences *mPreferences = nullptr;
    MainWindow *mWindow = nullptr;
    MyController *mController = nullptr;
    // Owned here and deleted in cleanup only after mApp is reset, so the application is gone
    // before its project folder is removed.
    QTemporaryDir *mProject = nullptr;

    MoviePreview *preview() const { return mController->preview(); }
    MyTableView *table() const { return mWindow->mPreviewPane->songTable; }
    MovieControllerBar *bar() const { return mWindow->mPreviewPane->mControllerBar; }

    // Offers local paths to the song model as URL mime data at the given row; canDropMimeData is
    // checked first so a refused drop fails here instead of being hidden by dropMimeData.
    void drop(const QStringList &paths, int row)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QVERIFY(mController->songs()->canDropMimeData(&data, Qt::CopyAction, row, 0, {}));
        QVERIFY(mController->songs()->dropMimeData(&data, Qt::CopyAction, row, 0, {}));
    }

private slots:
    void init()
    {
        mProject = new QTemporaryDir;
        mApp = std::make_unique<KestrinApp>();
        mSettings = mApp->settings.get();
        mPreferences = mApp->preferences.get();
        mWindow = mApp->window.get();
        mController = mApp->controller.get();
        // Every test starts with an empty temporary project, so converted copies exist only where
        // a test puts them.
        mSettings->setProjectFolder(mProject->path());
        mWindow->show();
    }

    void cleanup()
    {
        mApp.reset();
        delete mProject;
    }

    void startsWithTheResourceMovie()
    {
        // With nothing chosen, the preview holds the bundled VideoFile.mov and no timer looks
        // after it; eject and removal from the tree come back to this same state.
        QVERIFY(preview()->loadedFile().endsWith(QStringLiteral("/VideoFile.mov")));
        QVERIFY(!preview()->timerFlag());
    }

    void percentage_data()
    {
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<int>("percent"); // -1: none shown
        // The expected values fit current divided by whole hundredths of the duration: 650 has 6
        // per percent, so 300 gives 50; 1200 has 12, so 1200 gives 100; 99 has no whole hundredth,
        // so nothing is shown, while 100 has 1, so 50 gives 50.
        QTest::newRow("650 at 300") << qint64(300) << qint64(650) << 50;
        QTest::newRow("at the start") << qint64(0) << qint64(1200) << 0;
        QTest::newRow("at the end") << qint64(1200) << qint64(1200) << 100;
        QTest::newRow("shorter than 100 units") << qint64(50) << qint64(99) << -1;
        QTest::newRow("exactly 100 units") << qint64(50) << qint64(100) << 50;
    }

    void percentage()
    {
        QFETCH(qint64, current);
        QFETCH(qint64, duration);
        QFETCH(int, percent);
        const std::optional<int> shown = MoviePreview::percentOf(current, duration);
        QCOMPARE(shown.value_or(-1), percent);
    }

    void convertedFileIsPreferredWhateverItsCase()
    {
        const QString source = Fixtures::h264AacMp4();
        // The converted copy keeps the source's base name with an upper-case MPG extension, and it
        // is still the file loaded.
        QVERIFY(QFile::copy(Fixtures::mpeg1Mp2Mpg(), mProject->filePath(QStringLiteral("h264_aac.MPG"))));
        preview()->playThisSong(source);
        QCOMPARE(preview()->loadedFile(), mProject->filePath(QStringLiteral("h264_aac.MPG")));
        // What is loaded and what is selected differ: the selection stays the source file the
        // person chose, shown by its file name.
        QCOMPARE(preview()->selectedItemPath(), source);
        QCOMPARE(preview()->selectedItem(), QStringLiteral("h264_aac.mp4"));
        QVERIFY(preview()->timerFlag());

        const QString other = Fixtures::noSoundMp4();
        // A movie with no converted copy in the project is loaded from its own path.
        preview()->playThisSong(other);
        QCOMPARE(preview()->loadedFile(), other);
    }

    void missingMovieLeavesThePreviewAlone()
    {
        const QString before = preview()->loadedFile();
        // A path that does not exist changes nothing: the same file stays loaded and no timer
        // starts.
        preview()->playThisSong(QStringLiteral("/nowhere/gone.mov"));
        QCOMPARE(preview()->loadedFile(), before);
        QVERIFY(!preview()->timerFlag());
    }

    void volumeCarriesOverUnlessMuted()
    {
        preview()->setVolume(0.3f);
        preview()->playThisSong(Fixtures::h264AacMp4());
        QCOMPARE(preview()->volume(), 0.3f);
        // A volume of zero is not carried over: the next movie starts at full volume, 1.0.
        preview()->setVolume(0.0f);
        preview()->playThisSong(Fixtures::h264AacMov());
        QCOMPARE(preview()->volume(), 1.0f);
    }

    // The volume slider of the controller bar: what the user sets there
    // carries over to the next movie; all the way down does not, and the next
    // movie plays at its own full volume. The slider follows either way.
    void volumeSliderCarriesOverUnlessAllTheWayDown()
    {
        QSlider *volume = bar()->mVolumeSlider;
        preview()->playThisSong(Fixtures::h264AacMp4());
        volume->triggerAction(QAbstractSlider::SliderToMinimum);
        // Three page steps up from the minimum land on 30, so each page step is 10 on a 0 to 100
        // slider that maps to a volume of 0.3.
        for (int step = 0; step < 3; ++step)
            volume->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(volume->value(), 30);
        QCOMPARE(preview()->volume(), 0.3f);
        preview()->playThisSong(Fixtures::h264AacMov());
        QCOMPARE(preview()->volume(), 0.3f);
        QCOMPARE(volume->value(), 30);

        // All the way down behaves like the muted case above: the next movie plays at 1.0 and the
        // slider jumps back to 100.
        volume->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(preview()->volume(), 0.0f);
        preview()->playThisSong(Fixtures::h264AacMp4());
        QCOMPARE(preview()->volume(), 1.0f);
        QCOMPARE(volume->value(), 100);
    }

    // The first project opened in a run starts the preview at half volume
    // when no volume was chosen before, and the slider says so.
    void volumeSliderShowsTheFirstProjectsHalfVolume()
    {
        // Without the saved user defaults there is no earlier volume choice, which is the case
        // that gets half volume.
        QFile::remove(UserDefaults::filePath());
        // An empty group is enough for launching to open the project; no movie is needed to set
        // the volume.
        const QVariantMap tree { { "Group", "R" }, { "Entries", QVariantList() } };
        QVERIFY(TreeFile::write(mProject->filePath(QString::fromLatin1(MediaTree::kTreeFileName)),
            SimpleTreeNode::treeFromDictionary(tree).get()));
        // Before launching, the slider still shows full volume; the 50 appears only when the
        // project opens.
        QCOMPARE(bar()->mVolumeSlider->value(), 100);
        mController->applicationDidFinishLaunching(mProject->path());
        QCOMPARE(preview()->volume(), 0.5f);
        QCOMPARE(bar()->mVolumeSlider->value(), 50);
    }

    // Pausing with the bar keeps the timer looking after the movie: its Play
    // goes on from there, and nothing moves meanwhile.
    void controllerBarPausesWhileTheTimerLooksAfterTheMovie()
    {
        preview()->playThisSong(Fixtures::pal25Mp4(10));
        QCOMPARE(preview()->state(), MoviePreview::State::Playing);
        // Waiting until 200 ms have played makes the pause land mid-movie rather than before
        // playback has started.
        QTRY_VERIFY_WITH_TIMEOUT(preview()->player()->position() > 200, 10000);
        QTest::mouseClick(bar()->mPlayPauseButton, Qt::LeftButton);
        QCOMPARE(preview()->state(), MoviePreview::State::PausedThroughController);
        QVERIFY(preview()->timerFlag());
        QCOMPARE(bar()->mPlayPauseButton->toolTip(), QStringLiteral("Play"));
        const qint64 pausedAt = preview()->player()->position();
        const int percent = preview()->lastPercent();
        // A timer tick by hand while paused must not move the percentage or leave the paused
        // state.
        preview()->HandleTimer();
        QCOMPARE(preview()->lastPercent(), percent);
        QCOMPARE(preview()->state(), MoviePreview::State::PausedThroughController);

        QTest::mouseClick(bar()->mPlayPauseButton, Qt::LeftButton);
        QCOMPARE(preview()->state(), MoviePreview::State::Playing);
        QCOMPARE(bar()->mPlayPauseButton->toolTip(), QStringLiteral("Pause"));
        // Play resumes from where it paused, so the position has to pass the paused point by a
        // further 200 ms.
        QTRY_VERIFY_WITH_TIMEOUT(preview()->player()->position() > pausedAt + 200, 10000);

        // Stop is the other kind of pause: nothing looks after the movie.
        QTest::mouseClick(mWindow->mPreviewPane->mStopButton, Qt::LeftButton);
        // Stop goes to Idle, not to PausedThroughController, and the bar's Play still starts from
        // there.
        QCOMPARE(preview()->state(), MoviePreview::State::Idle);
        QTest::mouseClick(bar()->mPlayPauseButton, Qt::LeftButton);
        QCOMPARE(preview()->state(), MoviePreview::State::Playing);
    }

    // A movie clicked in the tree shows stopped; the bar's Play plays it and
    // lets the timer look after it.
    void controllerBarPlaysAStoppedMovie()
    {
        preview()->playThisSong(Fixtures::h264AacMp4());
        // Playing then stopping gives the same Idle state a movie clicked in the tree is left in.
        preview()->stopPlaying();
        QCOMPARE(preview()->state(), MoviePreview::State::Idle);
        QTest::mouseClick(bar()->mPlayPauseButton, Qt::LeftButton);
        QVERIFY(preview()->timerFlag());
        QVERIFY(preview()->isPlaying());
    }

    // The position slider seeks, and the time beside it says where the
    // movie is and how long it is (ffprobe's length).
    void positionSliderSeeksAndTheTimeFollows()
    {
        const QString movie = Fixtures::pal25Mp4(10);
        // ffprobe reports the container's duration in seconds; the slider's maximum is compared in
        // milliseconds, within 100 ms.
        const double seconds = Fixtures::probe(movie, QStringLiteral("format=duration")).toDouble();
        preview()->playThisSong(movie);
        QTest::mouseClick(bar()->mPlayPauseButton, Qt::LeftButton);
        // The player's length is the container's, to a frame or so.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(bar()->mPositionSlider->maximum() - seconds * 1000) < 100, 10000);

        bar()->mPositionSlider->triggerAction(QAbstractSlider::SliderToMinimum);
        // Six single steps from the minimum are expected near 6000 ms, so one single step is a
        // second of movie, and the label then reads 0:06 out of 0:10.
        for (int step = 0; step < 6; ++step)
            bar()->mPositionSlider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(preview()->player()->position() - 6000) < 500, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(bar()->mTimeLabel->text(), QStringLiteral("0:06 / 0:10"), 10000);
        // Seeking with the slider leaves the movie paused through the controller, not playing.
        QCOMPARE(preview()->state(), MoviePreview::State::PausedThroughController);
    }

    void timeText_data()
    {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing loaded") << qint64(0) << qint64(0) << "0:00 / 0:00";
        // Seconds are truncated: 5999 ms shows 0:05, and 90500 ms is 90 s, shown as 1:30.
        QTest::newRow("seconds round down") << qint64(5999) << qint64(90500) << "0:05 / 1:30";
        // Once the total reaches an hour both sides carry hours: 3723000 ms is 3723 s, or 1:02:03,
        // and 61000 ms becomes 0:01:01.
        QTest::newRow("long movie shows hours") << qint64(61000) << qint64(3723000) << "0:01:01 / 1:02:03";
        QTest::newRow("past an hour") << qint64(3600000) << qint64(7200000) << "1:00:00 / 2:00:00";
    }

    void timeText()
    {
        QFETCH(qint64, elapsed);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        QCOMPARE(MovieControllerBar::timeText(elapsed, total), text);
    }

    void percentageIsShownOnlyWhenItChanges()
    {
        QSignalSpy shown(preview(), &MoviePreview::percentShown);
        preview()->playThisSong(Fixtures::h264AacMp4());
        QTRY_VERIFY_WITH_TIMEOUT(preview()->player()->position() > 300, 10000);
        preview()->HandleTimer();
        preview()->HandleTimer();
        preview()->stopPlaying();
        QVERIFY(shown.count() >= 2);
        // From the third emission on, each value must differ from the one before it; the first two
        // are not compared with each other.
        for (int i = 2; i < shown.count(); ++i)
            QVERIFY(shown.at(i).first().toInt() != shown.at(i - 1).first().toInt());
        // After stopping, the duration label still shows the last percentage followed by a space
        // and a percent sign.
        QCOMPARE(mWindow->mPreviewPane->mDuration->text(), QStringLiteral("%1 %").arg(preview()->lastPercent()));
        QVERIFY(preview()->lastPercent() > 0);
    }

    void repeatStartsTheMovieAgain()
    {
        preview()->setRepeat(true);
        preview()->playThisSong(Fixtures::h264AacMp4());
        QTRY_COMPARE_WITH_TIMEOUT(preview()->player()->mediaStatus(), QMediaPlayer::EndOfMedia, 15000);
        // Once the movie has reached its end, one timer tick restarts it when repeat is on; a
        // position under 1500 ms shows it went back to the start.
        preview()->HandleTimer();
        QTRY_VERIFY_WITH_TIMEOUT(preview()->isPlaying(), 5000);
        QVERIFY(preview()->player()->position() < 1500);
    }

    void dropsLandBetweenRowsWithTheLastSelected()
    {
        drop({ "/m/a.mov", "/m/b.mov", "/m/c.mov" }, -1);
        QCOMPARE(mController->songs()->getSongs(), QStringList({ "/m/a.mov", "/m/b.mov", "/m/c.mov" }));
        QCOMPARE(table()->songSelected(), QStringLiteral("/m/c.mov"));
        // Dropped at row 1, x and a go in before the old second row, and the a already in the list
        // stays: duplicates are kept.
        drop({ "/m/x.mov", "/m/a.mov" }, 1);
        QCOMPARE(mController->songs()->getSongs(),
            QStringList({ "/m/a.mov", "/m/x.mov", "/m/a.mov", "/m/b.mov", "/m/c.mov" }));
        QCOMPARE(table()->songSelected(), QStringLiteral("/m/a.mov"));
        // The last dropped path is the one selected, at row 2 just after x.
        QCOMPARE(table()->currentIndex().row(), 2);
        // The table shows the file name without folder or extension.
        QCOMPARE(mController->songs()->data(mController->songs()->index(1), Qt::DisplayRole).toString(),
            QStringLiteral("x"));
    }

    // A movie selected in the tree shows its first picture, stopped: not a
    // black view until Play.
    void aSelectedMovieShowsItsFirstPicture()
    {
        QVideoSink *sink = mWindow->mPreviewPane->movieView->videoSink();
        QImage shown;
        // The sink is watched before the selection is emitted so that the first frame cannot
        // arrive unseen.
        connect(sink, &QVideoSink::videoFrameChanged, this, [&shown](const QVideoFrame &frame) {
            if (frame.isValid())
                shown = frame.toImage();
        });
        emit mController->dataSource()->mediaSelected(Fixtures::plainColourMp4(QStringLiteral("red")));
        // A red fixture is used so that a real picture can be told from a black view: the middle
        // pixel needs red over 200 and, below, green and blue under 60.
        QTRY_VERIFY_WITH_TIMEOUT(
            !shown.isNull() && qRed(shown.pixel(shown.width() / 2, shown.height() / 2)) > 200, 20000);
        const QRgb middle = shown.pixel(shown.width() / 2, shown.height() / 2);
        QVERIFY2(qGreen(middle) < 60 && qBlue(middle) < 60, qPrintable(QString::number(middle, 16)));
        QVERIFY(!preview()->isPlaying());
    }

    void clickShowsDoubleClickPlays()
    {
        drop({ Fixtures::h264AacMp4() }, -1);
        // playSong plays and selectSong stops, yet the file stays loaded, as a single click shows
        // the movie without playing it.
        table()->playSong();
        QVERIFY(table()->isRunning());
        QVERIFY(preview()->isPlaying());
        table()->selectSong();
        QVERIFY(!table()->isRunning());
        QVERIFY(!preview()->isPlaying());
        QCOMPARE(preview()->loadedFile(), Fixtures::h264AacMp4());
    }

    void ejectWithAnEmptyListShowsTheResourceMovie()
    {
        preview()->playThisSong(Fixtures::h264AacMp4());
        mController->ejectCD();
        QVERIFY(preview()->loadedFile().endsWith(QStringLiteral("/VideoFile.mov")));
        QVERIFY(!preview()->timerFlag());
        // Eject resets the percentage label to 0 % along with the movie.
        QCOMPARE(mWindow->mPreviewPane->mDuration->text(), QStringLiteral("0 %"));
    }

    void ejectEmptiesTheList()
    {
        // The dropped file is never created; eject empties the list all the same.
        drop({ mProject->filePath(QStringLiteral("clip.mov")) }, -1);
        mController->ejectCD();
        QVERIFY(mController->songs()->getSongs().isEmpty());
    }

    // eject runs for the disc the selected movie is on, and a disc it could
    // not eject, or eject itself missing, is told on a sheet.
    void ejectTellsWhatWentWrong_data()
    {
        QTest::addColumn<QString>("body"); // of the stand-in eject; empty: none installed
        QTest::addColumn<QString>("reason"); // on the sheet; empty: no sheet
        QTest::newRow("ejected") << "exit 0\n"
                                 << "";
        QTest::newRow("eject fails") << "echo 'eject: unable to eject' >&2\nexit 1\n"
                                     << "eject: unable to eject";
        QTest::newRow("eject is missing") << ""
                                          << "eject is not installed. Install the Debian package eject.";
    }

    void ejectTellsWhatWentWrong()
    {
        QFETCH(QString, body);
        QFETCH(QString, reason);
        // /dev/shm usually has a mount of its own, so the mount point found for the folder differs
        // from /, as the eject target must.
        QTemporaryDir disc(QStringLiteral("/dev/shm/kestrin-disc-XXXXXX"));
        const QString mountPoint = MountPoints::mountPointFor(disc.path());
        if (!disc.isValid() || mountPoint == QLatin1String("/"))
            QSKIP("needs a folder on a file system of its own, as /dev/shm is here");
        const QString movie = disc.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(QFile::copy(Fixtures::shortClipMp4(), movie));
        drop({ movie }, -1);
        // Left empty when no eject is to be found, so the log is only checked when a script was
        // installed.
        std::optional<StandInProgram> eject;
        QTemporaryDir noPrograms;
        const QByteArray path = qgetenv("PATH");
        // An empty folder as the whole PATH makes the eject program impossible to find.
        if (body.isEmpty())
            qputenv("PATH", QFile::encodeName(noPrograms.path()));
        else
            eject.emplace(QStringLiteral("eject"), QStringLiteral("echo \"$@\" >> '@LOG@'\n") + body);
        QVERIFY(!eject || eject->isValid());

        QSignalSpy finished(mController, &MyController::ejectFinished);
        mController->ejectCD();
        const bool ended = QTest::qWaitFor([&finished] { return !finished.isEmpty(); }, 20000);
        // PATH is put back before QVERIFY, since a failing QVERIFY returns at once and would leave
        // the changed PATH for later tests.
        qputenv("PATH", path);
        QVERIFY(ended);
        if (eject)
            QCOMPARE(eject->log().trimmed(), mountPoint);
        QMessageBox *sheet = mController->ejectFailedSheet();
        // A sheet appears exactly when the row names a reason; a successful eject shows none.
        QCOMPARE(sheet != nullptr, !reason.isEmpty());
        if (sheet) {
            QVERIFY(sheet->isVisible());
            QVERIFY2(sheet->text().contains(mountPoint), qPrintable(sheet->text()));
            QCOMPARE(sheet->informativeText(), reason);
        }
    }

    void mountPointHoldingAFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("mountPoint");
        QTest::newRow("disc under /media") << "/media/ada/HOLIDAY/clip.mov"
                                           << "/media/ada/HOLIDAY";
        QTest::newRow("disc under /run/media") << "/run/media/ada/DISC 1/a/clip.mov"
                                               << "/run/media/ada/DISC 1";
        QTest::newRow("home folder") << "/home/ada/clip.mov"
                                     << "/home";
        // A mount point counts only as a whole path component: HOLIDAY2 is not inside HOLIDAY, so
        // the file falls back to /.
        QTest::newRow("prefix is no parent") << "/media/ada/HOLIDAY2/clip.mov"
                                             << "/";
        QTest::newRow("root file system") << "/srv/clip.mov"
                                          << "/";
    }

    void mountPointHoldingAFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, mountPoint);
        // Mount table lines in the usual format, where a space in a path is written as \040, so
        // DISC\0401 is the folder DISC 1.
        const QByteArray table = "/dev/vda1 / ext4 rw 0 0\n"
                                 "/dev/vda2 /home ext4 rw 0 0\n"
                                 "/dev/sr0 /media/ada/HOLIDAY iso9660 ro 0 0\n"
                                 "/dev/sr1 /run/media/ada/DISC\\0401 udf ro 0 0\n"
                                 "proc /proc proc rw 0 0\n";
        QCOMPARE(MountPoints::mountPointFor(path, table), mountPoint);
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
