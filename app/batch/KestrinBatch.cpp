/*
 * Carries out kestrin-batch's commands on one project without the window: opening or creating it,
 * adding movies, converting, building the disc image, burning, verifying and taking a still
 * picture. Each step reports through mProgress and returns whether it succeeded (openProject an
 * exit code). A step that runs a job sets mStopCurrentStep for as long as it runs, so stop() can
 * reach that job; mStopRequested stays set, so a folder search begun afterwards starts stopped.
 * openProject or newProject must come first, since the other steps take the project folder from
 * mSettings and the movies from mTree.
 */
#include "app/batch/KestrinBatch.h"

#include "authoring/ConversionDecision.h"
#include "authoring/DiscDescription.h"
#include "authoring/DiscLimits.h"
#include "authoring/ImageJob.h"
#include "burning/BurnEngine.h"
#include "burning/BurnJob.h"
#include "burning/BurnTarget.h"
#include "burning/DiscVerification.h"
#include "conversion/ConversionJob.h"
#include "conversion/ConversionSettings.h"
#include "media/MovieExtensions.h"
#include "media/SimpleTreeNode.h"
#include "media/TreeFile.h"
#include "movtoy4m/ChapterPlan.h"
#include "movtoy4m/DiscPicture.h"
#include "movtoy4m/VideoSettings.h"
#include "platform/PathNames.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/VerifySession.h"
#include "settings/ProjectFolder.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

KestrinBatch::KestrinBatch(BatchProgress::Style style, QObject *parent)
    : QObject(parent)
    , mProgress(style)
    , mPreferences(&mSettings)
{ }

// Between steps there is nothing to stop, and only the flag is kept for steps yet to come.
void KestrinBatch::stop()
{
    mStopRequested = true;
    if (mStopCurrentStep)
        mStopCurrentStep();
}

KestrinBatch::ExitCode KestrinBatch::openProject(const QString &folder)
{
    // A relative name is taken from the current directory.
    const QString path = QFileInfo(folder).absoluteFilePath();
    // Each refusal leaves everything as it was: a folder without the tree file, then an unreadable
    // tree or settings file, then a lock held by someone else.
    if (!ProjectFolder::isProjectFolder(path)) {
        warn(tr("%1 is no Kestrin project folder: it holds no %2.")
                 .arg(path, QString::fromLatin1(ProjectFolder::kTreeFileName)));
        return UsageError;
    }
    const QString unreadable = whyUnreadable(path);
    if (!unreadable.isEmpty()) {
        warn(unreadable);
        return UsageError;
    }
    // A project in use is refused like an unreadable one: nothing was done.
    if (mProjectFolder.takeLock(path) == ProjectFolder::Lock::InUse) {
        warn(ProjectFolder::inUseMessage(path));
        return UsageError;
    }
    // From here the project is open: the settings point at the folder, and the tree, the project
    // settings and the menus are loaded from it.
    mSettings.setProjectFolder(path);
    mTree.loadFromFile(QDir(path).filePath(QString::fromLatin1(ProjectFolder::kTreeFileName)));
    mPreferences.projectSettingsLoad(path);
    mMenus.setupMenus(path);
    // Counts the movies as the image step would list them from the tree.
    say(tr("project %1: %2, movies in the tree: %3")
            .arg(path, mSettings.formatVCD() ? tr("Video CD") : tr("Super Video CD"))
            .arg(ImageJob::mediaList(mTree).size()));
    say(tr("encoder: %1").arg(mSettings.encoder()));
    // Any nonzero Subtitles value counts as on.
    if (mSettings.intValue(SettingKeys::Subtitles) != 0)
        say(tr("subtitles: burned into the picture when a movie has some"));
    sayChapters();
    sayDiscSet();
    if (mSettings.menuTab() != 0)
        say(tr("menus on the disc: %1").arg(mMenus.count()));
    return Succeeded;
}

