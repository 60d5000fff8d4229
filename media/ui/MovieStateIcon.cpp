/*
 * Paints a movie's state badge as a QIconEngine: a filled circle in the kind's colour with a white
 * stroked symbol on it. icon() builds one QIcon per kind and hands out copies of it. Every size is
 * scaled from the side of the largest centred square in rect.
 */
#include "media/ui/MovieStateIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

QColor fillOf(MovieState::Kind kind)
{
    switch (kind) {
    case MovieState::Kind::Converted:
        return QColor(0x26, 0xa2, 0x69);
    case MovieState::Kind::ToConvert:
        return QColor(0x1c, 0x71, 0xd8);
    case MovieState::Kind::Missing:
        return QColor(0xc6, 0x46, 0x00);
    case MovieState::Kind::Failed:
        return QColor(0xc0, 0x1c, 0x28);
    }
    // Reached only for a kind value outside the four cases.
    return Qt::gray;
}

} // namespace

QIcon MovieStateIcon::icon(MovieState::Kind kind)
{
    // Built on the first call and shared afterwards. icons[int(kind)] relies on the four kinds
    // converting to 0 to 3 in this order.
    static QIcon icons[4] = { QIcon(new MovieStateIcon(MovieState::Kind::Converted)),
        QIcon(new MovieStateIcon(MovieState::Kind::ToConvert)), QIcon(new MovieStateIcon(MovieState::Kind::Missing)),
        QIcon(new MovieStateIcon(MovieState::Kind::Failed)) };
    return icons[int(kind)];
}

MovieStateIcon::MovieStateIcon(MovieState::Kind kind)
    : mKind(kind)
{ }

void MovieStateIcon::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    const qreal side = std::min(rect.width(), rect.height());
    // Example: a 32 by 20 rect gives side 20 and box (6, 0, 20, 20).
    const QRectF box(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
    // save and restore keep this opacity, pen and brush off the caller's painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (mode == QIcon::Disabled)
        painter->setOpacity(0.45);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fillOf(mKind));
    // A 4% inset on each side keeps the antialiased edge inside the box. At side 20 the circle is
    // 18.4 across.
    painter->drawEllipse(box.adjusted(side * 0.04, side * 0.04, -side * 0.04, -side * 0.04));
    drawSymbol(painter, box);
    painter->restore();
}

void MovieStateIcon::drawSymbol(QPainter *painter, const QRectF &box) const
{
    const qreal side = box.width();
    const auto at = [&box, side](qreal x, qreal y) { return QPointF(box.x() + x * side, box.y() + y * side); };
    // The pen is 13% of the side but at least 1.2 wide. Side 16 gives 2.08; side 8 would give
    // 1.04, so it gets 1.2.
    QPen pen(Qt::white, std::max<qreal>(1.2, side * 0.13), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPainterPath path;
    switch (mKind) {
    case MovieState::Kind::Converted:
        path.moveTo(at(0.28, 0.52));
        path.lineTo(at(0.44, 0.68));
        path.lineTo(at(0.73, 0.35));
        break;
    case MovieState::Kind::ToConvert: {
        const QRectF ring(at(0.3, 0.3), at(0.7, 0.7));
        // Qt angles run counterclockwise from three o'clock. The arc starts at the top and sweeps
        // 270 degrees, leaving the top-right quarter open.
        path.arcMoveTo(ring, 90);
        path.arcTo(ring, 90, 270);
        // The arrow's head at the ring's open end.
        path.moveTo(at(0.5, 0.18));
        path.lineTo(at(0.62, 0.3));
        path.lineTo(at(0.5, 0.42));
        break;
    }
    case MovieState::Kind::Missing:
        path.moveTo(at(0.37, 0.38));
        path.cubicTo(at(0.37, 0.2), at(0.65, 0.2), at(0.64, 0.38));
        path.cubicTo(at(0.63, 0.5), at(0.5, 0.5), at(0.5, 0.6));
        path.moveTo(at(0.5, 0.76));
        // The round cap turns this very short segment into a dot.
        path.lineTo(at(0.5, 0.77));
        break;
    case MovieState::Kind::Failed:
        path.moveTo(at(0.34, 0.34));
        path.lineTo(at(0.66, 0.66));
        path.moveTo(at(0.66, 0.34));
        path.lineTo(at(0.34, 0.66));
        break;
    }
    painter->drawPath(path);
}

QPixmap MovieStateIcon::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    // A new pixmap's contents are undefined, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(), size), mode, state);
    return pixmap;
}

QIconEngine *MovieStateIcon::clone() const
{
    return new MovieStateIcon(mKind);
}

QString MovieStateIcon::key() const
{
    return QStringLiteral("MovieStateIcon");
}
