#pragma once

#include <QIcon>
#include <QIconEngine>

// A loudspeaker with sound waves, drawn at whatever size and scale it is
// asked for in the palette's text colour: the volume's icon where the
// desktop's theme has none.
class VolumeIcon : public QIconEngine
{
public:
    static QIcon icon();

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
};
