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
    bool overflows() const { return mDiscSet.isEmpty() && mMinutesUsed > mMaximumMinutes; }
    int maximumMinutes() const { return mMaximumMinutes; }

    void setMinutesUsed(double minutes);
    void setMaximumMinutes(int minutes);
    // The movies go on a set of discs: each disc's share in words instead
    // of the minutes, and how full the set is (0 to 1). Empty words: one disc.
    void setDiscSet(const QString &shares, double fill);
    QString discSet() const { return mDiscSet; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showFigures();
    void showDiscSet();
    void showWarningColour();

    double mMinutesUsed = 0.0;
    int mMaximumMinutes = 0;
    QString mDiscSet;
    double mDiscSetFill = 0.0;
};
