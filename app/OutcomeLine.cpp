/*
 * Puts the end of a conversion or image build in the message line, with a tooltip naming the step
 * and the time it ended, and also sends it to the desktop when the step was long and the window is
 * not active.
 */
#include "app/OutcomeLine.h"

#include "app/DesktopNotifier.h"
#include "authoring/ImageReport.h"
#include "conversion/ConversionReport.h"

#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QWidget>

OutcomeLine::OutcomeLine(QWidget *window, QLabel *line, QObject *parent)
    : QObject(parent)
    , mWindow(window)
    , mLine(line)
{ }

void OutcomeLine::conversionEnded(const ConversionReport &report)
{
    show(tr("conversion"), report.outcomeText(), report.elapsedMilliseconds);
}

void OutcomeLine::imageEnded(const ImageReport &report)
{
    show(tr("image build"), report.outcomeText(), report.elapsedMilliseconds);
}

void OutcomeLine::show(const QString &step, const QString &outcome, qint64 elapsedMilliseconds)
{
    const QString time = QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
    mLine->setText(outcome);
    mLine->setToolTip(tr("How the last %1 ended, at %2").arg(step, time));
    // E.g. 12000 ms with another window active notifies; 9000 ms never does.
    if (elapsedMilliseconds < kLongStepMilliseconds || mWindow->isActiveWindow())
        return;
    // Kept only when the notifier reports it was sent.
    if (DesktopNotifier::notify(tr("Kestrin: %1 ended").arg(step), outcome))
        mLastNotification = outcome;
}
