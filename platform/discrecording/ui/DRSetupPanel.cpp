/*
 * Provides the recorder chooser that the burn and erase panels build on: a combo box filled from a
 * background scan, a form for the subclasses' rows, and OK and Cancel buttons. The list starts
 * with only the image-file device and is replaced when the scan finishes. Each refill lets the
 * delegate filter recorders, keeps the current choice when it can, and calls deviceChanged() once.
 */
#include "platform/discrecording/ui/DRSetupPanel.h"

#include "platform/discrecording/DRDevice.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

DRSetupPanel::DRSetupPanel(const QString& title, QWidget* parent)
    : QDialog(parent)
    , mDeviceBox(new QComboBox(this))
    , mScanLabel(new QLabel(tr("Looking for recorders…"), this))
    , mForm(new QFormLayout)
    , mButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    mForm->addRow(tr("Recorder:"), mDeviceBox);
    mForm->addRow(QString(), mScanLabel);
    layout->addLayout(mForm);
    layout->addWidget(mButtons);
    // The button says what it does.
    mButtons->button(QDialogButtonBox::Ok)->setText(title);
    connect(mButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(mButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mDeviceBox, &QComboBox::currentIndexChanged, this, [this] { deviceChanged(); });

    // Until the scan ends the image-file device alone is offered, so the panel can be used at
    // once.
    showDevices({ DRDevice::discImageFileDevice() });
    startScan();
}

void DRSetupPanel::setDelegate(DRSetupPanelDelegate* delegate)
{
    mDelegate = delegate;
    // Refilling with the same list applies the new delegate's filter.
    showDevices(mDevices);
}

void DRSetupPanel::beginSetupSheetForWindow(QWidget* window, QObject* context, DidEnd didEnd)
{
    // Reparenting keeps the current window flags so the panel stays a dialog over its new window.
    if (window && parentWidget() != window)
        setParent(window, windowFlags());
    connect(
        this, &QDialog::finished, context, [this, didEnd](int returnCode) { didEnd(this, returnCode); },
        Qt::SingleShotConnection);
    open();
}

std::shared_ptr<DRDevice> DRSetupPanel::selectedDevice() const
{
    const int index = mDeviceBox->currentIndex();
    // Item data is an index into mDevices rather than the row, because the delegate may leave
    // recorders out; value() gives null for an index out of range.
    return index >= 0 ? mDevices.value(mDeviceBox->currentData().toInt()) : nullptr;
}

void DRSetupPanel::setOkEnabled(bool enabled)
{
    mButtons->button(QDialogButtonBox::Ok)->setEnabled(enabled && selectedDevice());
}

void DRSetupPanel::startScan()
{
    mScanning = true;
    auto found = std::make_shared<QList<std::shared_ptr<DRDevice>>>();
    QThread* scan = QThread::create([found] { *found = DRDevice::devices(); });
    connect(scan, &QThread::finished, this, [this, found] {
        mScanning = false;
        mScanLabel->hide();
        showDevices(*found);
        emit devicesScanned();
    });
    connect(scan, &QThread::finished, scan, &QObject::deleteLater);
    scan->start();
}

void DRSetupPanel::showDevices(const QList<std::shared_ptr<DRDevice>>& devices)
{
    const std::shared_ptr<DRDevice> chosen = selectedDevice();
    mDevices = devices;
    // Signals are blocked while refilling, so clearing and each add do not call deviceChanged();
    // it is called once at the end.
    const QSignalBlocker blocker(mDeviceBox);
    mDeviceBox->clear();
    for (int i = 0; i < mDevices.size(); ++i) {
        if (!mDelegate || mDelegate->setupPanel(this, mDevices[i].get()))
            mDeviceBox->addItem(mDevices[i]->displayName(), i);
    }
    // The earlier choice is found by its index in the new list; a device no longer listed gives -1
    // and the first row is chosen.
    const int kept = chosen ? mDeviceBox->findData(int(mDevices.indexOf(chosen))) : -1;
    // A physical recorder is the likelier choice once one is found.
    mDeviceBox->setCurrentIndex(kept >= 0 && !chosen->writesImageFile() ? kept : (mDeviceBox->count() > 0 ? 0 : -1));
    deviceChanged();
}
