#pragma once

#include <QSlider>

// The position slider of a movie player: a click in its groove goes
// straight to the place clicked, not a page nearer to it, and the handle
// can be dragged on from there.
class PositionSlider : public QSlider
{
    Q_OBJECT

public:
    explicit PositionSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
