#pragma once

#include "conversion/ConversionReport.h"
#include "conversion/ConversionSettings.h"
#include "conversion/EncoderEngine.h"
#include "conversion/MovieFiles.h"
#include "conversion/WorkFolder.h"
#include "platform/Job.h"
#include "platform/StepResult.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Converts the movies of a work list into the disc's program streams
// base.mpg, on two workers that overlap across movies: the audio worker
// prepares each movie's sound, the video worker (started once the first
// movie's sound is out) encodes each movie's picture, and whichever of the
// two reaches a movie's multiplexing step second joins the two.
//
// Needs no window: the progress sheet, the batch command and tests follow it
// through its progress, which names the step that moved and carries the
// movie that step's worker is on (numbered from 1 in the work list's order);
// its signals arrive on the thread that owns the job. The workers never wait
// for that thread.
class ConversionJob : public Job
{
    Q_OBJECT

public:
    // The steps its progress names. The audio worker's two steps share its
    // movie; multiplexing has no percentage, only the movie it is on.
    enum Step { SoundExport, SoundEncoding, PictureEncoding, Multiplexing };

    ConversionJob(const QString &projectFolder, const ConversionSettings &settings, QObject *parent = nullptr);
    ~ConversionJob() override;

    // Starts the audio worker; finished() follows when both workers are done.
    // The intermediate files live in the project's work folder, made here
    // and removed at the end. Unless Stop ended it, the project's MPEG
    // invalidation marker is removed when every movie that did not fail was
    // converted; a movie that was not converted keeps an older base.mpg,
    // marked out of date.
    void start(const QStringList &workList);
    // start(), then runs this thread's events until finished().
    ConversionReport run(const QStringList &workList);

    // Stop: each worker ends the step it is in, carries its movie to the
    // multiplexing step and ends. Movies finished before stay converted, and
    // the others keep the base.mpg they had.
    void stop() override;
    bool isRunning() const override { return mRunning.load(); }
    const ConversionReport &report() const { return mReport; }
    // How much of a conversion of `movies` movies is done, from 0 to 1, when
    // the picture of movie `movieNumber` (from 1) is `picturePercent` done:
    // the picture is the slow part.
    static double wholeFraction(int movieNumber, double picturePercent, int movies);
    int movieCount() const { return int(mWorkList.size()); }

    // The progress-and-cancel convention of every long step: shows the
    // percentage and answers whether Stop was pressed. Any thread.
    bool setExtractAudioProgress(int percent);
    bool setConvertAudioProgress(int percent);
    bool setConvertVideoProgress(int percent);

signals:
    // Which sound track of a movie with several the disc gets, and why.
    void soundTrackChosen(const QString &name, const QString &track);
    // Which subtitles are burned into a movie's picture.
    void subtitlesChosen(const QString &name, const QString &subtitles);

private:
    void HandleAudioThread();
    void HandleVideoThread();
    void prepareAudio(const QString &movie);
    void convertVideo(const QString &movie);
    // A movie of a disc set that goes on over several discs: the frames where
    // its pieces begin, each in its span, a later span moved by as much as
    // the cut before it came early. On the audio worker, with the sound
    // exported and the picture not yet encoded.
    void chooseCuts(const QString &movie);
    // Its streams cut there and multiplexed piece by piece.
    StepResult combinePieces(const QString &movie, const QList<int> &cutFrames) const;
    void removeOlderPieces(const QString &movie, int pieces) const;
    void waitForAudio(const QString &movie);
    void combineAudioVideo(const QString &movie);
    void workerFinished(bool *ownDoneFlag);
    // Joins the workers and reports, on the thread that owns the job.
    void finishOnOwnThread();

    void noteFailure(const QString &movie, const StepResult &result);
    void noteFailure(const QString &movie, const QString &reason, const QString &output = {});
    bool stopRequested() const { return mUserDidCancelConvert.load(); }
    MovieFiles filesOf(const QString &movie) const;
    // The movie (empty for none) the worker of these steps is on.
    void showMovie(std::initializer_list<Step> steps, const QString &movie);
    void showPercent(Step step, int percent);

    const QString mProjectFolder;
    const ConversionSettings mSettings;
    const std::unique_ptr<EncoderEngine> mEngine;
    std::unique_ptr<WorkFolder> mWorkFolder; // from start() to the end
    QStringList mWorkList;
    ConversionReport mReport;
    std::atomic_bool mRunning = false;
    std::atomic_bool mUserDidCancelConvert = false;

    // Shared by the workers, under mLock: the movies one worker has brought
    // to the multiplexing step, the two done flags, the rendezvous (the
    // movie the audio worker is on and whether its sound is out), and what
    // became of each movie.
    std::mutex mLock;
    std::condition_variable mAudioMoved;
    QStringList mCombineArray;
    bool mAudioConvertDone = false;
    bool mVideoConvertDone = false;
    QString mCurrentAudioMovie;
    bool mAudioExtracted = false;
    QHash<QString, ConversionReport::Failure> mFailures;
    QHash<QString, QList<int>> mCutFrames;
    QSet<QString> mCutsChosen; // the movies the audio worker has chosen cuts for, or passed
    QSet<QString> mConverted;

    std::thread mAudioThread;
    std::thread mVideoThread; // started by the audio worker

    // Where each step stands, as last shown; a step's percentage is told
    // only when it changes, the first one always.
    std::mutex mProgressLock;
    std::array<JobProgress, 4> mProgress;
    std::array<bool, 4> mPercentShown {};
};
