/*
 * Converts a list of movies for the project on two worker threads. The audio worker prepares each
 * movie's sound and chooses its cut frames, and after the first movie's sound is extracted it
 * starts the video worker, which encodes each picture. Both workers call combineAudioVideo for
 * each movie, and whichever arrives second multiplexes it, whole or cut into pieces. mLock guards
 * the shared lists and maps, and mAudioMoved wakes the video worker when the audio side moves on,
 * chooses cuts or finishes. Once both workers are done, finishOnOwnThread runs on the job's own
 * thread, joins them and builds the report.
 */
#include "conversion/ConversionJob.h"

#include "conversion/AudioPreparation.h"
#include "conversion/MovieSelection.h"
#include "conversion/Multiplexer.h"
#include "conversion/StreamCut.h"
#include "conversion/WorkFolder.h"
#include "movtoy4m/ChapterPlan.h"
#include "movtoy4m/CutPoint.h"
#include "movtoy4m/OutputFormat.h"
#include "movtoy4m/VideoConversion.h"
#include "movtoy4m/VideoEncoder.h"
#include "platform/movie/Movie.h"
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
    // Registered so a ConversionReport can travel through queued signals.
    qRegisterMetaType<ConversionReport>();
    // Each progress entry carries its own step, so every emitted copy says which bar it belongs
    // to.
    for (const Step step : { SoundExport, SoundEncoding, PictureEncoding, Multiplexing })
        mProgress[step].step = step;
}

ConversionJob::~ConversionJob()
{
    // Stop is requested first so the workers, which poll the flag, end before they are joined.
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
    // For movie 3 of 4 at 50 percent picture: (3−1)+0.5 = 2.5, and 2.5/4 = 0.625. A number of 0
    // counts as the first movie, and the result stays within 0 to 1.
    const double done = (std::max(movieNumber, 1) - 1) + picturePercent / 100;
    return std::clamp(done / std::max(movies, 1), 0.0, 1.0);
}

MovieFiles ConversionJob::filesOf(const QString &movie) const
{
    return MovieFiles::forMovie(movie, mProjectFolder, mSettings.video.formatVCD);
}

void ConversionJob::start(const QStringList &workList)
{
    // exchange makes a second start while the job is running return without effect.
    if (mRunning.exchange(true))
        return;
    mWorkList = workList;
    mReport = {};
    mReport.movieCount = int(workList.size());
    startClock();
    mUserDidCancelConvert = false;
    mCombineArray.clear();
    mFailures.clear();
    mCutFrames.clear();
    mCutsChosen.clear();
    mConverted.clear();
    mAudioConvertDone = mVideoConvertDone = false;
    // An empty list gets no work folder; the job still finishes, queued, with nothing converted.
    if (!mWorkList.isEmpty())
        mWorkFolder = std::make_unique<WorkFolder>(mProjectFolder);
    if (mWorkList.isEmpty() || !mWorkFolder->isValid()) {
        // When the folder could not be made, every movie fails with the folder's error.
        if (mWorkFolder)
            for (const QString &movie : std::as_const(mWorkList))
                noteFailure(movie, mWorkFolder->error());
        // Queued, so finished is emitted from the event loop after start returns, never inside it.
        QMetaObject::invokeMethod(this, &ConversionJob::finishOnOwnThread, Qt::QueuedConnection);
        return;
    }
    // Only the audio worker is started here; it starts the video worker itself.
    mAudioThread = std::thread(&ConversionJob::HandleAudioThread, this);
}

ConversionReport ConversionJob::run(const QStringList &workList)
{
    runUntilFinished([&] { start(workList); });
    return mReport;
}

void ConversionJob::stop()
{
    // This only sets a flag; the workers and tools notice it at their next check.
    mUserDidCancelConvert = true;
}

void ConversionJob::showMovie(std::initializer_list<Step> steps, const QString &movie)
{
    // Movies are numbered from 1 by their place in the work list; an empty name clears the step's
    // line with number 0.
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
        // The first percent for a step is always shown; after that, an unchanged whole percent
        // emits nothing.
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
    // Follows the Progress convention: true tells the running step to stop.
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
    // With the list done, the sound bars are emptied before the worker counts itself finished.
    showMovie({ SoundExport, SoundEncoding }, {});
    setExtractAudioProgress(0);
    setConvertAudioProgress(0);
    workerFinished(&mAudioConvertDone);
}

