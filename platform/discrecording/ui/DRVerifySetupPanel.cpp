/*
 * Adds an image-file row to the shared recorder chooser and keeps the row and OK in step with the
 * choice. The row is live only for the recorder that writes image files, and OK needs a recorder
 * plus, for that one, a file name that is not empty after trimming.
 */
#include "platform/discrecording/ui/DRVerifySetupPanel.h"

#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/VerifySession.h"
#include "platform/discrecording/ui/ImageFileRow.h"

#include <QFormLayout>

DRVerifySetupPanel *DRVerifySetupPanel::setupPanel()
{
    return new DRVerifySetupPanel;
}

DRVerifySetupPanel::DRVerifySetupPanel(QWidget *parent)
    : DRSetupPanel(tr("Verify"), parent)
    , mImageFileRow(
          new ImageFileRow(QFileDialog::AcceptOpen, { tr("Disc images (*.cue *.iso)"), tr("All files (*)") }, this))
{
    setObjectName(QStringLiteral("mVerifySetupPanel"));
    form()->addRow(tr("&Image file:"), mImageFileRow);
    // Editing the file re-runs the recorder check, so OK follows the typed name.
    connect(mImageFileRow, &ImageFileRow::fileChanged, this, &DRVerifySetupPanel::deviceChanged);
    // Sets the row and OK for whatever is chosen when the panel is built.
    deviceChanged();
}

QString DRVerifySetupPanel::imageFile() const
{
    return mImageFileRow->file();
}

void DRVerifySetupPanel::setImageFile(const QString &path)
{
    mImageFileRow->setFile(path);
}

QString DRVerifySetupPanel::source() const
{
    const std::shared_ptr<DRDevice> device = selectedDevice();
    return device ? VerifySession::sourceOf(*device, imageFile()) : QString();
}

void DRVerifySetupPanel::deviceChanged()
{
    const std::shared_ptr<DRDevice> device = selectedDevice();
    const bool readsFile = device && device->writesImageFile();
    mImageFileRow->setEnabled(readsFile);
    // Example: a physical recorder enables OK at once; the image-file recorder with a blank name
    // leaves OK off.
    setOkEnabled(device && (!readsFile || !imageFile().isEmpty()));
}
