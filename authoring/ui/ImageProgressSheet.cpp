/*
 * Builds the image progress dialog and maps an image job's progress onto it. The step text updates
 * on every report, but only Scan and Write reports move their own bar and the time-left estimate.
 * Being window modal, it blocks only the main window.
 */
#include "authoring/ui/ImageProgressSheet.h"

#include "authoring/ImageJob.h"
#include "platform/ui/TimeLeftLabel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A bar from 0 to 100, matching the whole percents that showProgress passes.
QProgressBar *percentBar(const QString &name)
{
    auto *bar = new QProgressBar;
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

} // namespace

ImageProgressSheet::ImageProgressSheet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("mImageProgressSheet"));
    setWindowTitle(tr("Building the Disc Image"));
    setWindowModality(Qt::WindowModal);

    mImagePathnameField = new QLineEdit;
    mImagePathnameField->setObjectName(QStringLiteral("mImagePathnameField"));
    mImagePathnameField->setReadOnly(true);
    mStepField = new QLabel;
    mStepField->setObjectName(QStringLiteral("mStepField"));
    mScanImageProgress = percentBar(QStringLiteral("mScanImageProgress"));
    mWriteImageProgress = percentBar(QStringLiteral("mWriteImageProgress"));
    mTimeLeftField = new TimeLeftLabel;
    mStopButton = new QPushButton(tr("Stop"));
    mStopButton->setObjectName(QStringLiteral("mStopButton"));
    // The sheet only signals; the controller turns the click into a job stop and disables the
    // button.
    connect(mStopButton, &QPushButton::clicked, this, &ImageProgressSheet::stopClicked);

    auto *form = new QFormLayout;
    form->addRow(tr("Image:"), mImagePathnameField);
    form->addRow(tr("Scanning:"), mScanImageProgress);
    form->addRow(tr("Writing:"), mWriteImageProgress);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(mTimeLeftField, 1);
    buttons->addWidget(mStopButton);
    auto *column = new QVBoxLayout(this);
    column->addWidget(mStepField);
    column->addLayout(form);
    column->addLayout(buttons);
    resize(520, sizeHint().height());
}

void ImageProgressSheet::setScanImageProgress(int percent)
{
    mScanImageProgress->setValue(percent);
}
void ImageProgressSheet::setWriteImageProgress(int percent)
{
    mWriteImageProgress->setValue(percent);
}
void ImageProgressSheet::setStep(const QString &step)
{
    mStepField->setText(step);
}

void ImageProgressSheet::showProgress(const JobProgress &progress)
{
    setStep(progress.text);
    // Any other step leaves both bars and the time-left label as they were.
    if (progress.step == ImageJob::Scan)
        setScanImageProgress(progress.wholePercent());
    else if (progress.step == ImageJob::Write)
        setWriteImageProgress(progress.wholePercent());
    else
        return;
    mTimeLeftField->showFraction(ImageJob::wholeFraction(progress));
}

void ImageProgressSheet::reject()
{
    // Escape and closing the window both reach reject; clicking the button sends stopClicked as a
    // real click does, and QDialog's own reject, which would hide the sheet, is never called.
    mStopButton->click();
}
