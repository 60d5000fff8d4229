/*
 * Runs the data-disc commands as chains of window-modal sheets, each ending in a handler that
 * starts the next step. A burn goes through a size check and an optional warning, burnMP3CD_1
 * (which builds the layout and setup panel), handleSetupSheet, a free-space query off the window's
 * thread, burnIfItFits (which starts the progress sheet), and finally an optional verification.
 * Each open sheet is held in a QPointer field, and isBusy refuses new commands while any is up.
 * Save and load use file panels and CompilationFile.
 */
#include "media/ui/DataDiscController.h"

#include "media/CompilationFile.h"
#include "media/MediaTree.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DRFolder.h"
#include "platform/discrecording/DRTrack.h"
#include "platform/discrecording/DiscJob.h"
#include "platform/discrecording/VerifySession.h"
#include "platform/OffThread.h"
#include "platform/discrecording/ui/DRBurnSetupPanel.h"
#include "platform/ui/MessageSheet.h"
#include "settings/Preferences.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsModel.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

DataDiscController::DataDiscController(
    QWidget *window, MP3DataSource *dataSource, Preferences *preferences, QObject *parent)
    : QObject(parent)
    , mMP3Window(window)
    , mDataSource(dataSource)
    , mMediaTree(dataSource->mediaTree())
    , mPreferences(preferences)
{
    // A compilation's name goes with its tree.
    connect(mMediaTree, &MediaTree::treeReplaced, mDataSource, [this] { mDataSource->setRecordTitle(QString()); });
}

DataDiscController::~DataDiscController() = default;

// Without a callback from setIgnoreInsert, nothing is told.
void DataDiscController::ignoreInserts(bool ignore)
{
    if (mIgnoreInsert)
        mIgnoreInsert(ignore);
}

DRBurnSetupPanel *DataDiscController::setupPanel() const
{
    return mSetupPanel;
}

DataDiscLayout::Thresholds DataDiscController::thresholds() const
{
    auto pref = [this](const char *key) { return mPreferences->prefsIntForKey(QString::fromLatin1(key)); };
    // Check boxes become bools by testing for non-zero; the combo values are passed as stored, in
    // the order the Thresholds fields take them.
    return { pref(SettingKeys::prefsWarnSpaceCheckStored) != 0, pref(SettingKeys::prefsWarnSpaceComboStored),
        pref(SettingKeys::prefsWarnMoreCheckStored) != 0, pref(SettingKeys::prefsWarnMoreComboStored) };
}

bool DataDiscController::includeJoliet() const
{
    return mPreferences->prefsIntForKey(SettingKeys::prefsIncludeJolietStored) != 0;
}

bool DataDiscController::isBusy() const
{
    // A QPointer becomes null when its sheet is destroyed, so ended and deleted sheets stop
    // counting; the pending free-space query counts as well.
    return mWarningSheet || mErrorSheet || mSetupPanel || mAskingFreeSpace || mProgressPanel || mVerifyPanel
        || mSavePanel || mOpenPanel;
}

void DataDiscController::burnMP3CD()
{
    if (isBusy()) {
        QApplication::beep();
        return;
    }
    // The byte total is kept because burnIfItFits compares it with the disc's free space later.
    mkBytesUsedValue = DataDiscLayout::compilationBytes(mMediaTree->treeData());
    const qint64 megabytes = DataDiscLayout::megabytes(mkBytesUsedValue);
    const DataDiscLayout::SizeWarning warning = DataDiscLayout::sizeWarning(megabytes, thresholds());
    if (warning == DataDiscLayout::SizeWarning::None)
        burnMP3CD_1();
    else
        showSizeWarning(warning, megabytes);
}

