#pragma once

#include "platform/JobProgress.h"
#include "platform/JobResult.h"

#include <QDialog>

class DiscJob;
class QLabel;
class QProgressBar;
class QPushButton;
class TimeLeftLabel;

// What the burn and erase progress sheets share: a window-modal dialog that
// follows a DiscJob running on its worker thread (the percentage, the step
// text when verbose), offers Stop while it runs, then shows the outcome
// (success, or the failure in words) until the user closes it. Closing it
// calls finishJob(), where the subclass tells its delegate.
class DiscJobProgressPanel : public QDialog
{
    Q_OBJECT

public:
    ~DiscJobProgressPanel() override;

    void setVerboseProgressStatus(bool verbose) { mVerbose = verbose; }

    DiscJob *job() const { return mJob; }
    bool isFinished() const { return mFinished; }
    QString outcomeText() const;

    // Escape or closing the window: ignored while the job runs (only Stop
    // stops it), closes the sheet once the job has ended.
    void reject() override;

protected:
    DiscJobProgressPanel(const QString &title, const QString &workingText, QWidget *parent);

    // A job that cannot be stopped once begun: Stop is greyed with `reason`
    // as its tool tip, and closing the sheet waits for the end.
    void setStopNotPossible(const QString &reason);
    // The text shown while the job runs and says nothing more itself.
    void setWorkingText(const QString &text);
    // Takes the job, shows the sheet on `window` and starts the job.
    void beginWithJob(DiscJob *job, QWidget *window);
    // The user closed the sheet after the job ended.
    virtual void finishJob() = 0;

private:
    void showProgress(const JobProgress &progress);
    void showOutcome(const JobResult &result);
    void stopOrClose();

    DiscJob *mJob = nullptr;
    QString mWorkingText;
    QLabel *mStatusLabel;
    QProgressBar *mBar;
    TimeLeftLabel *mTimeLeftField;
    QPushButton *mButton;
    bool mVerbose = false;
    bool mStoppable = true;
    bool mFinished = false;
    JobResult mResult;
};
