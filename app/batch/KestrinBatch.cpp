#include "app/batch/KestrinBatch.h"

#include "authoring/ImageJob.h"
#include "burning/BurnEngine.h"
#include "burning/BurnJob.h"
#include "burning/BurnTarget.h"
#include "conversion/ConversionJob.h"
#include "conversion/ConversionSettings.h"
#include "conversion/MovieSelection.h"
#include "media/SimpleTreeNode.h"
#include "platform/DRBurn.h"
#include "settings/ProjectFolder.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

#include <cstdio>

KestrinBatch::KestrinBatch(QObject *parent)
    : QObject(parent)
    , mPreferences(&mSettings)
    , mTree(&mSettings)
{ }

void KestrinBatch::print(const QString &line) const
{
    std::fprintf(stderr, "kestrin-batch: %s\n", qPrintable(line));
    std::fflush(stderr);
}

void KestrinBatch::stop()
{
    mStopRequested = true;
    if (mStopCurrentStep)
        mStopCurrentStep();
}

KestrinBatch::ExitCode KestrinBatch::openProject(const QString &folder)
{
    const QString path = QFileInfo(folder).absoluteFilePath();
    if (!ProjectFolder::isProjectFolder(path)) {
        print(tr("%1 is no Kestrin project folder: it holds no %2.")
                  .arg(path, QString::fromLatin1(ProjectFolder::kTreeFileName)));
        return UsageError;
    }
    if (mProjectFolder.takeLock(path) == ProjectFolder::Lock::InUse) {
        print(ProjectFolder::inUseMessage(path));
        return StepFailed;
    }
    mSettings.setProjectFolder(path);
    if (!mTree.loadFromFile(QDir(path).filePath(QString::fromLatin1(ProjectFolder::kTreeFileName))))
        print(tr("warning: the media tree could not be read whole; going on with what could be read."));
    mPreferences.projectSettingsLoad(path);
    mMenus.setupMenus(path);
    print(tr("project %1: %2, movies in the tree: %3")
              .arg(path, mSettings.formatVCD() ? tr("Video CD") : tr("Super Video CD"))
              .arg(ImageJob::mediaList(mTree).size()));
    if (mSettings.menuTab() != 0)
        print(tr("menus on the disc: %1").arg(mMenus.count()));
    return Succeeded;
}

bool KestrinBatch::newProject(const QString &folder, const NewProjectChoices &choices, const QStringList &paths)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList absolutePaths;
    for (const QString &movie : paths)
        absolutePaths << QDir::cleanPath(QFileInfo(movie).absoluteFilePath());
    if (refusesNewProjectAt(path) || refusesPaths(absolutePaths))
        return false;
    mPreferences.prefsLoad();
    chooseNewProjectSettings(choices);
    mSettings.setProjectFolder(path);
    if (!mProjectFolder.createProject(path, mPreferences, mTree)) {
        print(tr("%1 could not be made.").arg(path));
        return false;
    }
    addPaths(absolutePaths);
    mMenus.setupMenus(path);
    print(tr("new project %1: %2 %3, movies in the tree: %4")
              .arg(path, mSettings.formatVCD() ? tr("Video CD") : tr("Super Video CD"),
                  mSettings.formatPAL() ? tr("PAL") : tr("NTSC"))
              .arg(ImageJob::mediaList(mTree).size()));
    return true;
}

