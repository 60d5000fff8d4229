/*
 * Runs a burn from the window. startBurn() first asks BurnJob whether the project can be burned,
 * then shows either the can't-burn sheet or the burn setup sheet. The chosen DRBurn becomes a
 * BurnJob, which goes either to the disc-recording progress panel or through cdrdao under a
 * BurnProgressSheet. Both roads emit writingEnded once, then burnFinished, then verifyRequested
 * for a successful burn set to verify. Eject runs off the main thread over every recorder and
 * shows any failures on a sheet.
 */
#include "burning/ui/KestrinBurner.h"

#include "VCDBurner/VCDBurner.h"
#include "burning/BurnJob.h"
#include "burning/ui/BurnProgressSheet.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DiscJob.h"
#include "platform/OffThread.h"
#include "platform/discrecording/ui/DRBurnSetupPanel.h"
#include "platform/ui/MessageSheet.h"
#include "settings/Preferences.h"
#include "settings/SettingKeys.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

// mRecorderSource defaults to DRDevice::devices. Every job and the eject scan share it.
KestrinBurner::KestrinBurner(QWidget *window, QLineEdit *currentProjectField, Preferences *preferences, QObject *parent)
    : QObject(parent)
    , mVCDWindow(window)
    , mCurrentProjectField(currentProjectField)
    , mPreferences(preferences)
    , mRecorderSource(&DRDevice::devices)
{ }

KestrinBurner::~KestrinBurner() = default;

DRBurnSetupPanel *KestrinBurner::setupPanel() const
{
    return mSetupPanel;
}

BurnProgressSheet *KestrinBurner::burnProgressSheet() const
{
    return mBurnProgressSheet;
}

QMessageBox *KestrinBurner::burnFailedSheet() const
{
    return mBurnFailedSheet;
}

QMessageBox *KestrinBurner::cantBurnSheet() const
{
    return mCantBurnSheet;
}

QString KestrinBurner::currentProjectFolder()
{
    // Kept in a member as well as returned, so the folder of the most recent read stays available.
    mCurrentProjectFolder = mCurrentProjectField->text();
    return mCurrentProjectFolder;
}

void KestrinBurner::startBurn()
{
    if (readyToBurn())
        startBurn1();
}

bool KestrinBurner::readyToBurn()
{
    const QString refusal = BurnJob::whyNotBurnable(currentProjectFolder());
    if (refusal.isEmpty())
        return true;
    mCantBurnSheet = MessageSheet::make(mVCDWindow, QStringLiteral("mCantBurnSheet"),
        tr("The disc image cannot be burned."), refusal + QLatin1Char(' ') + tr("Build Image is in the Disc menu."));
    connect(mCantBurnSheet, &QDialog::finished, this, &KestrinBurner::cantburnPanelDidEnd);
    mCantBurnSheet->open();
    return false;
}

void KestrinBurner::startBurn1()
{
    if (mSetupPanel || isBurning()) {
        QApplication::beep();
        return;
    }
    mSetupPanel = DRBurnSetupPanel::setupPanel();
    mSetupPanel->setAppendableRefusal(VCDBurner::appendableRefusal());
    mSetupPanel->setSuggestedName(QFileInfo(currentProjectFolder()).fileName());
    mSetupPanel->setWarning(BurnJob::overflowWarning(
        currentProjectFolder(), mPreferences->prefsIntForKey(SettingKeys::prefsDiscMinutesStored)));
    // mSetupPanel is cleared before burning so that the guards no longer see an open sheet. A null
    // burn ends without burning.
    mSetupPanel->beginBurnSetupSheet(mVCDWindow, this, [this](std::shared_ptr<DRBurn> burn) {
        mSetupPanel = nullptr;
        if (burn)
            burnTheCD(std::move(burn));
    });
}

