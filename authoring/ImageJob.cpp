/*
 * Builds the project's Video CD image on a worker thread. start() runs on the owning thread: it
 * records the project folder, fills in the author and title defaults, marks the images out of
 * date, removes any old TOC, takes snapshots of the tree and menus, and then launches
 * HandleImageThread. The worker writes the disc description and runs vcdxbuild in the project
 * folder, once for a single disc or once for each disc of a set plan. It turns vcdxbuild's lines
 * into Scan and Write progress and queues finishOnOwnThread, which joins the worker and then
 * validates or removes the images. mUserDidCancelImaging is shared by both threads and checked
 * between stages, and mRunning blocks a second start() until the finish.
 */
#include "authoring/ImageJob.h"

#include "authoring/DiscCapacity.h"
#include "authoring/DiscDescription.h"
#include "authoring/DiscLimits.h"
#include "authoring/DiscMenus.h"
#include "authoring/DiscSetPlan.h"
#include "authoring/VcdxbuildProgress.h"
#include "conversion/MovieFiles.h"
#include "conversion/MovieSelection.h"
#include "media/MediaTree.h"
#include "platform/FileSafety.h"
#include "platform/ToolProcess.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsModel.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// How many of vcdxbuild's other lines the report keeps; older ones are dropped.
constexpr int kReportedLines = 10;

// Appends the line and drops the oldest once more than kReportedLines are held, so after 12 lines
// only the 3rd to the 12th remain.
void keepLast(QStringList &lines, const QString &line)
{
    lines.append(line);
    if (lines.size() > kReportedLines)
        lines.removeFirst();
}

} // namespace

ImageJob::ImageJob(MediaTree &tree, SettingsModel &settings, const DiscMenus *menus, QObject *parent)
    : Job(parent)
    , mTree(tree)
    , mSettings(settings)
    , mMenus(menus)
{
    // Registered so an ImageReport can be carried by the queued finished() signal.
    qRegisterMetaType<ImageReport>();
}

ImageJob::~ImageJob()
{
    // Sets the stop flag so the worker's read loop ends, then waits for the worker before the
    // snapshots it reads are freed.
    stop();
    if (mImageThread.joinable())
        mImageThread.join();
    // Freed only after the join, because the worker dereferences them.
    mTreeSnapshot.reset();
    mMenusSnapshot.reset();
}

QStringList ImageJob::mediaList(const MediaTree &tree)
{
    QStringList list;
    tree.getMediaFiles(nullptr, list);
    return list;
}

// A file counts only if it is a plain file with a size above zero; QFileInfo gives size 0 for a
// missing file, so a missing file counts as not converted.
int ImageJob::countConverted(const QStringList &discFiles)
{
    // A link under a converted file's name would put another file on the disc.
    return int(std::count_if(discFiles.cbegin(), discFiles.cend(),
        [](const QString &mpg) { return FileSafety::isPlainFile(mpg) && QFileInfo(mpg).size() > 0; }));
}

double ImageJob::wholeFraction(const JobProgress &progress)
{
    // Scan fills the first half of the whole and Write the second; Description, and any other
    // step, counts as nothing done.
    switch (progress.step) {
    case Scan:
        return progress.percent / 200;
    case Write:
        return 0.5 + progress.percent / 200;
    default:
        return 0;
    }
}

ImageJob::Readiness ImageJob::readiness(const QString &projectFolder, const QStringList &mediaList)
{
    // The checks run in order: empty list, then the track limit, then missing conversions. So a
    // list with too many unconverted movies reports TooManyMovies.
    if (mediaList.isEmpty())
        return Readiness::NoMovies;
    const QStringList files = DiscDescription::discFiles(mediaList, projectFolder);
    if (files.size() > DiscLimits::kMaxTracks)
        return Readiness::TooManyMovies;
    if (countConverted(files) < files.size())
        return Readiness::NotConverted;
    return Readiness::Ready;
}

QString ImageJob::imagePathname(const QString &projectFolder)
{
    // For example, project folder /p gives /p/Kestrin_xx.img.
    return QDir(projectFolder).filePath(QString::fromLatin1(kImageBase) + QStringLiteral("_xx.img"));
}

