#include "platform/ui/ThemedTextColour.h"

#include "platform/PaletteColours.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

ThemedTextColour::ThemedTextColour(QWidget *widget)
    : QObject(widget)
    , mWidget(widget)
{
    widget->installEventFilter(this);
}

void ThemedTextColour::set(QWidget *widget, const QColor &lightThemeColour)
{
    auto *colour = widget->findChild<ThemedTextColour *>(QString(), Qt::FindDirectChildrenOnly);
    if (!colour)
        colour = new ThemedTextColour(widget);
    colour->mLightThemeColour = lightThemeColour;
    colour->apply();
}

// Only the text colour is the widget's own; the rest, the background it is
// judged against included, follows its parent. Setting the same palette
// again sends no event, so this ends.
void ThemedTextColour::apply()
{
    const QPalette inherited
        = mWidget->parentWidget() ? mWidget->parentWidget()->palette() : QApplication::palette(mWidget);
    QPalette own; // no colour of its own yet
    own.setColor(QPalette::WindowText, PaletteColours::textColour(mLightThemeColour, inherited));
    mWidget->setPalette(own);
}

bool ThemedTextColour::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mWidget && event->type() == QEvent::PaletteChange)
        apply();
    return QObject::eventFilter(watched, event);
}