// Unlike the window, which asks first, a command never deletes what is there.
bool KestrinBatch::refusesNewProjectAt(const QString &folder) const
{
    const QFileInfo existing(folder);
    if (!existing.exists() && !existing.isSymLink())
        return false;
    if (existing.isDir() && !existing.isSymLink()
        && QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return false;
    print(tr("%1 already exists; a new project needs a new or empty folder.").arg(folder));
    return true;
}

bool KestrinBatch::refusesPaths(const QStringList &paths) const
{
    for (const QString &path : paths) {
        const QFileInfo file(path);
        if (!file.exists()) {
            print(tr("%1 does not exist.").arg(path));
            return true;
        }
        if (!file.isDir() && !FolderSearch::isMovieName(path)) {
            print(tr("%1 is neither a folder nor a movie (.mov, .avi, .mp4, .mpg, .mpeg).").arg(path));
            return true;
        }
    }
    return false;
}

// The choices stand in for the preferences for this one project; the
// preferences themselves stay as they are.
void KestrinBatch::chooseNewProjectSettings(const NewProjectChoices &choices)
{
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
}

// At the end of the top level, as the add command puts them.
void KestrinBatch::addPaths(const QStringList &paths)
{
    TreeNode *top = mTree.treeData();
    const DroppedPaths::Added added = DroppedPaths::add(paths, top, top->numberOfChildren(), insertion());
    for (TreeNode *group : added.folderGroups)
        searchFolder(group);
    mTree.updateSizeInUI();
    mTree.saveToFile(QDir(mSettings.projectFolder()).filePath(QString::fromLatin1(ProjectFolder::kTreeFileName)));
}

DroppedPaths::Insert KestrinBatch::insertion()
{
    return [](std::unique_ptr<TreeNode> node, TreeNode *parent, int index) {
        return parent->insertChild(std::move(node), index);
    };
}

void KestrinBatch::searchFolder(TreeNode *group)
{
    const QString folder = SimpleTreeNode::nameOf(group);
    print(tr("searching %1 for movies").arg(folder));
    auto cancel = std::make_shared<std::atomic_bool>(mStopRequested);
    FolderSearch search(folder, cancel);
    QHash<int, TreeNode *> groups { { 0, group } };
    QEventLoop searching;
    connect(&search, &FolderSearch::found, &searching,
        [&groups](const FolderSearch::Batch &batch) { DroppedPaths::placeFound(batch, groups, insertion()); });
    connect(&search, &FolderSearch::finished, &searching, &QEventLoop::quit);
    mStopCurrentStep = [cancel] { cancel->store(true); };
    search.start();
    searching.exec();
    search.wait();
    mStopCurrentStep = nullptr;
}

void KestrinBatch::followConversion(ConversionJob &job) const
{
    const auto movie = [this](const QString &part) {
        return [this, part](const QString &name) {
            if (!name.isEmpty())
                print(tr("convert: %1 of %2").arg(part, name));
        };
    };
    const auto percent = [this](const QString &part) {
        return [this, part](int value) { print(tr("convert: %1 %2%").arg(part).arg(value)); };
    };
    connect(&job, &ConversionJob::audioMovieChanged, this, movie(tr("sound")));
    connect(&job, &ConversionJob::videoMovieChanged, this, movie(tr("picture")));
    connect(&job, &ConversionJob::combineMovieChanged, this, movie(tr("multiplexing")));
    connect(&job, &ConversionJob::extractAudioProgressChanged, this, percent(tr("sound export")));
    connect(&job, &ConversionJob::convertAudioProgressChanged, this, percent(tr("sound encoding")));
    connect(&job, &ConversionJob::convertVideoProgressChanged, this, percent(tr("picture encoding")));
}

bool KestrinBatch::convert()
{
    const QString folder = mSettings.projectFolder();
    const MovieSelection::Result selection
        = MovieSelection::select(ImageJob::mediaList(mTree), folder, mSettings.formatVCD());
    if (!selection.clashes.isEmpty()) {
        print(tr("convert failed: %1 Move that movie out of the project folder, or rename it; nothing was converted.")
                  .arg(MovieSelection::clashText(selection.clashes)));
        return false;
    }
    for (const MovieSelection::SharedBase &shared : selection.sharedBases)
        print(tr("warning: %1 and %2 share one converted file; only the first is converted.")
                  .arg(shared.kept, shared.other));
    if (selection.workList.isEmpty()) {
        print(tr("convert: every movie is converted already"));
        return true;
    }
    ConversionJob job(folder, ConversionSettings::fromModel(mSettings));
    followConversion(job);
    mStopCurrentStep = [&job] { job.stop(); };
    const ConversionReport report = job.run(selection.workList);
    mStopCurrentStep = nullptr;
    if (report.succeeded()) {
        print(tr("convert: done, %n movie(s) converted", nullptr, int(report.converted.size())));
        return true;
    }
    if (report.stopped)
        print(tr("convert: stopped; the movies converted before stay converted."));
    else
        print(tr("convert failed: %1").arg(report.failureText()));
    return false;
}

void KestrinBatch::followImage(ImageJob &job) const
{
    connect(&job, &ImageJob::stepChanged, this, [this](const QString &step) { print(tr("image: %1").arg(step)); });
    connect(&job, &ImageJob::scanProgressChanged, this,
        [this](int percent) { print(tr("image: scanning %1%").arg(percent)); });
    connect(&job, &ImageJob::writeProgressChanged, this,
        [this](int percent) { print(tr("image: writing %1%").arg(percent)); });
}

bool KestrinBatch::buildImage()
{
    const QString folder = mSettings.projectFolder();
    const QStringList mediaList = ImageJob::mediaList(mTree);
    switch (ImageJob::readiness(folder, mediaList)) {
    case ImageJob::Readiness::NotConverted:
        print(tr("image failed: the movies must be converted first (%1 MPEG files for %2 movies).")
                  .arg(ImageJob::countMPEGFiles(folder))
                  .arg(mediaList.size()));
        return false;
    case ImageJob::Readiness::NoMovies:
        print(tr("image failed: there are no movies in the media tree."));
        return false;
    case ImageJob::Readiness::Ready:
        break;
    }
    ImageJob job(mTree, mSettings, &mMenus);
    followImage(job);
    mStopCurrentStep = [&job] { job.stop(); };
    const ImageReport report = job.run(mediaList);
    mStopCurrentStep = nullptr;
    if (report.succeeded()) {
        print(tr("image: done, %1").arg(QDir(folder).filePath(QString::fromLatin1(ImageJob::kTocFileName))));
        return true;
    }
    if (report.stopped())
        print(tr("image: stopped; the disc image is out of date."));
    else
        print(tr("image failed: %1").arg(report.failureText()));
    return false;
}

void KestrinBatch::followBurn(BurnJob &job) const
{
    connect(&job, &BurnJob::progressChanged, this, [this](const BurnProgress &progress) {
        if (progress.indeterminate)
            print(tr("burn: %1").arg(progress.step));
        else
            print(tr("burn: %1 %2%").arg(progress.step).arg(progress.percent));
    });
}

bool KestrinBatch::burn(const QString &recorder)
{
    QString error;
    const std::shared_ptr<DRBurn> target = BurnTarget::burnFor(recorder, &error);
    if (!target) {
        print(tr("burn failed: %1").arg(error));
        return false;
    }
    const QString folder = mSettings.projectFolder();
    const QString refusal = BurnJob::whyNotBurnable(folder);
    if (!refusal.isEmpty()) {
        print(tr("burn failed: %1").arg(refusal));
        return false;
    }
    // The preferences choose the engine, as in the window.
    mPreferences.prefsLoad();
    BurnJob job(folder, target, mPreferences.prefsIntForKey(QStringLiteral("prefsCdrdaoStored")) != 0);
    print(tr("burn: %1 with %2").arg(job.recorderName(), BurnEngineChoice::name(job.engine())));
    followBurn(job);
    mStopCurrentStep = [&job] { job.stop(); };
    mBurning = true;
    const DiscJobResult result = job.run();
    mBurning = false;
    mStopCurrentStep = nullptr;
    if (result.succeeded()) {
        print(tr("burn: done, %1").arg(result.message));
        return true;
    }
    if (result.outcome == DiscJobResult::Outcome::Stopped)
        print(tr("burn: stopped: %1").arg(result.message));
    else
        print(tr("burn failed: %1").arg(result.message));
    return false;
}
