/*
 * Changes only the mouse press: a left click beside a horizontal slider's handle sets the value
 * under the pointer, then the normal press runs.
 */
#include "app/PositionSlider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

PositionSlider::PositionSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{ }

void PositionSlider::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && !handle.contains(at) && orientation() == Qt::Horizontal) {
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        // The handle's centre goes where the click is.
        const int span = groove.width() - handle.width();
        const int position = at.x() - groove.x() - handle.width() / 2;
        setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), position, span, option.upsideDown));
    }
    // Run after the jump, so the handle now under the pointer is grabbed and can be dragged on.
    QSlider::mousePressEvent(event);
}
