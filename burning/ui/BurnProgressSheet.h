#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TimeLeftLabel;
struct JobProgress;

// The sheet shown while a disc is burned: the recorder's name, the bar, the
// step and Stop. Only Stop stops the burn: Escape and the close button do
// nothing, and the sheet closes when the burn has ended.
class BurnProgressSheet : public QDialog
{
    Q_OBJECT

public:
    explicit BurnProgressSheet(QWidget *parent = nullptr);

    QLabel *mDeviceNameField;
    QProgressBar *mBurnProgressIndicator;
    QLabel *mBurnStepField;
    TimeLeftLabel *mTimeLeftField;
    QPushButton *mStopButton;

    void setBurnProgress(const JobProgress &progress);
    // A test burn: the sheet says that nothing is written.
    void setTest(bool test);
    QLabel *mTestNotice;

signals:
    void stopClicked();

public slots:
    void reject() override;
};