// Run in the project folder: the TOC then names its track files without a
// folder, so any character in the project's path is safe for cdrdao's TOC
// parser, and the image survives a move of the folder.
QStringList ImageJob::vcdxbuildArguments(const QString &imageBase)
{
    // The description is named relative to the project folder, which runVcdxbuild makes the
    // working directory.
    return { QStringLiteral("--progress"), QStringLiteral("--gui"), QStringLiteral("--image-type=cdrdao"),
        QStringLiteral("--cdrdao-file=") + imageBase,
        QStringLiteral("./") + QString::fromLatin1(DiscDescription::kFileName) };
}

QString ImageJob::discImageBase(int disc)
{
    const QString base = QString::fromLatin1(kImageBase);
    // Disc 0 or 1 gives the plain base, so a single image and a set's first disc share
    // Kestrin.toc; disc 3 gives Kestrin-disc3.
    return disc <= 1 ? base : base + QStringLiteral("-disc%1").arg(disc);
}

QStringList ImageJob::tocPaths(int discs) const
{
    QStringList paths;
    // Disc numbers start at 1, as in discImageBase; a count of 0 or less gives an empty list.
    for (int disc = 1; disc <= discs; ++disc)
        paths.append(QDir(mProjectFolder).filePath(discImageBase(disc) + QStringLiteral(".toc")));
    return paths;
}

QString ImageJob::projectFile(const char *name) const
{
    return QDir(mProjectFolder).filePath(QString::fromLatin1(name));
}

void ImageJob::fillDefaults()
{
    // The defaults are written into the settings, so they remain after the build.
    if (mSettings.author().isEmpty())
        mSettings.setValue(SettingKeys::Author, tr("Unspecified Author"));
    if (mSettings.title().isEmpty())
        mSettings.setValue(SettingKeys::Title, QStringLiteral("Video_CD"));
}

void ImageJob::start(const QStringList &mediaList)
{
    // exchange returns the old value, so a call while a build runs does nothing; the first caller
    // owns the run until finishOnOwnThread clears the flag.
    if (mRunning.exchange(true))
        return;
    mProjectFolder = mSettings.projectFolder();
    // These are reset before the early return so that a no-folder failure also reports fresh state
    // and a time.
    mUserDidCancelImaging = false;
    mReport = {};
    startClock();
    if (mProjectFolder.isEmpty()) {
        // Without a folder there is nothing to mark or delete, and no place for the image.
        mReport.reason = tr("No project is open.");
        // Queued rather than called directly, so finished() follows start() just as it does after
        // a real build.
        QMetaObject::invokeMethod(this, &ImageJob::finishOnOwnThread, Qt::QueuedConnection);
        return;
    }
    fillDefaults();
    // Marked out of date before the worker starts, so a stopped or failed build never leaves the
    // old images marked valid.
    mTree.invalidateImages(mProjectFolder);
    // A table of contents left from before would pass for this build's.
    QFile::remove(projectFile(kTocFileName));
    // Must come before the thread starts, because buildImage dereferences mTreeSnapshot at once.
    mTreeSnapshot = mTree.snapshot();
    mMenusSnapshot = mMenus ? mMenus->snapshot() : nullptr;
    // mediaList is copied into the thread. The previous thread was joined in finishOnOwnThread
    // before mRunning dropped, so this assignment never replaces a joinable thread.
    mImageThread = std::thread(&ImageJob::HandleImageThread, this, mediaList);
}

ImageReport ImageJob::run(const QStringList &mediaList)
{
    // The report is read after finished(), by which time finishOnOwnThread has set its outcome and
    // time.
    runUntilFinished([&] { start(mediaList); });
    return mReport;
}

void ImageJob::stop()
{
    // Only sets a flag; the worker checks it between steps and during vcdxbuild's output, and
    // finishOnOwnThread turns the outcome into Stopped when it is set.
    mUserDidCancelImaging = true;
}