void KestrinBurner::burnTheCD(std::shared_ptr<DRBurn> burn)
{
    // A burn without a device can go to neither engine, so it is refused with a beep, the same as
    // a second burn.
    if (isBurning() || !burn || !burn->device()) {
        QApplication::beep();
        return;
    }
    // Any nonzero stored value asks for cdrdao, but the job's engine() decides which road is
    // taken.
    const bool cdrdaoPreferred = mPreferences->prefsIntForKey(SettingKeys::prefsCdrdaoStored) != 0;
    mJob = std::make_unique<BurnJob>(currentProjectFolder(), std::move(burn), cdrdaoPreferred);
    mJob->setRecorderSource(mRecorderSource);
    if (!mJob->layoutFailure().isEmpty())
        qInfo("burnTheCD: %s", qPrintable(mJob->layoutFailure()));
    if (mJob->engine() == BurnEngine::DiscRecording)
        burnWithTheLayer();
    else
        burnWithCdrdao();
}

void KestrinBurner::burnWithTheLayer()
{
    VCDBurner::modifyBurnProperties(mJob->burnObject().get());
    mBurnProgressPanel = DRBurnProgressPanel::progressPanel();
    mBurnProgressPanel->setVerboseProgressStatus(true);
    mBurnProgressPanel->setDelegate(this);
    mBurnProgressPanel->beginProgressSheetForBurn(mJob->burnObject(), *mJob->layout(), mVCDWindow);
    mWriting = true;
    // burnDone also calls setWritingEnded. std::exchange there makes writingEnded fire once per
    // burn, whichever caller comes first.
    connect(mBurnProgressPanel->job(), &DiscJob::finished, this, &KestrinBurner::setWritingEnded);
}

void KestrinBurner::setWritingEnded()
{
    if (std::exchange(mWriting, false))
        emit writingEnded();
}

void KestrinBurner::stopWriting()
{
    if (!mWriting)
        return;
    // The panel's job is stopped directly when there is one. Otherwise the burn is the cdrdao one,
    // which stops through burnPanelStop.
    if (mBurnProgressPanel && mBurnProgressPanel->job())
        mBurnProgressPanel->job()->stop();
    else
        burnPanelStop();
}

void KestrinBurner::burnProgressPanelDidFinish(DRBurnProgressPanel *panel)
{
    const JobResult result = panel->job()->result();
    // The burn is taken out before mJob is reset, so that a verification can still be requested
    // after the job and panel are gone.
    const std::shared_ptr<DRBurn> burn = mJob->burnObject();
    // The panel's burn holds the layout's tracks, and they their reader.
    panel->deleteLater();
    mJob.reset();
    emit burnFinished(result);
    requestVerification(result, burn);
}

void KestrinBurner::requestVerification(const JobResult &result, const std::shared_ptr<DRBurn> &burn)
{
    if (result.succeeded() && burn->isVerifiedAfterWriting())
        emit verifyRequested(burn);
}

// Also the road of a burn that neither engine can make: the job ends at once
// with the reason, shown on the failure sheet.
void KestrinBurner::burnWithCdrdao()
{
    mBurnProgressSheet = new BurnProgressSheet(mVCDWindow);
    mBurnProgressSheet->setAttribute(Qt::WA_DeleteOnClose);
    mBurnProgressSheet->mDeviceNameField->setText(mJob->recorderName());
    mBurnProgressSheet->setTest(mJob->burnObject()->isTest());
    connect(mBurnProgressSheet, &BurnProgressSheet::stopClicked, this, &KestrinBurner::burnPanelStop);
    connect(mBurnProgressSheet, &QDialog::finished, this, &KestrinBurner::cdrdaoBurnPanelDidEnd);
    connect(mJob.get(), &BurnJob::progressChanged, this, &KestrinBurner::setBurnProgress);
    connect(mJob.get(), &BurnJob::finished, this, &KestrinBurner::burnDone);
    mBurnProgressSheet->open();
    // Set before start so that stopWriting does not ignore a stop that arrives as soon as the job
    // runs.
    mWriting = true;
    mJob->start();
}

void KestrinBurner::setBurnProgress(const JobProgress &progress)
{
    if (mBurnProgressSheet)
        mBurnProgressSheet->setBurnProgress(progress);
}

