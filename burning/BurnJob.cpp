/*
 * Burns the project's TOC and image files, either through a BurnSession on the job's thread or
 * with cdrdao on a std::thread, and offers static checks that say whether an image may be burned
 * or overflows the disc. The constructor reads the layout and fixes the engine; start() dispatches
 * on it, and every road ends in burnDone(), which joins any worker, stores the result and emits
 * finished(). The worker reaches the job's state through queued calls, so the device string,
 * progress and result change on the job's thread, while mStop is set on the job's thread and
 * handed to the cdrdao run.
 */
#include "burning/BurnJob.h"

#include "VCDBurner/CDRDAOTOCReader.h"
#include "VCDBurner/VCDBurner.h"
#include "authoring/DiscCapacity.h"
#include "burning/CdrdaoBurn.h"
#include "burning/CdrdaoDevice.h"
#include "burning/CdrdaoProgress.h"
#include "media/MediaTree.h"
#include "platform/discrecording/BurnSession.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/RecorderUnmount.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

BurnJob::BurnJob(const QString &projectFolder, std::shared_ptr<DRBurn> burn, bool cdrdaoPreferred, QObject *parent)
    : Job(parent)
    , mProjectFolder(projectFolder)
    , mBurn(std::move(burn))
    , mRecorderSource(&DRDevice::devices)
{
    // The TOC is read even when cdrdao is preferred: a recorder that writes
    // an image file needs the layout all the same.
    mLayout = VCDBurner::layoutForCDRDAOTOC(tocPath(), &mLayoutFailure);
    // The layout is kept only on the disc-recording road, so layout() is empty for cdrdao and
    // None; mLayoutFailure keeps the reason either way.
    const DRDevice &recorder = *mBurn->device();
    mEngine = BurnEngineChoice::choose(mLayout.has_value(), cdrdaoPreferred, recorder);
    if (mEngine != BurnEngine::DiscRecording)
        mLayout.reset();
    mProgress = JobProgress::of(0, CdrdaoProgress::stepText(CdrdaoProgress::Step::Preparing), true);
}

BurnJob::~BurnJob()
{
    // Setting mStop before the join lets the cdrdao run, which is given mStop, end early instead
    // of the destructor waiting out a whole burn.
    mStop = true;
    if (mCdrdaoThread.joinable())
        mCdrdaoThread.join();
}

