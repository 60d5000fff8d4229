#pragma once

#include <QDialog>

struct JobProgress;

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TimeLeftLabel;

// The sheet shown while the disc image is built: the image's name, the
// step, the scan and write bars and Stop. Escape means Stop: the sheet
// closes only when the build has ended.
class ImageProgressSheet : public QDialog
{
    Q_OBJECT

public:
    explicit ImageProgressSheet(QWidget *parent = nullptr);

    QLineEdit *mImagePathnameField;
    QLabel *mStepField;
    QProgressBar *mScanImageProgress;
    QProgressBar *mWriteImageProgress;
    TimeLeftLabel *mTimeLeftField;
    QPushButton *mStopButton;

    void setScanImageProgress(int percent);
    void setWriteImageProgress(int percent);
    void setStep(const QString &step);
    // An image job's progress: its step, and the bar of that step.
    void showProgress(const JobProgress &progress);

signals:
    void stopClicked();

public slots:
    void reject() override;
};