void DataDiscController::showSizeWarning(DataDiscLayout::SizeWarning warning, qint64 megabytes)
{
    const bool notEnough = warning == DataDiscLayout::SizeWarning::NotEnoughMusic;
    const QString title = notEnough ? tr("Not enough music to fill a CD") : tr("Too much music for a CD");
    const QString message = notEnough
        ? tr("The music files that you have selected to be burned on this CD consume %1mb of disc space and will "
             "not fill the CD.  You will not be able to add music to the CD later.  (To change the threshold for "
             "this warning, go to the Preferences panel.)")
        : tr("The music files that you have selected to be burned on this CD consume %1mb of disc space and may be "
             "too much for the CD.  Trying to burn more music onto a CD than the CD can hold will result in a CD "
             "that is unusable.  (To change the threshold for this warning, go to the Preferences panel.)");
    mWarningSheet = MessageSheet::make(mMP3Window,
        notEnough ? QStringLiteral("mNotEnoughMusicSheet") : QStringLiteral("mTooMuchMusicSheet"), title,
        message.arg(megabytes) + QStringLiteral("\n\n") + tr("Are you sure you want to continue ?"));
    mWarningSheet->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    mWarningSheet->button(QMessageBox::Yes)->setText(tr("Burn Anyway"));
    mWarningSheet->button(QMessageBox::No)->setText(tr("Cancel"));
    mWarningSheet->setEscapeButton(QMessageBox::No);
    // A local copy is captured so the handler reads the sheet that actually finished, even once
    // mWarningSheet has been cleared.
    QMessageBox *sheet = mWarningSheet;
    connect(sheet, &QDialog::finished, this,
        [this, sheet] { handleNotFullSheet(sheet->clickedButton() == sheet->button(QMessageBox::Yes) ? 1 : 0); });
    sheet->open();
}

void DataDiscController::handleNotFullSheet(int returnCode)
{
    // Cleared first, so isBusy no longer counts the ended sheet.
    mWarningSheet = nullptr;
    if (returnCode == 1)
        burnMP3CD_1();
    else
        ignoreInserts(false);
}

void DataDiscController::burnMP3CD_1()
{
    ignoreInserts(true);
    // Taken once: it names the volume, dates the track and is reused by verifyBurn to build the
    // same file system again.
    mMadeAt = QDateTime::currentDateTime();
    mRootFolderName = DataDiscLayout::volumeName(mMadeAt);
    mRootVFolder = DataDiscLayout::rootFolder(mMediaTree->treeData(), mRootFolderName);
    // Before the panel is made: it starts from the stored choice.
    if (includeJoliet())
        mPreferences->prefsClearAppendibleCheckbox();
    mSetupPanel = DRBurnSetupPanel::setupPanel();
    // With Joliet, the setup panel offers no appendable media, to match the non-appendable burn
    // set later.
    if (includeJoliet())
        mSetupPanel->setCanSelectAppendableMedia(false);
    mSetupPanel->beginBurnSetupSheet(
        mMP3Window, this, [this](std::shared_ptr<DRBurn> burn) { handleSetupSheet(std::move(burn)); });
}

void DataDiscController::handleSetupSheet(std::shared_ptr<DRBurn> burn)
{
    mSetupPanel = nullptr;
    // A cancelled setup gives no burn, or one without a device; inserts are watched again.
    if (!burn || !burn->device()) {
        ignoreInserts(false);
        return;
    }
    askFreeSpace(burn);
}

// Opening the recorder to look at its disc may take seconds: off the
// window's thread. The burn is being set up until the answer comes.
void DataDiscController::askFreeSpace(const std::shared_ptr<DRBurn> &burn)
{
    // The flag keeps isBusy true while the recorder is being asked.
    mAskingFreeSpace = true;
    // The shared_ptr captured in both lambdas keeps the burn alive until the answer arrives; the
    // result is handled with this object as context.
    OffThread::run(
        this, [burn] { return burn->device()->mediaSpaceFree(); },
        [this, burn](const DRMSF &space) { burnIfItFits(burn, space); });
}