void ImageJob::HandleImageThread(const QStringList &mediaList)
{
    // Written on the worker; the owning thread reads mReport only after joining in
    // finishOnOwnThread.
    mReport = buildImage(mediaList);
    // Runs after every build, whether it succeeded, failed or was stopped.
    DiscDescription::removeLinks();
    QMetaObject::invokeMethod(this, &ImageJob::finishOnOwnThread, Qt::QueuedConnection);
}

ImageReport ImageJob::buildImage(const QStringList &mediaList)
{
    // A set is built only when the setting is on and the plan reports a set; otherwise one disc is
    // built from the whole list.
    if (mSettings.discSet()) {
        const DiscSetPlan plan = DiscSetPlan::forProject(DiscCapacity::movieTracks(mediaList), mSettings);
        if (plan.isSet())
            return buildDiscSet(plan);
    }
    showProgress(Description, tr("Writing the disc description"), 0);
    QString error;
    DiscDescription description(*mTreeSnapshot, mSettings, mMenusSnapshot.get());
    if (!description.makeXMLFile(mediaList, &error))
        return { JobResult::failure(error), {} };
    // Checked between steps, so a stop during the description skips vcdxbuild entirely.
    if (mUserDidCancelImaging)
        return { JobResult::stop(), {} };
    const QStringList files = DiscDescription::discFiles(mediaList, mProjectFolder);
    // The bytes of all converted files are the total that VcdxbuildProgress measures its percents
    // against.
    ImageReport ran = runVcdxbuild(totalMPEGBytes(files), QString::fromLatin1(kImageBase));
    // The links are renamed before judge, so the report leaves the worker already naming the
    // user's files.
    nameFilesInsteadOfLinks(ran, files);
    return judge(ran, QString::fromLatin1(kTocFileName));
}

ImageReport ImageJob::buildDiscSet(const DiscSetPlan &plan)
{
    ImageReport report;
    const int count = int(plan.discs.size());
    for (int disc = 0; disc < count; ++disc) {
        // Volumes are numbered from 1, so disc index 0 of 3 becomes volume 1 of 3.
        DiscDescription::Volume volume { disc + 1, count, {} };
        QStringList files;
        for (int part = 0; part < plan.discs.at(disc).parts.size(); ++part) {
            const DiscSetPlan::Part &planned = plan.discs.at(disc).parts.at(part);
            // planned.movie indexes plan.tracks, and pieceOf picks the converted piece for this
            // disc and part.
            const QString movie = plan.tracks.at(planned.movie).movie;
            const QString mpg = MovieFiles::pieceMpgPath(movie, mProjectFolder, plan.pieceOf(disc, part));
            // A part is whole when it runs from 0 to the track's full length; for example, 0 to
            // 3600 of a 3600-second movie is whole, while 0 to 1800 is a cut.
            const bool whole = planned.from == 0 && planned.to == plan.tracks.at(planned.movie).seconds;
            volume.files.append({ movie, mpg, whole });
            files.append(mpg);
        }
        // Checked before this disc's vcdxbuild runs, so a missing piece ends the set here; earlier
        // discs are already built.
        if (countConverted(files) < files.size())
            return { JobResult::failure(tr("Disc %1 of the set needs movies that are not converted as the set cuts "
                                           "them. Convert the movies again.")
                                            .arg(disc + 1)),
                {} };
        // showProgress puts this in front of every progress text, e.g. "Disc 2 of 3: Scanning the
        // movies".
        mDiscText = tr("Disc %1 of %2: ").arg(disc + 1).arg(count);
        // The set's discs are described without menus.
        DiscDescription description(*mTreeSnapshot, mSettings);
        description.setVolume(volume);
        report = buildDisc(description, files, discImageBase(disc + 1));
        // Measured only after a good build; an overfull disc becomes a failure and its cut movies
        // are marked out of date.
        if (report.succeeded() && overfills(plan, discImageBase(disc + 1) + QStringLiteral(".toc")))
            report = { JobResult::failure(tr("Disc %1 of the set is fuller than a %2-minute CD: its movies were "
                                             "cut for other movies or another CD. Convert the movies again.")
                                              .arg(disc + 1)
                                              .arg(plan.discMinutes)),
                {} };
        // The first failure ends the loop, and the discs after it are not built.
        if (!report.succeeded())
            break;
    }
    // Cleared so a later single-disc build shows no disc prefix.
    mDiscText.clear();
    if (report.succeeded())
        report.discs = count;
    return report;
}