// A disc made from part of a tree, or from settings that could not be read
// or hold a value that cannot be used, would not be the project's disc: the
// command refuses, touching nothing.
QString KestrinBatch::whyUnreadable(const QString &folder) const
{
    const QString treePath = QDir(folder).filePath(QString::fromLatin1(ProjectFolder::kTreeFileName));
    // A tree read with any problem is refused, its problems joined with semicolons.
    const TreeFile::ReadResult tree = TreeFile::read(treePath);
    if (!tree.complete())
        return tr("%1 cannot be read: %2").arg(treePath, tree.problems.join(QStringLiteral("; ")));
    const QString settingsPath = QDir(folder).filePath(QString::fromLatin1(Preferences::kSettingsFileName));
    // A project with no settings file is readable; only a file that is there is checked.
    if (!QFileInfo::exists(settingsPath))
        return {};
    // Empty when the file can be used, which the callers take as no reason to refuse.
    return SettingsFile::read(settingsPath).refusal(settingsPath);
}

bool KestrinBatch::newProject(const QString &folder, const NewProjectChoices &choices, const QStringList &paths)
{
    // The folder and every movie are made absolute and clean, so the checks and the tree hold full
    // paths wherever the command was run from.
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList absolutePaths;
    for (const QString &movie : paths)
        absolutePaths << QDir::cleanPath(QFileInfo(movie).absoluteFilePath());
    // Both refusals come before anything is read or written.
    if (refusesNewProjectAt(path) || refusesPaths(absolutePaths))
        return false;
    // The stored preferences are loaded first, so choices left unset keep the preference's value.
    mPreferences.prefsLoad();
    chooseNewProjectSettings(choices);
    mSettings.setProjectFolder(path);
    const bool made = mProjectFolder.createProject(path, mPreferences);
    mTree.flushTree(path);
    if (!made) {
        warn(tr("%1 could not be made.").arg(path));
        return false;
    }
    // Project settings are written only when one of these four was asked for, and then all four
    // together: asking only for subtitles also stores chapter minutes 0 and no disc set.
    if (choices.subtitles || choices.chapterMinutes > 0 || choices.movieChapters || choices.discSet) {
        mSettings.setValue(SettingKeys::Subtitles, qlonglong(choices.subtitles ? 1 : 0));
        mSettings.setValue(SettingKeys::ChapterMinutes, qlonglong(choices.chapterMinutes));
        mSettings.setValue(SettingKeys::MovieChapters, qlonglong(choices.movieChapters ? 1 : 0));
        mSettings.setValue(SettingKeys::DiscSet, qlonglong(choices.discSet ? 1 : 0));
        mPreferences.projectSettingsSave(path);
    }
    // Movies are added once the project exists, so the tree file is saved inside it.
    addPaths(absolutePaths);
    // The menus are set up after the movies are in the tree.
    mMenus.setupMenus(path);
    say(tr("new project %1: %2 %3, movies in the tree: %4")
            .arg(path, mSettings.formatVCD() ? tr("Video CD") : tr("Super Video CD"),
                mSettings.formatPAL() ? tr("PAL") : tr("NTSC"))
            .arg(ImageJob::mediaList(mTree).size()));
    sayChapters();
    sayDiscSet();
    return true;
}

void KestrinBatch::sayChapters()
{
    // The plan is built once and said only when it has chapters.
    if (const ChapterPlan chapters = ChapterPlan::fromModel(mSettings); !chapters.isNone())
        say(tr("chapters: %1").arg(chapters.description()));
}

void KestrinBatch::sayDiscSet()
{
    if (mSettings.discSet())
        say(tr("disc set: movies longer than one CD go on several"));
}

