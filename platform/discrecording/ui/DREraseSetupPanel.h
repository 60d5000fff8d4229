#pragma once

#include "platform/discrecording/ui/DRSetupPanel.h"

class DRErase;
class QRadioButton;

// The erase setup sheet: the recorder whose rewritable disc is blanked, and
// how: quickly (the disc's table of contents only) or completely (every
// sector, which takes as long as burning a full disc). The delegate decides
// which recorders are offered.
class DREraseSetupPanel : public DRSetupPanel
{
    Q_OBJECT

public:
    // A new panel; it belongs to the window it is shown on.
    static DREraseSetupPanel *setupPanel();

    explicit DREraseSetupPanel(QWidget *parent = nullptr);

    // The erase for the chosen recorder and kind; a new object each call.
    std::shared_ptr<DRErase> eraseObject() const;

    QRadioButton *mQuickButton;
    QRadioButton *mCompleteButton;

protected:
    void deviceChanged() override;
};
