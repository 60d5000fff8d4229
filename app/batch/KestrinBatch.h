#pragma once

#include "app/batch/BatchProgress.h"
#include "authoring/KestrinMenu.h"
#include "media/DroppedPaths.h"
#include "media/MediaTree.h"
#include "settings/Preferences.h"
#include "settings/ProjectFolder.h"
#include "settings/SettingsModel.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class BurnJob;
class ConversionDecision;
class ConversionJob;
class ImageJob;
class DRBurn;
class Job;
struct JobResult;
class TreeNode;
class VerifySession;

// kestrin-batch's work: opens a project folder as the window does (tree,
// settings, menus, defaults where files are missing) or makes a new one from
// movies and folders as New and a drop do, then converts, builds
// the image, burns it and verifies the disc with the same jobs as the
// window's commands, telling how it goes through BatchProgress.
class KestrinBatch : public QObject
{
    Q_OBJECT

public:
    enum ExitCode { Succeeded = 0, StepFailed = 1, UsageError = 2, Stopped = 130 };

    // A new project's settings chosen on the command line; those left out
    // come from the preferences, as for a project made with New.
    struct NewProjectChoices
    {
        std::optional<bool> formatVCD;
        std::optional<bool> formatPAL;
        std::optional<QString> title;
        std::optional<QString> author;
        std::optional<QString> encoder; // "mpeg2enc" or "ffmpeg"
        bool subtitles = false; // the project's Subtitles setting on
        int chapterMinutes = 0; // chapters every so many minutes; 0: none
        bool movieChapters = false; // chapters where the movie marks its own
        bool discSet = false; // the project's DiscSet setting on
    };

    explicit KestrinBatch(BatchProgress::Style style = BatchProgress::Style::Lines, QObject *parent = nullptr);

    // UsageError when the folder is no project folder, StepFailed when
    // another Kestrin has it open (then nothing in it is touched), each with
    // a message printed; Succeeded when it is open, and locked for this run.
    ExitCode openProject(const QString &folder);
    // Makes `folder` a new project as New does, then adds the movies and
    // folders as a drop at the top level of its tree would, each folder
    // searched into a group, and saves the tree. False, with a message
    // printed and nothing made, when `folder` exists and is not an empty
    // folder, or a path is neither a folder nor a movie.
    bool newProject(const QString &folder, const NewProjectChoices &choices, const QStringList &paths);
    bool convert();
    bool buildImage();
    // Burns the image with the recorder named as BurnTarget takes it.
    bool burn(const QString &recorder);
    // Reads back the disc the last burn wrote and compares it with the
    // project's image; a test burn, which writes nothing, is not verified.
    bool verifyBurn();
    // Compares the disc in a recorder, or an image file ("image:FILE"),
    // with the project's image.
    bool verify(const QString &source);

    // Writes to `out`, as a PNG file, the still the disc shows of `movie`
    // at `seconds` with the project's settings, at the disc's frame size.
    bool picture(const QString &movie, double seconds, const QString &out);

    // Stop: the running step ends cleanly and no further step starts.
    void stop();
    bool stopRequested() const { return mStopRequested; }
    // Whether a disc is being written: a request to end waits for that.
    bool isBurning() const { return mBurning; }

    // News, and problems, on standard error.
    void say(const QString &line) { mProgress.say(line); }
    void warn(const QString &line) { mProgress.warn(line); }

private:
    bool refusesNewProjectAt(const QString &folder);
    bool refusesPaths(const QStringList &paths);
    void chooseNewProjectSettings(const NewProjectChoices &choices);
    void sayChapters();
    void sayDiscSet();
    void addPaths(const QStringList &paths);
    static DroppedPaths::Insert insertion();
    void searchFolder(TreeNode *group);
    QString whyUnreadable(const QString &folder) const;
    void followConversion(ConversionJob &job, int movies);
    bool sayNothingToConvert(const ConversionDecision &decision);
    void followImage(ImageJob &job);
    void followStep(Job &job, const QString &step);
    bool runVerification(VerifySession &session);
    // The end of a burn or a verification, told: `success`, or why not.
    bool sayEnd(const QString &step, const JobResult &result, const QString &success);

    BatchProgress mProgress;
    SettingsModel mSettings;
    ProjectFolder mProjectFolder;
    Preferences mPreferences;
    MediaTree mTree;
    KestrinMenu mMenus;
    std::function<void()> mStopCurrentStep;
    bool mStopRequested = false;
    bool mBurning = false;
    std::shared_ptr<DRBurn> mLastBurn; // the burn that wrote the disc, for its verification
};
