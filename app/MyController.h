#pragma once

#include "app/HelpWindow.h"
#include "app/SelectProjectPanel.h"
#include "settings/ProjectFolder.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>

class FreeSpaceBar;
class MainWindow;
class MP3DataSource;
class MediaTree;
class MoviePreview;
class PreviewList;
class Preferences;
class PreferencesWindow;

class SettingChanges;
class SettingsModel;

// The main window's controller: start-up, choosing, creating and opening a
// project folder, leaving it, and quitting. There is no way to work without
// a project, so the select-project panel comes back until one is open or the
// user quits. Every panel is window-modal; its end arrives in a did-end slot.
class MyController : public QObject
{
    Q_OBJECT

public:
    MyController(MainWindow *window, SettingsModel *settings, Preferences *preferences, MediaTree *mediaTree,
        QObject *parent = nullptr);
    ~MyController() override;

    void awakeFromNib();
    // Shows the window, then opens `projectFolder` when it is a project
    // folder, else the select-project panel.
    // `media`: movies and folders to add to the project once one is open,
    // as if dropped at the top level of its tree. `namesNotUtf8`: what was
    // given but cannot be used, to be told.
    void applicationDidFinishLaunching(
        const QString &projectFolder = QString(), const QStringList &media = {}, const QStringList &namesNotUtf8 = {});

    void setProjectFolder();
    void menuNew();
    void menuOpen();
    // File ▸ Open Recent, filled each time it is shown, and its command.
    void fillRecentMenu();
    void openRecent(const QString &folder);
    // Quit, closing the window, or a signal to end: saves the project and
    // quits, after asking first while a disc is being written.
    void menuQuit();
    // Tells whether a disc is being written, for Quit to ask first.
    void setWritingWatch(std::function<bool()> isWriting) { mIsWriting = std::move(isWriting); }
    // The writing of a disc has ended: a quit that waited for it goes on.
    void writingEnded();
    QMessageBox *quitDuringBurnAlert() const { return mQuitDuringBurnAlert; }

    // The panels while they are up (for whoever drives the window).
    SelectProjectPanel *selectProjectPanel() const { return mSelectProjectPanel; }
    QFileDialog *savePanel() const { return mSavePanel; }
    QFileDialog *openPanel() const { return mOpenPanel; }
    PreferencesWindow *preferencesWindow() const { return mPreferencesWindow; }
    SettingChanges *settingChanges() const { return mSettingChanges; }
    bool holdsLock() const { return mProjectFolder.holdsLock(); }
    MoviePreview *preview() const { return mPreview; }
    PreviewList *songs() const { return mSongs; }
    MP3DataSource *dataSource() const { return mDataSource; }

    // Ejects the disc that the preview list's selected movie comes from, on
    // a worker thread; ejectFinished() follows when there was one to eject.
    void ejectCD();
    QMessageBox *ejectFailedSheet() const { return mEjectFailedSheet; }
    // The README in Kestrin's own window, once Help has shown it there.
    HelpWindow *helpWindow() const { return mHelpWindow; }
    void removeSongs();
    void setMIgnoreInsert(bool ignore) { mIgnoreInsert = ignore; }
    bool ignoreInsert() const { return mIgnoreInsert; }
    void emailSupport();
    void webFAQ();
    void webDownloads();

signals:
    // Quit was chosen: the application should end now.
    void quitRequested();
    // The user chose to stop the burn and quit; writingEnded() should follow.
    void stopWritingRequested();
    // A project was opened or created; `first` for the first one of this run.
    void projectOpened(const QString &folder, bool created, bool first);
    // eject has ended; a failure is shown on its sheet.
    void ejectFinished();

private slots:
    void selectPanelDidEnd(int returnCode);
    void savePanelDidEnd(int returnCode);
    void replaceAlertDidEnd(int returnCode);
    void openPanelDidEnd(int returnCode);

private:
    void leaveCurrentProject();
    void showSelectPanelAgain();
    void createProject(const QString &path);
    void openProject(const QString &folder);
    void showNamesNotUtf8(const QStringList &texts);
    void showInUseAlert(const QString &folder);
    void showSettingsRefusal();
    void ejectDisc(const QString &mountPoint);
    void ejectDidEnd(const QString &mountPoint, const QString &failure);
    void askQuitDuringBurn();
    void quitDuringBurnDidEnd(int returnCode);
    void quitNow();
    void saveProject();
    void connectPreview();
    void connectMediaTree();
    void connectBarMaximum(FreeSpaceBar *bar);
    void startPreviewOfProject(bool created);
    void closeMoviesGoneFromTheTree();
    void addMediaGivenAtStart();
    void openDocumentation(const QString &section);
    void keepOpenGroups();
    static QString projectsFolder();
    static void rememberProjectsFolder(const QString &project);
    QString currentProject() const;
    void setCurrentProject(const QString &folder);

    MainWindow *mWindow;
    SettingsModel *mSettings;
    Preferences *mPreferences;
    MediaTree *mMediaTree;
    ProjectFolder mProjectFolder;
    bool mFirstTime = true;
    QStringList mMediaGivenAtStart;
    QString mPendingNewPath;
    QPointer<SelectProjectPanel> mSelectProjectPanel;
    QPointer<QFileDialog> mSavePanel;
    QPointer<QFileDialog> mOpenPanel;
    PreferencesWindow *mPreferencesWindow = nullptr;
    SettingChanges *mSettingChanges = nullptr;
    MoviePreview *mPreview;
    PreviewList *mSongs;
    MP3DataSource *mDataSource;
    bool mIgnoreInsert = false;
    std::function<bool()> mIsWriting;
    QPointer<QMessageBox> mQuitDuringBurnAlert;
    QPointer<QMessageBox> mEjectFailedSheet;
    QPointer<HelpWindow> mHelpWindow;
    bool mQuitAfterWriting = false;
};