// Unlike the window, which asks first, a command never deletes what is there.
bool KestrinBatch::refusesNewProjectAt(const QString &folder)
{
    // A dangling symbolic link counts as there: exists() is false for it, but isSymLink() is not,
    // so it is refused below.
    const QFileInfo existing(folder);
    if (!existing.exists() && !existing.isSymLink())
        return false;
    // Only a real, empty folder is taken; hidden and system entries count, so a folder holding
    // just a dotfile is refused, as is a link to an empty folder.
    if (existing.isDir() && !existing.isSymLink()
        && QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return false;
    warn(tr("%1 already exists; a new project needs a new or empty folder.").arg(folder));
    return true;
}

bool KestrinBatch::refusesPaths(const QStringList &paths)
{
    // The first bad path ends the check, so one problem is told per run.
    for (const QString &path : paths) {
        const QFileInfo file(path);
        if (!file.exists()) {
            warn(tr("%1 does not exist.").arg(path));
            return true;
        }
        // A folder passes whatever it holds; a file needs a movie extension.
        if (!file.isDir() && !MovieExtensions::isMovieName(path)) {
            warn(tr("%1 is neither a folder nor a movie (%2).")
                     .arg(path, MovieExtensions::list().join(QLatin1String(", "))));
            return true;
        }
    }
    return false;
}

// The choices stand in for the preferences for this one project; the
// preferences themselves stay as they are.
void KestrinBatch::chooseNewProjectSettings(const NewProjectChoices &choices)
{
    // Each pair is set together, so one of VCD and SVCD, and one of PAL and NTSC, is 1; an unset
    // choice leaves both as loaded.
    if (choices.formatVCD) {
        mPreferences.prefsVCDStored = *choices.formatVCD ? 1 : 0;
        mPreferences.prefsSVCDStored = *choices.formatVCD ? 0 : 1;
    }
    if (choices.formatPAL) {
        mPreferences.prefsPALFormatStored = *choices.formatPAL ? 1 : 0;
        mPreferences.prefsNTSCFormatStored = *choices.formatPAL ? 0 : 1;
    }
    if (choices.title)
        mPreferences.prefsVCDTitleStored = *choices.title;
    if (choices.author)
        mPreferences.prefsVCDAuthorStored = *choices.author;
    if (choices.encoder)
        mPreferences.prefsEncoderStored = *choices.encoder;
}

// At the end of the top level, as the add command puts them.
void KestrinBatch::addPaths(const QStringList &paths)
{
    // The index numberOfChildren puts the paths after the last top-level entry.
    TreeNode *top = mTree.treeData();
    const DroppedPaths::Added added = DroppedPaths::add(paths, top, top->numberOfChildren(), insertion());
    // Each folder given becomes a group, filled by searching the folder for movies.
    for (TreeNode *group : added.folderGroups)
        searchFolder(group);
    mTree.updateSizeInUI();
    // The tree file is saved once the additions are in.
    mTree.saveToFile(QDir(mSettings.projectFolder()).filePath(QString::fromLatin1(ProjectFolder::kTreeFileName)));
}

DroppedPaths::Insert KestrinBatch::insertion()
{
    // Puts each node straight into the tree at the given place, returning what insertChild
    // returns.
    return [](std::unique_ptr<TreeNode> node, TreeNode *parent, int index) {
        return parent->insertChild(std::move(node), index);
    };
}

void KestrinBatch::searchFolder(TreeNode *group)
{
    const QString folder = SimpleTreeNode::nameOf(group);
    say(tr("searching %1 for movies").arg(folder));
    // The flag starts set when a stop was asked already, and stop() during the search sets it
    // through mStopCurrentStep.
    auto cancel = std::make_shared<std::atomic_bool>(mStopRequested);
    FolderSearch search(folder, cancel);
    // Found batches name their group by number; 0 is the searched folder's own group.
    QHash<int, TreeNode *> groups { { 0, group } };
    connect(&search, &FolderSearch::found, this,
        [&groups](const FolderSearch::Batch &batch) { DroppedPaths::placeFound(batch, groups, insertion()); });
    connect(&search, &FolderSearch::nameNotUtf8, this, [this](const QByteArray &path) {
        warn(tr("warning: left out of the tree: %1").arg(PathNames::notUtf8Text(path)));
    });
    mStopCurrentStep = [cancel] { cancel->store(true); };
    search.run();
    mStopCurrentStep = nullptr;
}

// On a terminal the step's line tells how far the pictures are, the
// slowest part, over all movies. A step whose movie moved says which movie
// it is on; otherwise its percentage moved.
void KestrinBatch::followConversion(ConversionJob &job, int movies)
{
    // Shared with the lambdas below, which stay connected to the job: the number and name of the
    // movie whose pictures are being encoded.
    auto pictures = std::make_shared<std::pair<int, QString>>(0, QString()); // movie number, name
    const auto showPictures = [this, pictures, movies](int percent) {
        mProgress.status(tr("convert"), tr("movie %1 of %2, %3").arg(pictures->first).arg(movies).arg(pictures->second),
            int(ConversionJob::wholeFraction(pictures->first, percent, movies) * 100));
    };
    const auto showMovie = [this, pictures, showPictures](const JobProgress &progress) {
        // Only progress that names a sub-step, a movie, is told here.
        if (progress.subStep.isEmpty())
            return;
        if (progress.step == ConversionJob::SoundExport)
            mProgress.change(tr("convert: %1 of %2").arg(tr("sound"), progress.subStep));
        if (progress.step == ConversionJob::Multiplexing)
            mProgress.change(tr("convert: %1 of %2").arg(tr("multiplexing"), progress.subStep));
        if (progress.step == ConversionJob::PictureEncoding) {
            mProgress.change(tr("convert: %1 of %2").arg(tr("picture"), progress.subStep));
            *pictures = { progress.subStepNumber, progress.subStep };
            // A new movie's line starts at its 0 %.
            showPictures(0);
        }
    };
    const auto showPercent = [this, showPictures](const JobProgress &progress) {
        const int percent = progress.wholePercent();
        if (progress.step == ConversionJob::SoundExport)
            mProgress.change(tr("convert: %1 %2%").arg(tr("sound export")).arg(percent));
        if (progress.step == ConversionJob::SoundEncoding)
            mProgress.change(tr("convert: %1 %2%").arg(tr("sound encoding")).arg(percent));
        if (progress.step == ConversionJob::PictureEncoding) {
            mProgress.change(tr("convert: %1 %2%").arg(tr("picture encoding")).arg(percent));
            showPictures(percent);
        }
    };
    // Per step, the movie last seen: std::exchange stores the new number and returns the old one,
    // so a change of movie within a step goes to showMovie and every other report to showPercent.
    // operator[] starts an unseen step at 0, so a step's first report counts as a change unless
    // its movie is numbered 0.
    auto movieShown = std::make_shared<QHash<int, int>>(); // step, number of the movie last shown
    connect(&job, &Job::progressChanged, this, [movieShown, showMovie, showPercent](const JobProgress &progress) {
        if (std::exchange((*movieShown)[progress.step], progress.subStepNumber) != progress.subStepNumber)
            showMovie(progress);
        else
            showPercent(progress);
    });
    // The sound track and subtitles chosen for each movie are told as lasting lines.
    connect(&job, &ConversionJob::soundTrackChosen, this,
        [this](const QString &name, const QString &track) { say(tr("convert: sound of %1: %2").arg(name, track)); });
    connect(&job, &ConversionJob::subtitlesChosen, this, [this](const QString &name, const QString &subtitles) {
        say(tr("convert: subtitles of %1: %2").arg(name, subtitles));
    });
}

// The same decision as the window's; what the window would ask about is
// printed as a warning.
bool KestrinBatch::convert()
{
    const QString folder = mSettings.projectFolder();
    const QStringList mediaList = ImageJob::mediaList(mTree);
    const VideoSettings settings = VideoSettings::fromModel(mSettings);
    const ConversionDecision decision = ConversionDecision::decide(
        mediaList, folder, settings.effectiveBitRate(), settings.chapters, mSettings.discSet());
    // Exceeding the disc limits fails outright; an overflow below only warns and goes on.
    if (decision.exceedsLimits()) {
        warn(tr("convert failed: %1").arg(decision.limitText()));
        return false;
    }
    if (decision.overflows())
        warn(tr("warning: %1").arg(decision.overflowText()));
    // Said only when the plan spreads the movies over a set of discs.
    if (decision.plan && decision.plan->isSet())
        say(tr("disc set: %1").arg(decision.plan->shareText()));
    // The clash is checked after the warnings above, so they are told as well.
    if (decision.outcome == ConversionDecision::Outcome::Clash) {
        warn(tr("convert failed: %1 Move that movie out of the project folder, or rename it; nothing was converted.")
                 .arg(decision.clashText()));
        return false;
    }
    const MovieSelection::Result &selection = decision.selection;
    for (const QString &movie : selection.missing)
        warn(tr("warning: %1 is missing; it is not converted.").arg(movie));
    for (const MovieSelection::SharedBase &shared : selection.sharedBases)
        warn(tr("warning: %1 and %2 share one converted file; only the first is converted.")
                 .arg(shared.kept, shared.other));
    // Nothing to do counts as success.
    if (sayNothingToConvert(decision))
        return true;
    ConversionReport report;
    // With an empty work list no job runs, but lost movies still reach the report below.
    if (!selection.workList.isEmpty()) {
        ConversionJob job(folder, ConversionDecision::conversionSettings(mSettings, mediaList));
        followConversion(job, int(selection.workList.size()));
        // Cleared as soon as run returns, since it refers to the local job.
        mStopCurrentStep = [&job] { job.stop(); };
        report = job.run(selection.workList);
        mStopCurrentStep = nullptr;
        // The terminal's status line goes before the lines telling the result.
        mProgress.endStep();
    }
    // The lost movies go into the report, which then names them.
    report.addMissing(selection.lost);
    if (report.succeeded()) {
        say(tr("convert: done, %1").arg(report.outcomeText()));
        return true;
    }
    // A stop keeps what was converted; any other failure gives the report's failure text.
    if (report.stopped())
        warn(tr("convert: %1; the movies converted before stay converted.").arg(report.outcomeText()));
    else
        warn(tr("convert failed: %1").arg(report.failureText()));
    return false;
}

// Movies missing with nothing converted of them are not among these: the
// conversion names them as its failures.
bool KestrinBatch::sayNothingToConvert(const ConversionDecision &decision)
{
    // Only the three outcomes with nothing to do end the command here; every other outcome returns
    // false and conversion goes on.
    switch (decision.outcome) {
    case ConversionDecision::Outcome::NoMovies:
        say(tr("convert: there are no movies in the media tree"));
        return true;
    case ConversionDecision::Outcome::OnlyMissing:
        say(tr("convert: %n movie(s) missing, the others are converted already", nullptr,
            int(decision.selection.missing.size())));
        return true;
    case ConversionDecision::Outcome::UpToDate:
        say(tr("convert: every movie is converted already"));
        return true;
    case ConversionDecision::Outcome::TooManyTracks:
    case ConversionDecision::Outcome::TooManyEntries:
    case ConversionDecision::Outcome::Clash:
    case ConversionDecision::Outcome::Convert:
    case ConversionDecision::Outcome::OnlyLost:
        break;
    }
    return false;
}

// On a terminal the scan is the first half of the step's line, the
// writing the second. A new step text is a new step; otherwise a bar moved.
void KestrinBatch::followImage(ImageJob &job)
{
    // The last progress text seen, shared with the connected lambda.
    auto step = std::make_shared<QString>();
    connect(&job, &Job::progressChanged, this, [this, step](const JobProgress &progress) {
        const int percent = progress.wholePercent();
        // A new text starts a line at 0 %; the same text during Scan or Write moves it by the
        // job's whole fraction, and any other step is not shown.
        if (std::exchange(*step, progress.text) != progress.text) {
            mProgress.change(tr("image: %1").arg(progress.text));
            mProgress.status(tr("image"), progress.text, 0);
        } else if (progress.step == ImageJob::Scan) {
            mProgress.change(tr("image: scanning %1%").arg(percent));
            mProgress.status(tr("image"), *step, int(ImageJob::wholeFraction(progress) * 100));
        } else if (progress.step == ImageJob::Write) {
            mProgress.change(tr("image: writing %1%").arg(percent));
            mProgress.status(tr("image"), *step, int(ImageJob::wholeFraction(progress) * 100));
        }
    });
}

bool KestrinBatch::buildImage()
{
    const QString folder = mSettings.projectFolder();
    const QStringList mediaList = ImageJob::mediaList(mTree);
    // Every readiness but Ready fails before the job is made.
    switch (ImageJob::readiness(folder, mediaList)) {
    case ImageJob::Readiness::NotConverted: {
        const QStringList files = DiscDescription::discFiles(mediaList, folder);
        // Counts how many of the disc's converted files are there, e.g. 3 of 5.
        warn(tr("image failed: the movies must be converted first (%1 of the %2 converted movies are there).")
                 .arg(ImageJob::countConverted(files))
                 .arg(files.size()));
        return false;
    }
    case ImageJob::Readiness::TooManyMovies:
        warn(tr("image failed: %1").arg(DiscLimits::tooManyTracksText(DiscLimits::trackCount(mediaList, folder))));
        return false;
    case ImageJob::Readiness::NoMovies:
        warn(tr("image failed: there are no movies in the media tree."));
        return false;
    case ImageJob::Readiness::Ready:
        break;
    }
    // The job works from the tree, settings and menus that opening or creating the project set up.
    ImageJob job(mTree, mSettings, &mMenus);
    followImage(job);
    mStopCurrentStep = [&job] { job.stop(); };
    const ImageReport report = job.run(mediaList);
    mStopCurrentStep = nullptr;
    mProgress.endStep();
    if (report.succeeded()) {
        say(tr("image: done, %1: %2")
                .arg(report.outcomeText(), QDir(folder).filePath(QString::fromLatin1(ImageJob::kTocFileName))));
        return true;
    }
    if (report.stopped())
        warn(tr("image: stopped; the disc image is out of date."));
    else
        warn(tr("image failed: %1").arg(report.failureText()));
    return false;
}

// A step that cannot say how far it is shows its text alone.
void KestrinBatch::followStep(Job &job, const QString &step)
{
    // percent is kept per connection, so indeterminate progress shows the last known percentage, 0
    // before any.
    connect(&job, &Job::progressChanged, this, [this, step, percent = 0](const JobProgress &progress) mutable {
        if (progress.indeterminate) {
            mProgress.change(tr("%1: %2").arg(step, progress.text));
        } else {
            percent = progress.wholePercent();
            mProgress.change(tr("%1: %2 %3%").arg(step, progress.text).arg(percent));
        }
        mProgress.status(step, progress.text, percent);
    });
}

bool KestrinBatch::burn(const QString &recorder)
{
    QString error;
    // The recorder is checked before the project, so a bad recorder name is the first failure
    // told.
    const std::shared_ptr<DRBurn> target = BurnTarget::burnFor(recorder, &error);
    if (!target) {
        warn(tr("burn failed: %1").arg(error));
        return false;
    }
    const QString folder = mSettings.projectFolder();
    const QString refusal = BurnJob::whyNotBurnable(folder);
    if (!refusal.isEmpty()) {
        warn(tr("burn failed: %1").arg(refusal));
        return false;
    }
    // The preferences choose the engine, as in the window.
    mPreferences.prefsLoad();
    // Any nonzero stored value turns the flag on.
    BurnJob job(folder, target, mPreferences.prefsIntForKey(SettingKeys::prefsCdrdaoStored) != 0);
    say(tr("burn: %1 with %2").arg(job.recorderName(), BurnEngineChoice::name(job.engine())));
    followStep(job, tr("burn"));
    mStopCurrentStep = [&job] { job.stop(); };
    // True only while the job runs.
    mBurning = true;
    const JobResult result = job.run();
    mBurning = false;
    mStopCurrentStep = nullptr;
    mProgress.endStep();
    if (!sayEnd(tr("burn"), result, tr("burn: done, %1").arg(result.reason)))
        return false;
    // Only a successful burn is kept for verifyBurn; a failed one leaves any earlier target.
    mLastBurn = target;
    return true;
}

bool KestrinBatch::sayEnd(const QString &step, const JobResult &result, const QString &success)
{
    if (result.succeeded()) {
        say(success);
        return true;
    }
    if (result.stopped())
        warn(tr("%1: stopped: %2").arg(step, result.reason));
    else
        warn(tr("%1 failed: %2").arg(step, result.reason));
    return false;
}

bool KestrinBatch::verifyBurn()
{
    // Without a successful burn in this run nothing is told and false is returned.
    if (!mLastBurn)
        return false;
    if (mLastBurn->isTest()) {
        say(tr("verify: nothing to verify, a test burn writes nothing to the disc"));
        return true;
    }
    QString error;
    const std::unique_ptr<VerifySession> session
        = DiscVerification::sessionAfter(*mLastBurn, mSettings.projectFolder(), &error);
    if (!session) {
        warn(tr("verify failed: %1").arg(error));
        return false;
    }
    return runVerification(*session);
}

bool KestrinBatch::verify(const QString &source)
{
    QString error;
    const QString disc = DiscVerification::sourceNamed(source, &error);
    // The project's reference is looked for only once the source was found; the empty reference
    // has no layout, so the error from sourceNamed is told.
    const DiscVerification::Reference reference
        = disc.isEmpty() ? DiscVerification::Reference() : DiscVerification::forProject(mSettings.projectFolder());
    if (!reference.layout) {
        warn(tr("verify failed: %1").arg(disc.isEmpty() ? error : reference.refusal));
        return false;
    }
    // The disc is compared with the layout of the project's disc image.
    VerifySession session(disc, *reference.layout);
    return runVerification(session);
}

bool KestrinBatch::runVerification(VerifySession &session)
{
    say(tr("verify: %1 against the project's disc image").arg(session.source()));
    followStep(session, tr("verify"));
    mStopCurrentStep = [&session] { session.stop(); };
    const JobResult result = session.runWithEvents();
    mStopCurrentStep = nullptr;
    mProgress.endStep();
    // On success the reason is said as the verification's summary.
    return sayEnd(tr("verify"), result, tr("verify: %1").arg(result.reason));
}

bool KestrinBatch::picture(const QString &movie, double seconds, const QString &out)
{
    QString error;
    // The movie is made absolute like every other path; an empty image means failure, with error
    // saying why.
    const QImage still = DiscPicture::make(
        QFileInfo(movie).absoluteFilePath(), VideoSettings::fromModel(mSettings), seconds, &error);
    if (still.isNull()) {
        warn(error);
        return false;
    }
    // QSaveFile writes aside and replaces out only on commit, so a failed save leaves any earlier
    // file as it was.
    QSaveFile file(out);
    // The first step that fails stops the rest, and the file's error string is told.
    if (!file.open(QIODevice::WriteOnly) || !still.save(&file, "PNG") || !file.commit()) {
        warn(tr("%1 could not be written: %2").arg(out, file.errorString()));
        return false;
    }
    say(tr("picture of %1 at %2 s: %3 (%4 x %5)")
            .arg(QFileInfo(movie).fileName())
            .arg(seconds)
            .arg(out)
            .arg(still.width())
            .arg(still.height()));
    return true;
}