bool BurnJob::projectHasDiscImage(const QString &projectFolder)
{
    // Hidden and system files count too; the suffix test is case-sensitive, so "disc.IMG" does
    // not.
    QDirIterator entries(projectFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (entries.hasNext())
        if (entries.nextFileInfo().suffix() == QLatin1String("img"))
            return true;
    return false;
}

QString BurnJob::whyNotBurnable(const QString &projectFolder)
{
    const QDir folder(projectFolder);
    const QString toc = folder.filePath(QString::fromLatin1(kTocFileName));
    // Order matters: the out-of-date marker wins over a present TOC, and a lone .img without a TOC
    // gets the missing-TOC message below.
    if (!QFileInfo::exists(toc) && !projectHasDiscImage(projectFolder))
        return tr("There is no disc image to burn. Build the disc image first, then burn it.");
    if (QFileInfo::exists(folder.filePath(QString::fromLatin1(MediaTree::kInvalidImagesFileName))))
        return tr("The disc image is out of date, or its build did not finish. Build the image again, then burn it.");
    if (!QFileInfo::exists(toc))
        return tr("The disc image has no %1. Build the image again, then burn it.")
            .arg(QString::fromLatin1(kTocFileName));
    const CDRDAOTOCReader::Result read = CDRDAOTOCReader::read(toc);
    if (read.succeeded() && read.trackList.isEmpty())
        return tr("There is no disc image to burn: %1 names no track. Build the image again, then burn it.")
            .arg(QString::fromLatin1(kTocFileName));
    // Other read failures fall through and return empty, the same as burnable.
    if (read.failure == CDRDAOTOCReader::Failure::ObjectNotAvailable
        || read.failure == CDRDAOTOCReader::Failure::ShortFile)
        return tr("The disc image is incomplete (%1). Build the image again, then burn it.").arg(read.reason);
    return {};
}

// The image's sectors from its files against the disc's room less the
// pause before the first track, which the burn adds.
QString BurnJob::overflowWarning(const QString &projectFolder, int discMinutes)
{
    const CDRDAOTOCReader::Result toc
        = CDRDAOTOCReader::read(QDir(projectFolder).filePath(QString::fromLatin1(kTocFileName)));
    // An unreadable TOC or one without tracks gives no warning.
    if (!toc.succeeded() || toc.trackList.isEmpty())
        return {};
    const qint64 sectors = toc.totalBytes() / VCDBurner::kBlockSize;
    const qint64 room = DiscCapacity::discSectors(discMinutes);
    if (sectors <= room)
        return {};
    // 75 sectors a second, 4,500 a minute: 6,750 sectors over the room reads as "1.5 minutes".
    const double minutesOver = double(sectors - room) / (75.0 * 60.0);
    return tr("The disc image is %1 minutes longer than a %2-minute CD holds. The recorder may refuse it, or the "
              "end of the disc may be lost. Lower the bit rate or take movies out of the tree, then build the image "
              "again.")
        .arg(QLocale().toString(minutesOver, 'f', 1))
        .arg(discMinutes);
}

QString BurnJob::recorderName() const
{
    return mBurn->device()->displayName();
}

QString BurnJob::tocPath() const
{
    return QDir(mProjectFolder).filePath(QString::fromLatin1(kTocFileName));
}

void BurnJob::start()
{
    // A second start while running is ignored; resetting mStop lets a finished job start again.
    if (mRunning)
        return;
    mRunning = true;
    mStop = false;
    emit progressChanged(mProgress);
    switch (mEngine) {
    case BurnEngine::DiscRecording:
        startDiscRecording();
        break;
    case BurnEngine::Cdrdao:
        startCdrdao();
        break;
    case BurnEngine::None: {
        // Posted rather than called, so finished() follows start() as on the other roads.
        const JobResult result = JobResult::failure(
            tr("%1 can only write a disc image that Kestrin can read itself: %2").arg(recorderName(), mLayoutFailure));
        QMetaObject::invokeMethod(
            this, [this, result] { burnDone(result); }, Qt::QueuedConnection);
        break;
    }
    }
}

JobResult BurnJob::run()
{
    runUntilFinished([this] { start(); });
    return mResult;
}

void BurnJob::stop()
{
    // exchange makes a repeated stop a no-op.
    if (!mRunning || mStop.exchange(true))
        return;
    // The session ends the job itself through its finished signal; on the cdrdao road mStop is
    // already set, and the Cancelling text shows while the worker winds down.
    if (mSession) {
        mSession->stop();
        return;
    }
    showProgress(JobProgress::of(mProgress.percent, CdrdaoProgress::stepText(CdrdaoProgress::Step::Cancelling), true));
}

void BurnJob::startDiscRecording()
{
    // mLayout holds a value here: choose() answers DiscRecording only when a layout was read.
    VCDBurner::modifyBurnProperties(mBurn.get());
    mSession = new BurnSession(mBurn, *mLayout, this);
    connect(mSession, &Job::progressChanged, this, [this](const JobProgress &progress) {
        // Flooring to whole percents lets showProgress drop updates that do not change the shown
        // figure.
        showProgress(JobProgress::of(std::floor(progress.percent), progress.text));
    });
    connect(mSession, &DiscJob::finished, this, [this](const JobResult &result) {
        // deleteLater, since this runs inside the session's own signal.
        mSession->deleteLater();
        mLayout.reset();
        burnDone(result);
    });
    mSession->start();
}

void BurnJob::startCdrdao()
{
    mCdrdaoThread = std::thread(&BurnJob::HandleCdrdaoThread, this);
}

void BurnJob::HandleCdrdaoThread()
{
    // Derived on the worker because it may scan the recorders.
    const QString device = CdrdaoDevice::deviceString(*mBurn->device(), mRecorderSource);
    QMetaObject::invokeMethod(
        this, [this, device] { mDeviceString = device; }, Qt::QueuedConnection);
    // A non-empty answer is the unmount's error; the burn then ends as a failure without running
    // cdrdao.
    const QString mounted = CdrdaoDevice::isDeviceNode(device) ? RecorderUnmount::unmountAll(device) : QString();
    if (!mounted.isEmpty()) {
        const JobResult result = JobResult::failure(mounted);
        QMetaObject::invokeMethod(
            this, [this, result] { burnDone(result); }, Qt::QueuedConnection);
        return;
    }
    CdrdaoBurn cdrdao(tocPath(), device, CdrdaoBurn::optionsFor(*mBurn));
    const JobResult result = cdrdao.run(mStop, [this](const JobProgress &progress) {
        QMetaObject::invokeMethod(
            this, [this, progress] { showProgress(progress); }, Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(
        this, [this, result] { burnDone(result); }, Qt::QueuedConnection);
}

void BurnJob::showProgress(const JobProgress &progress)
{
    // Equal progress is not emitted again, which keeps the flood of cdrdao updates down.
    if (progress == mProgress)
        return;
    mProgress = progress;
    emit progressChanged(mProgress);
}

void BurnJob::burnDone(const JobResult &result)
{
    // Joins the cdrdao worker, whose last step posted this call; on the disc-recording road no
    // thread is joinable.
    if (mCdrdaoThread.joinable())
        mCdrdaoThread.join();
    mResult = result;
    mRunning = false;
    emit finished(mResult);
}