// The cuts of a set were chosen when its movies were converted; a tree or a
// CD size changed since then may need others, which the next conversion makes.
bool ImageJob::overfills(const DiscSetPlan &plan, const QString &tocName) const
{
    ImageReport built;
    built.measureImage(QDir(mProjectFolder).filePath(tocName));
    // Compared in bytes: the plan's sector count times the sector size.
    if (built.imageBytes <= plan.discSectors * DiscCapacity::kSectorSize)
        return false;
    const auto cutSpans = plan.cutSpans();
    // Every movie the set cuts is marked out of date, so the next conversion cuts it again.
    for (auto it = cutSpans.cbegin(); it != cutSpans.cend(); ++it)
        MovieSelection::markOutOfDate(it.key(), MovieFiles::mpgPath(it.key(), mProjectFolder));
    return true;
}

ImageReport ImageJob::buildDisc(DiscDescription &description, const QStringList &files, const QString &imageBase)
{
    showProgress(Description, tr("Writing the disc description"), 0);
    QString error;
    // An empty media list is passed; this disc's content was set beforehand with setVolume.
    if (!description.makeXMLFile({}, &error))
        return { JobResult::failure(error), {} };
    if (mUserDidCancelImaging)
        return { JobResult::stop(), {} };
    ImageReport ran = runVcdxbuild(totalMPEGBytes(files), imageBase);
    nameFilesInsteadOfLinks(ran, files);
    return judge(ran, imageBase + QStringLiteral(".toc"));
}

// vcdxbuild names the links it was given; the user knows the MPEG files.
// The highest numbers go first, so media_1 is not taken for part of media_12.
void ImageJob::nameFilesInsteadOfLinks(ImageReport &report, const QStringList &files)
{
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        const QString link = DiscDescription::linkPath(i);
        for (QString &line : report.errorLines)
            line.replace(link, files.at(i));
        // The kept output gets the same renaming, since failureText may show either.
        report.output.replace(link, files.at(i));
    }
}

qint64 ImageJob::totalMPEGBytes(const QStringList &files)
{
    qint64 total = 0;
    // A missing file adds 0.
    for (const QString &mpg : files)
        total += QFileInfo(mpg).size();
    return total;
}

void ImageJob::showProgress(Step step, const QString &text, int percent)
{
    // Kept so that later percent-only updates in runVcdxbuild reuse the step's words.
    mStepText = text;
    JobProgress progress;
    progress.step = step;
    // mDiscText is empty outside a set, so a single build shows the text alone.
    progress.text = mDiscText + text;
    progress.percent = percent;
    emit progressChanged(progress);
}