void DataDiscController::burnIfItFits(const std::shared_ptr<DRBurn> &burn, const DRMSF &space)
{
    mAskingFreeSpace = false;
    const uint64_t freeBlocks = DataDiscLayout::freeBlocks(space);
    // The stored byte total is tested against the free blocks reported for the inserted disc.
    if (!DataDiscLayout::fitsOnMedia(mkBytesUsedValue, freeBlocks)) {
        showErrorSheet(QStringLiteral("mNoSpaceSheet"), tr("Not Enough Free Space on Media"),
            tr("The Media that you have inserted to burn music on does not have enough free space for the music you "
               "have selected.  If you want to burn onto the CD you have inserted, remove some of the music files "
               "from your selection and try burning again."));
    } else {
        if (includeJoliet()) {
            // Joliet burns are written as closed discs with a Joliet-only file system on the root
            // folder.
            burn->setAppendable(false);
            mRootVFolder->setExplicitFilesystemMask(DRFSObject::Joliet);
        }
        // Kept so verifyBurn can ask whether to verify and which burn to read back.
        mBurn = burn;
        mProgressPanel = DRBurnProgressPanel::progressPanel();
        mProgressPanel->setDelegate(this);
        mProgressPanel->setVerboseProgressStatus(true);
        mProgressPanel->beginProgressSheetForBurn(
            burn, DRTrack::trackForRootFolder(mRootVFolder, mMadeAt), mMP3Window);
    }
    // Inserts are watched again whether the burn started or the error sheet is up.
    ignoreInserts(false);
}

void DataDiscController::burnProgressPanelDidFinish(DRBurnProgressPanel *panel)
{
    // The result is read before the panel is handed to deleteLater.
    const bool burned = panel->job()->result().succeeded();
    mProgressPanel = nullptr;
    panel->deleteLater();
    // Verifies only a successful burn that was set to verify after writing.
    if (burned && mBurn->isVerifiedAfterWriting())
        verifyBurn();
}

// The producer of the burn is spent: the same tree and time make the same
// file system again, to compare with.
void DataDiscController::verifyBurn()
{
    const DRLayout layout { DRTrack::trackForRootFolder(mRootVFolder, mMadeAt) };
    mVerifyPanel = DRVerifyProgressPanel::progressPanel();
    mVerifyPanel->setDelegate(this);
    mVerifyPanel->beginProgressSheetForVerify(
        VerifySession::after(*mBurn, layout).release(), mMP3Window);
}

void DataDiscController::verifyProgressPanelDidFinish(DRVerifyProgressPanel *panel)
{
    mVerifyPanel = nullptr;
    panel->deleteLater();
}

void DataDiscController::showErrorSheet(
    const QString &name, const QString &text, const QString &informative, const QString &details)
{
    mErrorSheet = MessageSheet::make(mMP3Window, name, text, informative, details);
    // handleErrorSheet: nothing follows an error.
    connect(mErrorSheet, &QDialog::finished, this, [this] { mErrorSheet = nullptr; });
    mErrorSheet->open();
}

// A line of text under the panel's controls says what the panel is for.
QFileDialog *DataDiscController::makeFilePanel(
    const QString &name, const QString &title, const QString &accessory, int width)
{
    // Unlike the add panel, these panels always start in the home folder.
    auto *panel = new QFileDialog(mMP3Window, title, QDir::homePath());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setObjectName(name);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setWindowModality(Qt::WindowModal);
    auto *line = new QLabel(accessory, panel);
    line->setObjectName(QStringLiteral("accessoryLine"));
    line->setFixedSize(width, 20);
    line->setAlignment(Qt::AlignCenter);
    line->setTextInteractionFlags(Qt::NoTextInteraction);
    // The line goes in a new row spanning every column, but only when the dialog's layout is a
    // grid; otherwise the label is a child of the panel but not placed in its layout.
    if (auto *grid = qobject_cast<QGridLayout *>(panel->layout()))
        grid->addWidget(line, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignHCenter);
    return panel;
}

