#include "conversion/ConversionJob.h"

#include "conversion/AudioPreparation.h"
#include "conversion/MovieSelection.h"
#include "conversion/Multiplexer.h"
#include "conversion/WorkFolder.h"
#include "movtoy4m/VideoConversion.h"
#include "movtoy4m/VideoEncoder.h"
#include "settings/Preferences.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QString nameOf(const QString &movie)
{
    return QFileInfo(movie).fileName();
}

} // namespace

ConversionJob::ConversionJob(const QString &projectFolder, const ConversionSettings &settings, QObject *parent)
    : Job(parent)
    , mProjectFolder(projectFolder)
    , mSettings(settings)
    , mEngine(EncoderEngine::make(settings))
{
    qRegisterMetaType<ConversionReport>();
    for (const Step step : { SoundExport, SoundEncoding, PictureEncoding, Multiplexing })
        mProgress[step].step = step;
}

ConversionJob::~ConversionJob()
{
    stop();
    if (mAudioThread.joinable())
        mAudioThread.join();
    // The audio worker starts the video worker; once it has been joined,
    // mVideoThread is settled.
    if (mVideoThread.joinable())
        mVideoThread.join();
}

double ConversionJob::wholeFraction(int movieNumber, double picturePercent, int movies)
{
    const double done = (std::max(movieNumber, 1) - 1) + picturePercent / 100;
    return std::clamp(done / std::max(movies, 1), 0.0, 1.0);
}

MovieFiles ConversionJob::filesOf(const QString &movie) const
{
    return MovieFiles::forMovie(movie, mProjectFolder, mSettings.video.formatVCD);
}

void ConversionJob::start(const QStringList &workList)
{
    if (mRunning.exchange(true))
        return;
    mWorkList = workList;
    mReport = {};
    mReport.movieCount = int(workList.size());
    startClock();
    mUserDidCancelConvert = false;
    mCombineArray.clear();
    mFailures.clear();
    mConverted.clear();
    mAudioConvertDone = mVideoConvertDone = false;
    if (!mWorkList.isEmpty())
        mWorkFolder = std::make_unique<WorkFolder>(mProjectFolder);
    if (mWorkList.isEmpty() || !mWorkFolder->isValid()) {
        if (mWorkFolder)
            for (const QString &movie : std::as_const(mWorkList))
                noteFailure(movie, mWorkFolder->error());
        QMetaObject::invokeMethod(this, &ConversionJob::finishOnOwnThread, Qt::QueuedConnection);
        return;
    }
    mAudioThread = std::thread(&ConversionJob::HandleAudioThread, this);
}

ConversionReport ConversionJob::run(const QStringList &workList)
{
    runUntilFinished([&] { start(workList); });
    return mReport;
}

void ConversionJob::stop()
{
    mUserDidCancelConvert = true;
}

void ConversionJob::showMovie(std::initializer_list<Step> steps, const QString &movie)
{
    const int number = movie.isEmpty() ? 0 : int(mWorkList.indexOf(movie)) + 1;
    for (const Step step : steps) {
        JobProgress progress;
        {
            std::lock_guard lock(mProgressLock);
            JobProgress &shown = mProgress[step];
            shown.subStep = movie.isEmpty() ? QString() : nameOf(movie);
            shown.subStepNumber = number;
            // The multiplexer says nothing of its progress: busy while it runs.
            shown.indeterminate = step == Multiplexing && number > 0;
            progress = shown;
        }
        emit progressChanged(progress);
    }
}

void ConversionJob::showPercent(Step step, int percent)
{
    JobProgress progress;
    {
        std::lock_guard lock(mProgressLock);
        JobProgress &shown = mProgress[step];
        if (std::exchange(mPercentShown[step], true) && shown.wholePercent() == percent)
            return;
        shown.percent = percent;
        progress = shown;
    }
    emit progressChanged(progress);
}

bool ConversionJob::setExtractAudioProgress(int percent)
{
    showPercent(SoundExport, percent);
    return stopRequested();
}

bool ConversionJob::setConvertAudioProgress(int percent)
{
    showPercent(SoundEncoding, percent);
    return stopRequested();
}

bool ConversionJob::setConvertVideoProgress(int percent)
{
    showPercent(PictureEncoding, percent);
    return stopRequested();
}

void ConversionJob::HandleAudioThread()
{
    for (const QString &movie : std::as_const(mWorkList)) {
        prepareAudio(movie);
        combineAudioVideo(movie);
        // Checked only now, so the movie in hand always reaches its
        // multiplexing step.
        if (stopRequested())
            break;
    }
    showMovie({ SoundExport, SoundEncoding }, {});
    setExtractAudioProgress(0);
    setConvertAudioProgress(0);
    workerFinished(&mAudioConvertDone);
}

void ConversionJob::prepareAudio(const QString &movie)
{
    {
        std::lock_guard lock(mLock);
        mCurrentAudioMovie = movie;
        mAudioExtracted = false;
    }
    showMovie({ SoundExport, SoundEncoding }, movie);
    setExtractAudioProgress(0);
    setConvertAudioProgress(0);

    const MovieFiles files = filesOf(movie);
    // An MPEG file's sound that a disc player cannot take (48 kHz, AC-3,
    // LPCM) goes the way of every other movie's.
    const bool copy = !stopRequested() && AudioPreparation::soundFitsTheDisc(movie, mSettings.video.formatVCD);
    const auto extractProgress = [this](int percent) { return setExtractAudioProgress(percent); };
    StepResult extracted = StepResult::stop();
    QString track;
    if (!stopRequested())
        extracted = copy ? AudioPreparation::extractMPEGAudio(movie, files, extractProgress, &mUserDidCancelConvert)
                         : AudioPreparation::extractAudio(movie, files, extractProgress, mSettings.audioLanguages, &track);
    if (!track.isEmpty())
        emit soundTrackChosen(nameOf(movie), track);
    noteFailure(movie, extracted);
    {
        std::lock_guard lock(mLock);
        mAudioExtracted = true;
    }
    mAudioMoved.notify_all();
    setExtractAudioProgress(100);

    if (!mVideoThread.joinable())
        mVideoThread = std::thread(&ConversionJob::HandleVideoThread, this);

    if (!copy && !stopRequested())
        noteFailure(movie,
            mEngine->convertAudio(
                files, [this](int percent) { return setConvertAudioProgress(percent); }, &mUserDidCancelConvert));
    setConvertAudioProgress(100);
}