ImageReport ImageJob::runVcdxbuild(qint64 totalBytes, const QString &imageBase)
{
    ToolProcess vcdxbuild(QStringLiteral("vcdxbuild"), vcdxbuildArguments(imageBase));
    // Running in the project folder makes the relative description path and the TOC's track names
    // resolve there.
    vcdxbuild.setWorkingDirectory(mProjectFolder);
    vcdxbuild.setStopFlag(&mUserDidCancelImaging);
    VcdxbuildProgress progress(totalBytes);
    int scanShown = 0;
    int writeShown = 0;
    bool scanning = false;
    bool writing = false;
    QStringList messages; // what it said besides its progress
    // If the process fails to start, the loop is skipped and finish() reports the failure through
    // result.started.
    if (vcdxbuild.start()) {
        // vcdxbuild is given no input; closing the channel gives it end of file at once.
        vcdxbuild.closeWriteChannel();
        QString line;
        while (!mUserDidCancelImaging && vcdxbuild.readLine(&line)) {
            const VcdxbuildProgress::LineKind kind = progress.addLine(line);
            // std::exchange makes the first line of each step announce that step once, with the
            // percent reached so far.
            if (kind == VcdxbuildProgress::LineKind::Scan && !std::exchange(scanning, true))
                showProgress(Scan, tr("Scanning the movies"), scanShown);
            if (kind == VcdxbuildProgress::LineKind::Write && !std::exchange(writing, true))
                showProgress(Write, tr("Writing the disc image"), writeShown);
            // Blank lines are not kept among the reported messages.
            if (kind == VcdxbuildProgress::LineKind::Other && !line.trimmed().isEmpty())
                keepLast(messages, line);
            // exchange stores the new percent and returns the old one, so a change from 37 to 38
            // emits one update and a repeated 38 emits none.
            if (std::exchange(scanShown, progress.scanPercent()) != progress.scanPercent())
                showProgress(Scan, mStepText, scanShown);
            if (std::exchange(writeShown, progress.writePercent()) != progress.writePercent())
                showProgress(Write, mStepText, writeShown);
        }
        // Stop is seen at once, even while lines are still waiting.
        if (mUserDidCancelImaging)
            vcdxbuild.stop();
    }
    // Called even when starting failed, so that started, crashed and exit code are always
    // collected.
    const ToolProcess::Result result = vcdxbuild.finish();
    ImageReport ran;
    ran.errorLines = progress.errorLines();
    ran.output = messages.join(QLatin1Char('\n'));
    // The first cause wins: not started, then crashed, then a nonzero exit. A clean exit leaves
    // reason empty for judge to fill.
    if (!result.started)
        ran.reason = result.error;
    else if (result.crashed)
        ran.reason = tr("vcdxbuild ended unexpectedly.");
    else if (result.exitCode != 0)
        ran.reason = tr("vcdxbuild failed (exit status %1).").arg(result.exitCode);
    return ran;
}

ImageReport ImageJob::judge(const ImageReport &ran, const QString &tocName) const
{
    ImageReport report = ran;
    // A stop outranks any error, so the build is reported as stopped, not failed.
    if (mUserDidCancelImaging) {
        report.outcome = JobResult::Outcome::Stopped;
        return report;
    }
    // An exit status of 0 with error lines still counts as a failure.
    if (report.reason.isEmpty() && !report.errorLines.isEmpty())
        report.reason = tr("vcdxbuild reported errors.");
    // Without the TOC there is no image, even if vcdxbuild exited with 0 and printed no error.
    if (report.reason.isEmpty() && !QFileInfo::exists(QDir(mProjectFolder).filePath(tocName)))
        report.reason = tr("vcdxbuild left no %1.").arg(tocName);
    // Success means no step set a reason.
    report.outcome = report.reason.isEmpty() ? JobResult::Outcome::Succeeded : JobResult::Outcome::Failed;
    return report;
}

// What a failed or stopped build left must not pass for a disc image.
void ImageJob::removeFailedImage()
{
    // The tree is marked out of date first, then the project's TOC is removed.
    mTree.invalidateImages(mProjectFolder);
    QFile::remove(projectFile(kTocFileName));
}

void ImageJob::finishOnOwnThread()
{
    // Joined here, on the owning thread, so the mReport written by the worker is complete when
    // read; after a no-folder start there is no thread to join.
    if (mImageThread.joinable())
        mImageThread.join();
    // Stop pressed after vcdxbuild's end but before this one counts all the same.
    if (mUserDidCancelImaging)
        mReport.outcome = JobResult::Outcome::Stopped;
    // Only a success validates and measures the images; mReport.discs is 1 unless a set succeeded.
    if (mReport.succeeded()) {
        mTree.validateImages(mProjectFolder);
        mReport.measureImages(tocPaths(mReport.discs));
    } else if (!mProjectFolder.isEmpty()) {
        removeFailedImage();
    }
    mReport.elapsedMilliseconds = elapsedMilliseconds();
    // Cleared before finished() so a slot connected to it may start the next build.
    mRunning = false;
    emit finished(mReport);
}
