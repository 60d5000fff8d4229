#pragma once

#include <QObject>
#include <QString>

struct ConversionReport;
struct ImageReport;

class QLabel;
class QWidget;

// Where the end of a long step (a conversion, an image build) is told: in
// the window's message line, and on the desktop too when the step took a
// while and the person is looking at another window.
class OutcomeLine : public QObject
{
    Q_OBJECT

public:
    // Shorter steps end while the person still watches the window.
    static constexpr qint64 kLongStepMilliseconds = 10000;

    OutcomeLine(QWidget *window, QLabel *line, QObject *parent = nullptr);

    void conversionEnded(const ConversionReport &report);
    void imageEnded(const ImageReport &report);

    // What was last sent to the desktop, for whoever checks it.
    QString lastNotification() const { return mLastNotification; }

private:
    void show(const QString &step, const QString &outcome, qint64 elapsedMilliseconds);

    QWidget *mWindow;
    QLabel *mLine;
    QString mLastNotification;
};
