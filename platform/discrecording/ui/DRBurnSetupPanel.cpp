/*
 * Adds the burn options to the recorder panel from DRSetupPanel and keeps them consistent with the
 * chosen recorder. deviceChanged() greys the controls that mean nothing for that recorder and
 * starts a background read of its write speeds, whose answer setSpeeds() turns into the speed
 * list. burnObject() turns the current controls into a DRBurn, and accept() stores the choices the
 * user could make in the user's defaults before closing. Stored values seed the controls when the
 * panel is built.
 */
#include "platform/discrecording/ui/DRBurnSetupPanel.h"

#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/plist/UserDefaults.h"
#include "platform/discrecording/ui/ImageFileRow.h"
#include "platform/ui/ThemedTextColour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QThread>

#include <cmath>

namespace {
// One times CD speed in kB/s: 75 sectors of 2352 bytes a second.
constexpr double kCDSpeed = 176.4;
}

DRBurnSetupPanel *DRBurnSetupPanel::setupPanel()
{
    return new DRBurnSetupPanel;
}

DRBurnSetupPanel::DRBurnSetupPanel(QWidget *parent)
    : DRSetupPanel(tr("Burn"), parent)
    , mAppendableBox(new QCheckBox(tr("Leave the disc &open for more"), this))
    , mSpeedBox(new QComboBox(this))
    , mTestBox(new QCheckBox(tr("&Test burn: check that it works, write nothing"), this))
    , mEjectBox(new QCheckBox(tr("E&ject the disc when done"), this))
    , mVerifyBox(new QCheckBox(tr("&Verify the disc after writing"), this))
    , mWarningLabel(new QLabel(this))
    , mImageFileRow(new ImageFileRow(
          QFileDialog::AcceptSave, { tr("Disc images (*.bin *.cue *.iso)"), tr("All files (*)") }, this))
{
    setObjectName(QStringLiteral("mBurnSetupPanel"));
    mSpeedBox->setToolTip(tr("How fast the recorder writes; a slower speed can help with cheap discs"));
    mTestBox->setToolTip(tr("The recorder goes through the whole burn with its laser off: the disc stays blank"));
    mVerifyBox->setToolTip(tr("Read every sector back and compare it with the image; takes about as long as the "
                              "burn"));
    mWarningLabel->setObjectName(QStringLiteral("mWarningLabel"));
    mWarningLabel->setWordWrap(true);
    mWarningLabel->hide();
    ThemedTextColour::set(mWarningLabel, Qt::red);
    form()->insertRow(0, mWarningLabel);
    form()->addRow(tr("Write &speed:"), mSpeedBox);
    form()->addRow(QString(), mTestBox);
    form()->addRow(QString(), mEjectBox);
    form()->addRow(QString(), mAppendableBox);
    form()->addRow(QString(), mVerifyBox);
    form()->addRow(tr("&Image file:"), mImageFileRow);
    mAppendableBox->setChecked(DRBurn::storedAppendableOption());
    mTestBox->setChecked(UserDefaults::value(DRBurnOptionsTest).toBool());
    mEjectBox->setChecked(UserDefaults::value(DRBurnOptionsEject).toBool());
    mVerifyBox->setChecked(UserDefaults::value(DRBurnOptionsVerify).toBool());
    // Only Maximum is offered until the recorder's speeds are read; the stored speed is reselected
    // then.
    setSpeeds({});

    // A new image file path can change whether OK is allowed, so it re-runs deviceChanged().
    connect(mImageFileRow, &ImageFileRow::fileChanged, this, &DRBurnSetupPanel::deviceChanged);
    // DRSetupPanel's constructor runs before this class exists, so its call to the virtual
    // deviceChanged() does not reach this override; this call sets the controls for the first
    // selected recorder.
    deviceChanged();
}

void DRBurnSetupPanel::beginBurnSetupSheet(QWidget *window, QObject *context, Confirmed confirmed)
{
    beginSetupSheetForWindow(window, context, [confirmed = std::move(confirmed)](DRSetupPanel *panel, int returnCode) {
        // Only return code 1, the accepted result, yields a burn; the panel is closed and
        // scheduled for deletion before the callback runs.
        std::shared_ptr<DRBurn> burn = returnCode == 1 ? static_cast<DRBurnSetupPanel *>(panel)->burnObject() : nullptr;
        panel->close();
        panel->deleteLater();
        confirmed(std::move(burn));
    });
}

void DRBurnSetupPanel::setCanSelectAppendableMedia(bool can)
{
    mCanSelectAppendable = can;
    // Turning the option off also unchecks it, so no stale tick is left behind.
    if (!can)
        mAppendableBox->setChecked(false);
    deviceChanged();
}

void DRBurnSetupPanel::setAppendableRefusal(const QString &reason)
{
    mAppendableRefusal = reason;
    // Only the check mark is cleared: accept() skips storing the appendable choice while a refusal
    // is set.
    mAppendableBox->setChecked(false);
    deviceChanged();
}

void DRBurnSetupPanel::setWarning(const QString &text)
{
    mWarningLabel->setText(text);
    mWarningLabel->setVisible(!text.isEmpty());
}

QString DRBurnSetupPanel::warning() const
{
    return mWarningLabel->text();
}

void DRBurnSetupPanel::setSuggestedName(const QString &name)
{
    mImageFileRow->setSuggestedName(name);
}

QString DRBurnSetupPanel::imageFile() const
{
    return mImageFileRow->file();
}

void DRBurnSetupPanel::setImageFile(const QString &path)
{
    mImageFileRow->setFile(path);
}

