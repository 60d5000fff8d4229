/*
 * Builds a window-modal dialog that stacks the recorder row, a hidden test notice, the bar, the
 * step label and a row holding the time left and Stop. setBurnProgress() copies each JobProgress
 * into the bar, step and time left. Stop only emits stopClicked, and reject() is emptied, so
 * Escape and the close button cannot dismiss the dialog.
 */
#include "burning/ui/BurnProgressSheet.h"

#include "platform/JobProgress.h"
#include "platform/ui/TimeLeftLabel.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

BurnProgressSheet::BurnProgressSheet(QWidget *parent)
    : QDialog(parent)
{
    // Each widget gets an object name so that it can be found by name with findChild.
    setObjectName(QStringLiteral("mBurnProgressSheet"));
    setWindowTitle(tr("Burning"));
    setWindowModality(Qt::WindowModal);

    mDeviceNameField = new QLabel;
    mDeviceNameField->setObjectName(QStringLiteral("mDeviceNameField"));
    mBurnProgressIndicator = new QProgressBar;
    mBurnProgressIndicator->setObjectName(QStringLiteral("mBurnProgressIndicator"));
    mBurnProgressIndicator->setMinimumWidth(360);
    mBurnStepField = new QLabel;
    mBurnStepField->setObjectName(QStringLiteral("mBurnStepField"));
    mTimeLeftField = new TimeLeftLabel;
    mTestNotice = new QLabel(tr("This is a test burn: the recorder's laser stays off and nothing is written to "
                                "the disc."));
    mTestNotice->setObjectName(QStringLiteral("mTestNotice"));
    mTestNotice->setWordWrap(true);
    mTestNotice->hide();
    auto *buttons = new QDialogButtonBox;
    mStopButton = buttons->addButton(tr("Stop"), QDialogButtonBox::RejectRole);
    mStopButton->setObjectName(QStringLiteral("mStopButton"));
    connect(mStopButton, &QPushButton::clicked, this, &BurnProgressSheet::stopClicked);

    auto *form = new QFormLayout;
    form->addRow(tr("Recorder:"), mDeviceNameField);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(mTestNotice);
    layout->addWidget(mBurnProgressIndicator);
    layout->addWidget(mBurnStepField);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(mTimeLeftField, 1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    // The sheet opens as a busy bar with no step text until the first real progress arrives.
    setBurnProgress(JobProgress::of(0, {}, true));
}

void BurnProgressSheet::setBurnProgress(const JobProgress &progress)
{
    // A range of 0 to 0 is Qt's busy bar.
    mBurnProgressIndicator->setRange(0, progress.indeterminate ? 0 : 100);
    // In busy mode the value is set but not shown, because the range is empty.
    mBurnProgressIndicator->setValue(progress.wholePercent());
    mBurnStepField->setText(progress.text);
    if (!progress.indeterminate)
        mTimeLeftField->showFraction(progress.percent / 100);
}

void BurnProgressSheet::setTest(bool test)
{
    setWindowTitle(test ? tr("Test Burn") : tr("Burning"));
    // Hidden again when the test flag is off, so the sheet can be reused for a real burn.
    mTestNotice->setVisible(test);
}

// Escape and the window's close button do nothing: a burn is stopped only by
// its Stop button, and the sheet goes by itself when the burn has ended.
void BurnProgressSheet::reject()
{ }
