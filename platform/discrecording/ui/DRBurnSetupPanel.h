#pragma once

#include "platform/discrecording/ui/DRSetupPanel.h"

class DRBurn;
class ImageFileRow;
class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

// The burn setup sheet: the recorder, its write speed (the recorder's own
// list, read on a worker thread, and "Maximum"), a test burn, ejecting the
// disc when done, whether the disc stays appendable, verifying it after
// writing, and, for the "Disc Image File" recorder, the file to write. The choices are remembered in the
// user's defaults (DRBurnOptions…). burnObject() carries the confirmed ones.
class DRBurnSetupPanel : public DRSetupPanel
{
    Q_OBJECT

public:
    // A new panel; it belongs to the window it is shown on.
    static DRBurnSetupPanel *setupPanel();

    explicit DRBurnSetupPanel(QWidget *parent = nullptr);

    // What follows the sheet: the burn the person confirmed, or null after
    // Cancel. The sheet is closed by then, and goes soon after.
    using Confirmed = std::function<void(std::shared_ptr<DRBurn> burn)>;
    // Shows the panel as a sheet on `window`, as beginSetupSheetForWindow
    // does, and ends it: every burn setup sheet opens and closes this way.
    void beginBurnSetupSheet(QWidget *window, QObject *context, Confirmed confirmed);

    // False: the appendable option is off and cannot be turned on.
    void setCanSelectAppendableMedia(bool can);
    // The appendable option is off and greyed, with `reason` as its tool
    // tip; the remembered choice is kept for burns that can use it.
    void setAppendableRefusal(const QString &reason);

    // Something to know before writing (an image longer than the disc),
    // shown above the choices; empty for none.
    void setWarning(const QString &text);
    QString warning() const;

    // The name the image file chooser offers ("Summer" gives Summer.bin),
    // in the folder an image file was last chosen in.
    void setSuggestedName(const QString &name);

    QString imageFile() const;
    void setImageFile(const QString &path);

    // The write speeds offered for the chosen recorder, kB/s, fastest first;
    // "Maximum" comes before them.
    void setSpeeds(const QList<int> &kilobytesPerSecond);
    QList<int> speeds() const;

    // The burn for the chosen recorder with the chosen options; a new object
    // each call.
    std::shared_ptr<DRBurn> burnObject() const;

    void accept() override;

    QCheckBox *mAppendableBox;
    QComboBox *mSpeedBox;
    QCheckBox *mTestBox;
    QCheckBox *mEjectBox;
    QCheckBox *mVerifyBox;

signals:
    // The chosen recorder's speeds are read and shown.
    void speedsShown();

protected:
    void deviceChanged() override;

private:
    void readSpeeds();
    int chosenSpeed() const;
    QString appendableToolTip() const;

    QLabel *mWarningLabel;
    ImageFileRow *mImageFileRow;
    bool mCanSelectAppendable = true;
    QString mAppendableRefusal;
    int mSpeedQuery = 0;
    std::shared_ptr<DRDevice> mSpeedsDevice;
};