// The remembered speed is chosen again when the recorder offers it, else the
// fastest below it, else Maximum.
void DRBurnSetupPanel::setSpeeds(const QList<int> &kilobytesPerSecond)
{
    const int wanted = UserDefaults::value(DRBurnOptionsSpeed).toInt();
    mSpeedBox->clear();
    mSpeedBox->addItem(tr("Maximum"), DRDeviceBurnSpeedMax);
    int chosen = 0;
    for (const int speed : kilobytesPerSecond) {
        // Example: 7056 kB/s divided by 176.4 gives 40×; a speed below 88.2 kB/s would round to 0
        // and is shown as 1×.
        const int times = qMax(1, int(std::lround(speed / kCDSpeed)));
        mSpeedBox->addItem(tr("%1× (%2 kB/s)").arg(times).arg(speed), speed);
        // With the list fastest first, the first speed not above the stored one is chosen and
        // kept; a stored value not above DRDeviceBurnSpeedMax keeps Maximum. Example: speeds 7056,
        // 3528, 1764 with 5000 stored choose 3528, row 2.
        if (wanted > DRDeviceBurnSpeedMax && speed <= wanted && chosen == 0)
            chosen = mSpeedBox->count() - 1;
    }
    mSpeedBox->setCurrentIndex(chosen);
}

QList<int> DRBurnSetupPanel::speeds() const
{
    QList<int> list;
    // Row 0 is Maximum, so the list starts at row 1.
    for (int i = 1; i < mSpeedBox->count(); ++i)
        list.append(mSpeedBox->itemData(i).toInt());
    return list;
}

int DRBurnSetupPanel::chosenSpeed() const
{
    return mSpeedBox->currentData().toInt();
}

std::shared_ptr<DRBurn> DRBurnSetupPanel::burnObject() const
{
    auto burn = std::make_shared<DRBurn>(selectedDevice());
    // The tick counts only while the box is enabled, which it is not for the image-file recorder
    // or after a refusal.
    burn->setAppendable(mAppendableBox->isEnabled() && mAppendableBox->isChecked());
    burn->setVerifiesAfterWriting(mVerifyBox->isChecked());
    // The image-file recorder gets only the file; speed, test and eject are not set for it.
    if (selectedDevice() && selectedDevice()->writesImageFile()) {
        burn->setImageFile(imageFile());
        return burn;
    }
    burn->setRequestedSpeed(chosenSpeed());
    burn->setTest(mTestBox->isChecked());
    burn->setEjectWhenDone(mEjectBox->isChecked());
    return burn;
}

// Only choices the user could make are remembered: a greyed control keeps
// what was stored for the burns that offer it.
void DRBurnSetupPanel::accept()
{
    if (mAppendableRefusal.isEmpty())
        DRBurn::storeAppendableOption(mAppendableBox->isChecked());
    UserDefaults::setValue(DRBurnOptionsVerify, mVerifyBox->isChecked());
    // The speed box is enabled only when a physical recorder is chosen, so speed, test and eject
    // are stored only then.
    if (mSpeedBox->isEnabled()) {
        UserDefaults::setValues({ { DRBurnOptionsSpeed, chosenSpeed() }, { DRBurnOptionsTest, mTestBox->isChecked() },
            { DRBurnOptionsEject, mEjectBox->isChecked() } });
    }
    DRSetupPanel::accept();
}

void DRBurnSetupPanel::deviceChanged()
{
    const std::shared_ptr<DRDevice> device = selectedDevice();
    const bool writesFile = device && device->writesImageFile();
    mImageFileRow->setEnabled(writesFile);
    // An image file is written whole: appending, speed, a test and ejecting
    // mean nothing there.
    for (QWidget *control : std::initializer_list<QWidget *> { mSpeedBox, mTestBox, mEjectBox })
        control->setEnabled(device && !writesFile);
    // Appendable also needs the caller's permission and no refusal.
    mAppendableBox->setEnabled(mCanSelectAppendable && mAppendableRefusal.isEmpty() && !writesFile);
    mAppendableBox->setToolTip(appendableToolTip());
    // Writing an image needs a file name first; setOkEnabled() further requires a recorder.
    setOkEnabled(!writesFile || !imageFile().isEmpty());
    // Speeds are re-read only when the recorder itself changes, not on every image file change
    // that also calls this.
    if (device != mSpeedsDevice) {
        mSpeedsDevice = device;
        readSpeeds();
    }
}

QString DRBurnSetupPanel::appendableToolTip() const
{
    if (!mAppendableRefusal.isEmpty())
        return mAppendableRefusal;
    return tr("Leave room to add more to the disc in a later session");
}

// A recorder may take a few seconds to answer: the window goes on meanwhile,
// and an answer for a recorder no longer chosen is dropped.
void DRBurnSetupPanel::readSpeeds()
{
    // Each read takes a new number; an answer carrying a number that is no longer current is
    // dropped.
    const int query = ++mSpeedQuery;
    setSpeeds({});
    if (!mSpeedsDevice || mSpeedsDevice->writesImageFile())
        return;
    auto found = std::make_shared<QList<int>>();
    // The thread holds its own reference to the device and fills the shared list; finished comes
    // after the thread's function returns, so the list is complete when read below.
    QThread *reader = QThread::create([device = mSpeedsDevice, found] { *found = device->writeSpeeds(); });
    connect(reader, &QThread::finished, this, [this, query, found] {
        if (query != mSpeedQuery)
            return;
        setSpeeds(*found);
        emit speedsShown();
    });
    // The thread object deletes itself once finished.
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    reader->start();
}