void ConversionJob::HandleVideoThread()
{
    for (const QString &movie : std::as_const(mWorkList)) {
        showMovie({ PictureEncoding }, movie);
        setConvertVideoProgress(0);
        if (!stopRequested())
            convertVideo(movie);
        setConvertVideoProgress(100);
        combineAudioVideo(movie);
        if (stopRequested())
            break;
    }
    showMovie({ PictureEncoding }, {});
    setConvertVideoProgress(0);
    workerFinished(&mVideoConvertDone);
}

void ConversionJob::convertVideo(const QString &movie)
{
    VideoConversion::Hooks hooks;
    hooks.waitForAudio = [this, movie] { waitForAudio(movie); };
    hooks.progress = [this](double percent) { setConvertVideoProgress(std::clamp(int(percent), 0, 100)); };
    hooks.stop = &mUserDidCancelConvert;
    hooks.subtitlesChosen = [this, movie](const QString &subtitles) { emit subtitlesChosen(nameOf(movie), subtitles); };
    const std::unique_ptr<VideoEncoder> encoder = mEngine->videoEncoder();
    const StepResult result
        = VideoConversion::convertVideo(movie, filesOf(movie).video, mSettings.video, hooks, *encoder);
    if (result.outcome == StepResult::Outcome::NoPicture)
        noteFailure(movie, tr("The movie has no picture, and a video disc needs one."));
    else if (result.failed())
        noteFailure(movie, result.reason);
}

// The movie's picture is not read while its sound is being exported; the
// audio worker may meanwhile be on a later movie.
void ConversionJob::waitForAudio(const QString &movie)
{
    std::unique_lock lock(mLock);
    mAudioMoved.wait(lock, [&] { return mCurrentAudioMovie != movie || mAudioExtracted; });
}

void ConversionJob::combineAudioVideo(const QString &movie)
{
    bool failed = false;
    {
        std::lock_guard lock(mLock);
        if (!mCombineArray.contains(movie)) {
            // The other worker multiplexes it when it gets here.
            mCombineArray.append(movie);
            return;
        }
        mCombineArray.removeOne(movie);
        failed = mFailures.contains(movie);
    }
    showMovie({ Multiplexing }, movie);
    const MovieFiles files = filesOf(movie);
    if (failed) {
        Multiplexer::removeIntermediates(files);
    } else {
        const StepResult result = mEngine->combine(files, &mUserDidCancelConvert);
        noteFailure(movie, result);
        if (result.succeeded()) {
            std::lock_guard lock(mLock);
            mConverted.insert(movie);
        }
    }
    showMovie({ Multiplexing }, {});
}

void ConversionJob::noteFailure(const QString &movie, const StepResult &result)
{
    if (result.failed())
        noteFailure(movie, result.reason, result.output);
}

// The first failure of a movie is the one worth telling.
void ConversionJob::noteFailure(const QString &movie, const QString &reason, const QString &output)
{
    std::lock_guard lock(mLock);
    if (!mFailures.contains(movie))
        mFailures.insert(movie, { movie, reason, output });
}

void ConversionJob::workerFinished(bool *ownDoneFlag)
{
    QStringList halfDone;
    {
        std::lock_guard lock(mLock);
        *ownDoneFlag = true;
        if (!mAudioConvertDone || !mVideoConvertDone)
            return;
        // After Stop a movie may have reached its multiplexing step on one
        // side only; what it left behind goes.
        halfDone = std::exchange(mCombineArray, {});
    }
    for (const QString &movie : std::as_const(halfDone))
        Multiplexer::removeIntermediates(filesOf(movie));
    QMetaObject::invokeMethod(this, &ConversionJob::finishOnOwnThread, Qt::QueuedConnection);
}

void ConversionJob::finishOnOwnThread()
{
    if (mAudioThread.joinable())
        mAudioThread.join();
    if (mVideoThread.joinable())
        mVideoThread.join();
    mWorkFolder.reset();
    if (stopRequested())
        mReport.outcome = JobResult::Outcome::Stopped;
    bool everyOtherConverted = true;
    for (const QString &movie : std::as_const(mWorkList)) {
        if (mFailures.contains(movie))
            mReport.addFailure(mFailures.value(movie));
        else if (mConverted.contains(movie))
            mReport.converted.append(movie);
        else
            everyOtherConverted = false;
        if (!mConverted.contains(movie))
            MovieSelection::markOutOfDate(movie, filesOf(movie).mpg);
    }
    mReport.elapsedMilliseconds = elapsedMilliseconds();
    // A movie that failed has its older base.mpg marked out of date above,
    // so the marker's word is no longer needed for it.
    if (!mWorkList.isEmpty() && !mReport.stopped() && everyOtherConverted)
        Preferences::setValidMPEGs(mProjectFolder);
    mRunning = false;
    emit finished(mReport);
}
