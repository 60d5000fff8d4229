/*
 * Builds the window-modal conversion sheet, made of three movie labels, four percent bars, a
 * time-left label and Stop, and then follows a ConversionJob's progressChanged signal. Each
 * progress report is sent, by its step, to the label and bar that step owns, and picture-encoding
 * reports also drive the time-left estimate. Stop disables itself and emits stopClicked, and
 * Escape goes through reject, which clicks Stop only while it is enabled. Each call to follow
 * connects two more handlers to the job.
 */
#include "conversion/ui/ConversionProgressSheet.h"

#include "conversion/ConversionJob.h"
#include "platform/ui/TimeLeftLabel.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QProgressBar *percentBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    // Bars take whole percents from 0 to 100 and start empty.
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

QLabel *movieField(QWidget *parent)
{
    auto *field = new QLabel(parent);
    // The 320-pixel floor keeps the form from shrinking when a field is empty, and names can be
    // selected with the mouse but not edited.
    field->setMinimumWidth(320);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return field;
}

} // namespace

ConversionProgressSheet::ConversionProgressSheet(QWidget *parent)
    : QDialog(parent)
    , mCurrentMovieAudioField(movieField(this))
    , mCurrentMovieVideoField(movieField(this))
    , mCurrentMovieConvertField(movieField(this))
    , mExtractAudioProgress(percentBar(this))
    , mConvertAudioProgress(percentBar(this))
    , mConvertVideoProgress(percentBar(this))
    , mCombineProgress(percentBar(this))
    , mTimeLeftField(new TimeLeftLabel(this))
    , mStopButton(new QPushButton(tr("Stop"), this))
{
    setWindowTitle(tr("Converting Movies"));
    // Window modality blocks only the parent window, not the rest of the application.
    setWindowModality(Qt::WindowModal);

    auto *form = new QFormLayout;
    form->addRow(tr("Sound of:"), mCurrentMovieAudioField);
    form->addRow(tr("Extracting sound:"), mExtractAudioProgress);
    form->addRow(tr("Encoding sound:"), mConvertAudioProgress);
    form->addRow(tr("Picture of:"), mCurrentMovieVideoField);
    form->addRow(tr("Encoding picture:"), mConvertVideoProgress);
    form->addRow(tr("Sound and picture of:"), mCurrentMovieConvertField);
    form->addRow(tr("Combining:"), mCombineProgress);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(mStopButton, QDialogButtonBox::RejectRole);
    // Stop asks the workers to end; the sheet ends when they have.
    connect(mStopButton, &QPushButton::clicked, this, [this] {
        // Disabling comes first, so while the button stays disabled reject ignores Escape and
        // stopClicked is emitted only once.
        mStopButton->setEnabled(false);
        emit stopClicked();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto *bottom = new QHBoxLayout;
    // Stretch factor 1 gives the spare width to the time-left label, which pushes the buttons to
    // the right.
    bottom->addWidget(mTimeLeftField, 1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
}

// Escape would close the sheet while the workers go on: it means Stop.
void ConversionProgressSheet::reject()
{
    // QDialog::reject is never called, so Escape cannot hide the sheet, and once Stop is disabled
    // Escape does nothing at all.
    if (mStopButton->isEnabled())
        mStopButton->click();
}

void ConversionProgressSheet::follow(const ConversionJob *job)
{
    connect(job, &Job::progressChanged, this, &ConversionProgressSheet::showProgress);
    // The whole conversion's time is the pictures' time, as kestrin-batch
    // counts it.
    connect(job, &Job::progressChanged, this, [this, job](const JobProgress &progress) {
        // Only picture-encoding reports move the estimate, so sound and multiplexing reports never
        // change it. wholeFraction combines the worker's movie number, its percent and the job's
        // movie count.
        if (progress.step == ConversionJob::PictureEncoding)
            mTimeLeftField->showFraction(
                ConversionJob::wholeFraction(progress.subStepNumber, progress.percent, job->movieCount()));
    });
}

// Each step shows its worker's movie and its own bar.
void ConversionProgressSheet::showProgress(const JobProgress &progress)
{
    switch (progress.step) {
    case ConversionJob::SoundExport:
        // Only the sound-export and picture steps name a movie. Sound encoding updates only its
        // bar, so the sound field keeps the movie that export last named.
        mCurrentMovieAudioField->setText(progress.subStep);
        mExtractAudioProgress->setValue(progress.wholePercent());
        break;
    case ConversionJob::SoundEncoding:
        mConvertAudioProgress->setValue(progress.wholePercent());
        break;
    case ConversionJob::PictureEncoding:
        mCurrentMovieVideoField->setText(progress.subStep);
        mConvertVideoProgress->setValue(progress.wholePercent());
        break;
    case ConversionJob::Multiplexing:
        showCombining(progress.subStep);
        break;
    }
}

// mplex says nothing about its progress: the bar is busy while it runs.
void ConversionProgressSheet::showCombining(const QString &name)
{
    mCurrentMovieConvertField->setText(name);
    // An empty name means multiplexing has ended, and the range 0..100 turns the bar back into a
    // plain one. A name sets the range 0..0, which Qt draws as a busy bar.
    if (name.isEmpty())
        mCombineProgress->setRange(0, 100);
    else
        mCombineProgress->setRange(0, 0);
    // Resets the bar to empty after either range change.
    mCombineProgress->setValue(0);
}
