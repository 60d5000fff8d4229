#pragma once

#include <QProgressBar>

// Minutes of movie in the media tree against what the disc holds, with the
// figures written on the bar. A tree longer than the disc fills the bar in a
// warning colour and says by how much in its text.
class FreeSpaceBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit FreeSpaceBar(QWidget *parent = nullptr);

    double minutesUsed() const { return mMinutesUsed; }
    bool overflows() const { return mMinutesUsed > mMaximumMinutes; }
    int maximumMinutes() const { return mMaximumMinutes; }

    void setMinutesUsed(double minutes);
    void setMaximumMinutes(int minutes);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showFigures();
    void showWarningColour();

    double mMinutesUsed = 0.0;
    int mMaximumMinutes = 0;
};
