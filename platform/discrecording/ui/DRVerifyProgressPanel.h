#pragma once

#include "platform/discrecording/ui/DiscJobProgressPanel.h"

class DRVerifyProgressPanel;
class VerifySession;

class DRVerifyProgressPanelDelegate
{
public:
    virtual ~DRVerifyProgressPanelDelegate() = default;
    // The sheet is closed; the verification is over.
    virtual void verifyProgressPanelDidFinish(DRVerifyProgressPanel *panel) = 0;
};

// The verify progress sheet: runs a VerifySession on its worker thread,
// shows how far the reading is and the comparison's answer, and tells the
// delegate when the user has closed it.
class DRVerifyProgressPanel : public DiscJobProgressPanel
{
    Q_OBJECT

public:
    // A new panel; it belongs to the window it is shown on.
    static DRVerifyProgressPanel *progressPanel();

    explicit DRVerifyProgressPanel(QWidget *parent = nullptr);

    void setDelegate(DRVerifyProgressPanelDelegate *delegate) { mDelegate = delegate; }

    // Takes the session, shows the sheet on `window` and starts it.
    void beginProgressSheetForVerify(VerifySession *session, QWidget *window);

protected:
    void finishJob() override;

private:
    DRVerifyProgressPanelDelegate *mDelegate = nullptr;
};