void KestrinBurner::burnPanelStop()
{
    if (!mJob)
        return;
    // Disabled at once so that repeated clicks do not stop the job again while cdrdao takes its
    // grace period to abort.
    if (mBurnProgressSheet)
        mBurnProgressSheet->mStopButton->setEnabled(false);
    killCdrdao();
}

// Only the cdrdao of this burn is stopped; the job shows the cancelling step.
void KestrinBurner::killCdrdao()
{
    mJob->stop();
}

void KestrinBurner::burnDone(const JobResult &result)
{
    // done(1) finishes the sheet, and its finished signal closes it through cdrdaoBurnPanelDidEnd,
    // which deletes it because of WA_DeleteOnClose.
    if (mBurnProgressSheet)
        mBurnProgressSheet->done(1);
    // Its finished() is what brought us here.
    const std::shared_ptr<DRBurn> burn = mJob->burnObject();
    const bool test = burn->isTest();
    // Released to deleteLater rather than reset, so the job outlives the signal call that is still
    // running.
    mJob.release()->deleteLater();
    setWritingEnded();
    emit burnFinished(result);
    requestVerification(result, burn);
    // Nothing was written by a successful test, so it gets an information sheet of its own. Any
    // failure falls through to the failure sheet with the job's reason.
    if (result.succeeded() && test) {
        QMessageBox *sheet
            = MessageSheet::make(mVCDWindow, QStringLiteral("mBurnTestedSheet"), tr("The test burn went well."),
                tr("The recorder can burn this disc. Nothing was written: turn off Test burn to burn it."));
        sheet->setIcon(QMessageBox::Information);
        sheet->open();
    }
    if (result.succeeded())
        return;
    mBurnFailedSheet = MessageSheet::make(
        mVCDWindow, QStringLiteral("mBurnFailedSheet"), tr("The disc was not burned."), result.reason);
    connect(mBurnFailedSheet, &QDialog::finished, this, &KestrinBurner::burnFailedDidEnd);
    mBurnFailedSheet->open();
}

void KestrinBurner::ejectDidEnd(const QStringList &failures)
{
    if (!failures.isEmpty()) {
        mEjectFailedSheet = MessageSheet::make(mVCDWindow, QStringLiteral("mEjectFailedSheet"),
            tr("A disc could not be ejected."), failures.join(QLatin1Char('\n')));
        mEjectFailedSheet->open();
    }
    // Emitted whether or not a failure sheet was shown.
    emit ejectFinished();
}

QString KestrinBurner::burnFailedReason() const
{
    return mBurnFailedSheet ? mBurnFailedSheet->informativeText() : QString();
}

void KestrinBurner::cdrdaoBurnPanelDidEnd(int)
{
    if (mBurnProgressSheet)
        mBurnProgressSheet->close();
}

void KestrinBurner::burnFailedOK()
{
    if (mBurnFailedSheet)
        mBurnFailedSheet->done(1);
}

void KestrinBurner::burnFailedDidEnd(int)
{
    if (mBurnFailedSheet)
        mBurnFailedSheet->close();
}

void KestrinBurner::cantburnPanelOK()
{
    if (mCantBurnSheet)
        mCantBurnSheet->done(1);
}

void KestrinBurner::cantburnPanelDidEnd(int)
{
    if (mCantBurnSheet)
        mCantBurnSheet->close();
}

void KestrinBurner::ejectCD()
{
    // A drive may take seconds to open its tray: keep the window alive.
    OffThread::run(
        this,
        [source = mRecorderSource] {
            QStringList failures;
            // Every recorder is tried even if an earlier one fails. An empty string counts as
            // success.
            for (const std::shared_ptr<DRDevice> &recorder : source()) {
                const QString failure = recorder->ejectMedia();
                if (!failure.isEmpty())
                    failures.append(failure);
            }
            return failures;
        },
        [this](const QStringList &failures) { ejectDidEnd(failures); });
}
