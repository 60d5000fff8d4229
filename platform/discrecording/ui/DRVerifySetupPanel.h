#pragma once

#include "platform/discrecording/ui/DRSetupPanel.h"

class ImageFileRow;

// The verify setup sheet: the recorder whose disc is read back, or, for the
// "Disc Image File" recorder, the image file to read (a .cue, or an ISO 9660
// image).
class DRVerifySetupPanel : public DRSetupPanel
{
    Q_OBJECT

public:
    // A new panel; it belongs to the window it is shown on.
    static DRVerifySetupPanel *setupPanel();

    explicit DRVerifySetupPanel(QWidget *parent = nullptr);

    QString imageFile() const;
    void setImageFile(const QString &path);

    // What VerifySession reads for the choice: the recorder's device node or
    // the image file; empty when no recorder is chosen.
    QString source() const;

protected:
    void deviceChanged() override;

private:
    ImageFileRow *mImageFileRow;
};