void ConversionJob::prepareAudio(const QString &movie)
{
    {
        std::lock_guard lock(mLock);
        // Together these two tell waitForAudio whether this movie's sound is still being exported.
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
    // Starts as a stop, so a Stop before extraction notes no failure.
    StepResult extracted = StepResult::stop();
    QString track;
    // The copy path hands bbdmux the stop flag; the export path gets the audio languages and
    // reports the chosen track.
    if (!stopRequested())
        extracted = copy ? AudioPreparation::extractMPEGAudio(movie, files, extractProgress, &mUserDidCancelConvert)
                         : AudioPreparation::extractAudio(movie, files, extractProgress, mSettings.audioLanguages, &track);
    if (!track.isEmpty())
        emit soundTrackChosen(nameOf(movie), track);
    noteFailure(movie, extracted);
    // Before the picture is encoded, which needs them, and while the
    // exported sound is there to be listened to.
    if (!stopRequested())
        chooseCuts(movie);
    {
        // Cuts are marked chosen even when none were, or after a Stop, so a video worker waiting
        // on this movie is always woken.
        std::lock_guard lock(mLock);
        mAudioExtracted = true;
        mCutsChosen.insert(movie);
    }
    mAudioMoved.notify_all();
    setExtractAudioProgress(100);

    // Started once, after the first movie's sound and cuts are ready.
    if (!mVideoThread.joinable())
        mVideoThread = std::thread(&ConversionJob::HandleVideoThread, this);

    // A copied MPEG sound is already base.mp2; only exported sound goes through the encoder.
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
        // Reached even after a Stop, so the movie still meets its audio side in combineAudioVideo.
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
    // The picture conversion calls waitForAudio itself before it reads the movie.
    hooks.waitForAudio = [this, movie] { waitForAudio(movie); };
    hooks.progress = [this](double percent) { setConvertVideoProgress(std::clamp(int(percent), 0, 100)); };
    hooks.stop = &mUserDidCancelConvert;
    hooks.subtitlesChosen = [this, movie](const QString &subtitles) { emit subtitlesChosen(nameOf(movie), subtitles); };
    const std::unique_ptr<VideoEncoder> encoder = mEngine->videoEncoder();
    VideoSettings video = mSettings.video;
    if (mSettings.cutSpans.contains(movie)) {
        // The audio worker may still be on an earlier movie.
        std::unique_lock lock(mLock);
        // Also wakes once the audio worker is done, which covers a Stop before it reached this
        // movie; no cut frames are found then.
        mAudioMoved.wait(lock, [&] { return mCutsChosen.contains(movie) || mAudioConvertDone; });
        video.cutFrames = mCutFrames.value(movie);
    }
    const StepResult result = VideoConversion::convertVideo(movie, filesOf(movie).video, video, hooks, *encoder);
    if (result.outcome == StepResult::Outcome::NoPicture)
        noteFailure(movie, tr("The movie has no picture, and a video disc needs one."));
    else if (result.failed())
        noteFailure(movie, result.reason);
}

void ConversionJob::chooseCuts(const QString &movie)
{
    const QList<ConversionSettings::CutSpan> spans = mSettings.cutSpans.value(movie);
    const std::unique_ptr<Movie> opened = spans.isEmpty() ? nullptr : Movie::open(movie);
    if (!opened)
        return;
    const OutputFormat format = OutputFormat::forSettings(mSettings.video);
    QList<int> frames;
    double early = 0; // how much earlier than its latest the last cut came
    for (const ConversionSettings::CutSpan &span : spans) {
        // If the last cut fell 0.4 s before its latest allowed time, the next span's latest moves
        // 0.4 s earlier, but never before its earliest. A span of 60 to 62 s becomes 60 to 61.6 s.
        const double latest = std::max(span.earliest, span.latest - early);
        const CutPoint::Choice cut
            = CutPoint::choose(*opened, filesOf(movie).wav, span.earliest, latest, format.rate1, format.rate2);
        // How far the chosen frame's time lies before this span's latest, carried on to the next
        // span.
        early = span.latest - ChapterPlan::frameTime(cut.frame, format.rate1, format.rate2);
        frames.append(cut.frame);
    }
    std::lock_guard lock(mLock);
    mCutFrames.insert(movie, frames);
}

StepResult ConversionJob::combinePieces(const QString &movie, const QList<int> &cutFrames) const
{
    const MovieFiles files = filesOf(movie);
    const OutputFormat format = OutputFormat::forSettings(mSettings.video);
    QList<double> cutSeconds;
    for (const int frame : cutFrames)
        cutSeconds.append(ChapterPlan::frameTime(frame, format.rate1, format.rate2));
    QList<MovieFiles> pieces;
    QStringList videoPieces;
    QStringList soundPieces;
    // n cut frames give n+1 pieces, numbered from 0.
    for (int piece = 0; piece <= cutFrames.size(); ++piece) {
        pieces.append(MovieFiles::forPiece(movie, mProjectFolder, mSettings.video.formatVCD, piece));
        videoPieces.append(pieces.last().video);
        soundPieces.append(pieces.last().mp2);
    }
    QString error;
    const bool cut = mEngine->cutVideo(files.video, cutFrames, videoPieces, &error)
        && (!QFile::exists(files.mp2) || StreamCut::cutSound(files.mp2, cutSeconds, soundPieces, &error));
    // The whole movie's intermediates go whether or not the cut worked.
    Multiplexer::removeIntermediates(files);
    StepResult result = cut ? StepResult::success() : StepResult::failure(error);
    for (const MovieFiles &piece : std::as_const(pieces)) {
        // After the first failure no further piece is combined, but each piece's intermediates are
        // still removed.
        if (result.succeeded())
            result = mEngine->combine(piece, &mUserDidCancelConvert);
        Multiplexer::removeIntermediates(piece);
    }
    return result;
}

// The movie's picture is not read while its sound is being exported; the
// audio worker may meanwhile be on a later movie.
void ConversionJob::waitForAudio(const QString &movie)
{
    std::unique_lock lock(mLock);
    // Returns once the audio worker has moved on to another movie or has extracted this one's
    // sound.
    mAudioMoved.wait(lock, [&] { return mCurrentAudioMovie != movie || mAudioExtracted; });
}

void ConversionJob::combineAudioVideo(const QString &movie)
{
    bool failed = false;
    {
        std::lock_guard lock(mLock);
        // The first worker to arrive only leaves the movie in mCombineArray; the second finds it
        // there and multiplexes.
        if (!mCombineArray.contains(movie)) {
            // The other worker multiplexes it when it gets here.
            mCombineArray.append(movie);
            return;
        }
        mCombineArray.removeOne(movie);
        // Read under the lock, since both workers add failures.
        failed = mFailures.contains(movie);
    }
    showMovie({ Multiplexing }, movie);
    const MovieFiles files = filesOf(movie);
    const QList<int> cutFrames = [&] {
        std::lock_guard lock(mLock);
        return mCutFrames.value(movie);
    }();
    // A movie that already failed is not multiplexed; only its leftovers are removed.
    if (failed) {
        Multiplexer::removeIntermediates(files);
    } else {
        const StepResult result
            = cutFrames.isEmpty() ? mEngine->combine(files, &mUserDidCancelConvert) : combinePieces(movie, cutFrames);
        noteFailure(movie, result);
        if (result.succeeded()) {
            // The pieces kept are the cut count plus one; older pieces beyond that are removed.
            removeOlderPieces(movie, int(cutFrames.size()) + 1);
            std::lock_guard lock(mLock);
            mConverted.insert(movie);
        }
    }
    showMovie({ Multiplexing }, {});
}

// Pieces beyond these, of a set cut otherwise before, would pass for
// part of this conversion.
void ConversionJob::removeOlderPieces(const QString &movie, int pieces) const
{
    // Stops at the first missing piece number. A movie cut into 2 pieces now, after 4 before,
    // loses pieces 2 and 3.
    for (int piece = pieces; QFile::exists(MovieFiles::pieceMpgPath(movie, mProjectFolder, piece)); ++piece)
        QFile::remove(MovieFiles::pieceMpgPath(movie, mProjectFolder, piece));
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
        std::unique_lock lock(mLock);
        *ownDoneFlag = true;
        if (!mAudioConvertDone || !mVideoConvertDone) {
            // A video worker may wait for the cuts of a movie the audio
            // worker, stopped, never reaches.
            lock.unlock();
            mAudioMoved.notify_all();
            return;
        }
        // After Stop a movie may have reached its multiplexing step on one
        // side only; what it left behind goes.
        halfDone = std::exchange(mCombineArray, {});
    }
    // The disk is touched only after the lock is released.
    for (const QString &movie : std::as_const(halfDone))
        Multiplexer::removeIntermediates(filesOf(movie));
    QMetaObject::invokeMethod(this, &ConversionJob::finishOnOwnThread, Qt::QueuedConnection);
}

void ConversionJob::finishOnOwnThread()
{
    // The workers are joined here on the job's thread, which is why workerFinished queues this
    // call rather than joining from a worker.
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
        // Every movie not converted this time, whether it failed or was left by a Stop, has its
        // older output marked out of date.
        if (!mConverted.contains(movie))
            MovieSelection::markOutOfDate(movie, filesOf(movie).mpg);
    }
    mReport.elapsedMilliseconds = elapsedMilliseconds();
    // A movie that failed has its older base.mpg marked out of date above,
    // so the marker's word is no longer needed for it.
    if (!mWorkList.isEmpty() && !mReport.stopped() && everyOtherConverted)
        Preferences::setValidMPEGs(mProjectFolder);
    // Cleared before finished is emitted, so a receiver may start the job again.
    mRunning = false;
    emit finished(mReport);
}
