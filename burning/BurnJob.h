#pragma once

#include "burning/BurnEngine.h"
#include "burning/CdrdaoDevice.h"
#include "platform/discrecording/DRTrack.h"
#include "platform/Job.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

class BurnSession;
class DRBurn;

// Writes the project's disc image (Kestrin.toc and the image files it names)
// with the recorder and properties of a confirmed burn setup, through the
// disc-recording layer or with cdrdao: the job reads the TOC into a layout
// and chooses the engine when it is made, then runs the burn on a worker
// thread, which also derives cdrdao's device (that may scan the recorders).
//
// Needs no window: the burn sheet, the batch command and tests follow it
// through its signals, which arrive on the thread that owns the job; the
// worker posts every change there. Its progress is a whole percentage, or
// indeterminate while the engine cannot say how far it is (before the first
// figures, while the disc is finished).
class BurnJob : public Job
{
    Q_OBJECT

public:
    static constexpr const char *kTocFileName = "Kestrin.toc";

    // Main thread. `cdrdaoPreferred`: the preferences choose cdrdao.
    BurnJob(
        const QString &projectFolder, std::shared_ptr<DRBurn> burn, bool cdrdaoPreferred, QObject *parent = nullptr);
    ~BurnJob() override;

    // Whether the folder or one below it holds a disc image file (*.img,
    // in lower case, as the image builder names them).
    static bool projectHasDiscImage(const QString &projectFolder);
    // Why the project's disc image must not be burned, or empty when it may:
    // there is none, it is marked out of date (a build that changed or did
    // not finish), or its TOC names a file that is missing or cut short.
    static QString whyNotBurnable(const QString &projectFolder);
    // What to tell before writing an image longer than a CD of
    // `discMinutes`; empty when it fits or there is no image to measure.
    static QString overflowWarning(const QString &projectFolder, int discMinutes);

    BurnEngine engine() const { return mEngine; }
    std::shared_ptr<DRBurn> burnObject() const { return mBurn; }
    // The layout of a burn through the layer, from the job's making to the
    // end of that burn; none on the cdrdao road.
    const std::optional<DRLayout> &layout() const { return mLayout; }
    // cdrdao's --device argument for the chosen recorder, known once the
    // cdrdao burn has begun; empty before and on the other roads.
    QString deviceString() const { return mDeviceString; }
    // Where the cdrdao road finds every recorder when the chosen one's path
    // is no device node: the layer's list unless set otherwise. Asked on the
    // worker, never on the job's thread.
    void setRecorderSource(CdrdaoDevice::RecorderSource source) { mRecorderSource = std::move(source); }
    // Why no layout could be made, when none could.
    QString layoutFailure() const { return mLayoutFailure; }
    QString recorderName() const;
    QString tocPath() const;

    // Starts the burn; finished() follows on this object's thread.
    void start();
    // start(), then runs this thread's events until finished().
    JobResult run();
    // Asks the engine to stop; the job ends soon after, as a failure with
    // the engine's last word.
    void stop() override;

    bool isRunning() const override { return mRunning; }
    JobResult result() const { return mResult; }
    JobProgress progress() const { return mProgress; }

private:
    void startDiscRecording();
    void startCdrdao();
    void HandleCdrdaoThread();
    void showProgress(const JobProgress &progress);
    void burnDone(const JobResult &result);

    QString mProjectFolder;
    std::shared_ptr<DRBurn> mBurn;
    std::optional<DRLayout> mLayout;
    QString mLayoutFailure;
    QString mDeviceString;
    CdrdaoDevice::RecorderSource mRecorderSource;
    BurnEngine mEngine = BurnEngine::None;

    bool mRunning = false;
    JobProgress mProgress;
    JobResult mResult;
    std::atomic_bool mStop = false;
    QPointer<BurnSession> mSession;
    std::thread mCdrdaoThread;
};
