/*
 * Draws a loudspeaker from vector shapes, so QIcon gets a sharp picture at any size; pixmap paints
 * into a transparent pixmap of the asked size, and clone returns a new engine since the engine
 * holds no state.
 */
#include "app/VolumeIcon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <algorithm>

QIcon VolumeIcon::icon()
{
    return QIcon(new VolumeIcon);
}

void VolumeIcon::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    // Drawn in the largest centred square; at() maps fractions of that square to points, e.g.
    // at(0.5, 0.5) of a 32 square at the origin is (16, 16).
    const qreal side = std::min(rect.width(), rect.height());
    const QRectF box(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
    const auto at = [&box, side](qreal x, qreal y) { return QPointF(box.x() + x * side, box.y() + y * side); };
    // Disabled icons use the disabled text colour, every other mode the active one.
    const QColor ink = QGuiApplication::palette().color(
        mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath speaker;
    speaker.moveTo(at(0.1, 0.38));
    speaker.lineTo(at(0.28, 0.38));
    speaker.lineTo(at(0.5, 0.16));
    speaker.lineTo(at(0.5, 0.84));
    speaker.lineTo(at(0.28, 0.62));
    speaker.lineTo(at(0.1, 0.62));
    speaker.closeSubpath();
    painter->fillPath(speaker, ink);
    // Stroke 8 % of the side, at least one pixel.
    painter->setPen(QPen(ink, std::max<qreal>(1.0, side * 0.08), Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree: each wave spans 110 degrees, from -55 to 55, on the
    // speaker's right.
    painter->drawArc(QRectF(at(0.42, 0.32), at(0.74, 0.68)), -55 * 16, 110 * 16);
    painter->drawArc(QRectF(at(0.42, 0.16), at(0.94, 0.84)), -55 * 16, 110 * 16);
    painter->restore();
}

QPixmap VolumeIcon::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(), size), mode, state);
    return pixmap;
}

QIconEngine *VolumeIcon::clone() const
{
    return new VolumeIcon;
}

QString VolumeIcon::key() const
{
    return QStringLiteral("VolumeIcon");
}