// The first path chosen in a panel that has just ended; empty when cancelled.
QString DataDiscController::endFilePanel(QPointer<QFileDialog> &panel, int returnCode)
{
    // The panel may already be gone, and then nothing counts as chosen.
    const QStringList chosen = panel ? panel->selectedFiles() : QStringList();
    if (panel)
        panel->close();
    panel = nullptr;
    // Example: accepted with "/a.cd3" and "/b.cd3" chosen gives "/a.cd3"; a rejected panel gives
    // empty whatever was selected.
    return returnCode == QDialog::Accepted && !chosen.isEmpty() ? chosen.first() : QString();
}

void DataDiscController::saveMP3CD()
{
    if (isBusy()) {
        QApplication::beep();
        return;
    }
    mSavePanel = makeFilePanel(QStringLiteral("mSaveCompilationPanel"), tr("Save Compilation"),
        tr("Please select a location and save this .cd3 file."), 350);
    mSavePanel->setAcceptMode(QFileDialog::AcceptSave);
    mSavePanel->setFileMode(QFileDialog::AnyFile);
    mSavePanel->selectFile(QStringLiteral("untitled.cd3"));
    connect(mSavePanel, &QDialog::finished, this, &DataDiscController::savePanelDidEnd);
    mSavePanel->open();
}

void DataDiscController::savePanelDidEnd(int returnCode)
{
    const QString chosen = endFilePanel(mSavePanel, returnCode);
    if (chosen.isEmpty())
        return;
    // The path from compilationPath is the one written, reported on failure and used for the
    // title.
    const QString path = CompilationFile::compilationPath(chosen);
    QString error;
    if (!CompilationFile::write(path, mMediaTree->treeData(), &error)) {
        showErrorSheet(QStringLiteral("mSaveFailedSheet"), tr("The compilation could not be saved."),
            tr("Kestrin cannot write the file %1.").arg(path), error);
        return;
    }
    // The title is the name without its extensions: "/x/My Mix.cd3" gives "My Mix".
    mDataSource->setRecordTitle(QFileInfo(path).completeBaseName());
}

void DataDiscController::loadMP3CD()
{
    if (isBusy()) {
        QApplication::beep();
        return;
    }
    mOpenPanel = makeFilePanel(
        QStringLiteral("mLoadCompilationPanel"), tr("Open Compilation"), tr("Please select a saved .cd3 file."), 400);
    mOpenPanel->setAcceptMode(QFileDialog::AcceptOpen);
    // Several files may be picked, but endFilePanel opens only the first.
    mOpenPanel->setFileMode(QFileDialog::ExistingFiles);
    // The panel matches letter case exactly, so both cases are listed.
    mOpenPanel->setNameFilter(tr("Compilations (*.cd3 *.CD3)"));
    connect(mOpenPanel, &QDialog::finished, this, &DataDiscController::openPanelDidEnd);
    mOpenPanel->open();
}

void DataDiscController::openPanelDidEnd(int returnCode)
{
    const QString path = endFilePanel(mOpenPanel, returnCode);
    if (path.isEmpty())
        return;
    CompilationFile::ReadResult read = CompilationFile::read(path);
    // On failure the current tree and title are left as they are.
    if (!read.ok()) {
        showErrorSheet(QStringLiteral("mLoadFailedSheet"), tr("The compilation could not be opened."),
            tr("%1 is not a compilation file that Kestrin can read.").arg(QFileInfo(path).fileName()), read.error);
        return;
    }
    // The disc image no longer shows the tree.
    const QString projectFolder = mPreferences->settings()->projectFolder();
    // With no project folder set, no images are invalidated.
    if (!projectFolder.isEmpty())
        mMediaTree->invalidateImages(projectFolder);
    // The title is set only after the tree, because the treeReplaced handler from the constructor
    // clears it.
    mMediaTree->setTreeData(std::move(read.tree));
    mDataSource->setRecordTitle(QFileInfo(path).completeBaseName());
}
