/*
 * Follows one disc job in a window-modal sheet. beginWithJob takes the job, connects its progress
 * and finish signals and starts it; showProgress turns each report into the bar and the status
 * text, and showOutcome records the result and turns Stop into Close. stopOrClose serves the
 * single button: while the job runs it asks the job to stop, and after the end it closes the sheet
 * with Accepted or Rejected by the result and then calls finishJob. mFinished separates the two
 * phases, and any progress that arrives after it is set is ignored.
 */
#include "platform/discrecording/ui/DiscJobProgressPanel.h"

#include "platform/discrecording/DiscJob.h"
#include "platform/ui/TimeLeftLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The bar counts tenths of a percent: 12.34 % sets 123.
constexpr int kBarSteps = 1000;
constexpr int kMinimumWidth = 420;
}

DiscJobProgressPanel::DiscJobProgressPanel(const QString &title, const QString &workingText, QWidget *parent)
    : QDialog(parent)
    , mWorkingText(workingText)
    , mStatusLabel(new QLabel(workingText, this))
    , mBar(new QProgressBar(this))
    , mTimeLeftField(new TimeLeftLabel(this))
    , mButton(new QPushButton(tr("Stop"), this))
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(kMinimumWidth);
    mStatusLabel->setWordWrap(true);
    mStatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mBar->setRange(0, kBarSteps);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mStatusLabel);
    layout->addWidget(mBar);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(mTimeLeftField, 1);
    bottom->addWidget(mButton);
    layout->addLayout(bottom);
    connect(mButton, &QPushButton::clicked, this, &DiscJobProgressPanel::stopOrClose);
}

DiscJobProgressPanel::~DiscJobProgressPanel() = default;

QString DiscJobProgressPanel::outcomeText() const
{
    return mFinished ? mStatusLabel->text() : QString();
}

void DiscJobProgressPanel::setStopNotPossible(const QString &reason)
{
    // Stop stays greyed while the job runs; if the job has already ended, the button stays usable
    // as Close.
    mStoppable = false;
    mButton->setEnabled(mFinished);
    mButton->setToolTip(reason);
}

void DiscJobProgressPanel::setWorkingText(const QString &text)
{
    mWorkingText = text;
    mStatusLabel->setText(text);
}

void DiscJobProgressPanel::beginWithJob(DiscJob *job, QWidget *window)
{
    // A panel follows one job only; the job becomes the panel's child and is deleted with it.
    Q_ASSERT(!mJob);
    mJob = job;
    mJob->setParent(this);
    // Passing the current window flags keeps the dialog a separate window, since
    // QWidget::setParent alone resets the flags.
    if (window && parentWidget() != window)
        setParent(window, windowFlags());
    connect(mJob, &DiscJob::progressChanged, this, &DiscJobProgressPanel::showProgress);
    connect(mJob, &DiscJob::finished, this, &DiscJobProgressPanel::showOutcome);
    open();
    mJob->start();
}

// Escape and the window's close button only close an ended job's sheet: a
// stray key must not ruin a disc. Stop is the button.
void DiscJobProgressPanel::reject()
{
    if (mFinished)
        stopOrClose();
}

void DiscJobProgressPanel::showProgress(const JobProgress &progress)
{
    // A report that arrives after the outcome must not overwrite it.
    if (mFinished)
        return;
    mBar->setValue(int(std::lround(progress.percent * kBarSteps / 100.0)));
    const QString step = mVerbose && !progress.text.isEmpty() ? progress.text : mWorkingText;
    mStatusLabel->setText(tr("%1 (%2 %)").arg(step).arg(progress.wholePercent()));
    // An indeterminate report leaves the time left as it was.
    if (!progress.indeterminate)
        mTimeLeftField->showFraction(progress.percent / 100);
}

void DiscJobProgressPanel::showOutcome(const JobResult &result)
{
    mFinished = true;
    mResult = result;
    mTimeLeftField->clear();
    if (result.succeeded())
        mBar->setValue(kBarSteps);
    QString text = result.reason;
    if (text.isEmpty())
        text = result.succeeded() ? tr("Done.") : tr("The job failed.");
    mStatusLabel->setText(text);
    mButton->setText(tr("Close"));
    mButton->setEnabled(true);
    mButton->setToolTip(QString());
}

void DiscJobProgressPanel::stopOrClose()
{
    // While an unstoppable job runs, the click does nothing.
    if (!mFinished && !mStoppable)
        return;
    if (!mFinished) {
        mJob->stop();
        mButton->setEnabled(false);
        // Stop is only a request; the sheet stays until the job's finished signal arrives.
        mStatusLabel->setText(tr("Stopping…"));
        return;
    }
    // The sheet closes before the subclass tells its delegate in finishJob.
    done(mResult.succeeded() ? QDialog::Accepted : QDialog::Rejected);
    finishJob();
}
