/*
 * Works out which odd content rows overlap a painted area and fills them with the stripe colour.
 * That colour is a fixed pale green on a light palette and the palette's alternate base on a dark
 * one.
 */
#include "media/RowStripes.h"

#include "platform/PaletteColours.h"

#include <QPainter>
#include <QPalette>

#include <cmath>

QColor RowStripes::stripeColor()
{
    // Built once, on the first call, and then shared by every caller.
    static const QColor color = QColor::fromRgbF(227 / 255.0f, 254 / 255.0f, 230 / 255.0f, 1.0f);
    return color;
}

QColor RowStripes::stripeColor(const QPalette &palette)
{
    return PaletteColours::isDark(palette) ? palette.color(QPalette::AlternateBase) : stripeColor();
}

QList<QRect> RowStripes::stripeRects(const QRect &area, int fullRowHeight)
{
    QList<QRect> stripes;
    if (fullRowHeight <= 0 || area.isEmpty())
        return stripes;
    // floor keeps rows right for areas above the content top: y = -5 with rows 20 high gives row
    // -1, which stays odd because -1 % 2 is -1. y = 45 gives row 2, bumped to 3, so the first
    // stripe starts at 60; y = 30 gives row 1, starting at 20, above the area.
    int row = int(std::floor(double(area.y()) / fullRowHeight));
    if (row % 2 == 0)
        ++row;
    const int bottom = area.y() + area.height();
    // Stepping two rows at a time lands only on odd rows, and the loop ends once a stripe would
    // start at or below the area's bottom.
    for (int y = row * fullRowHeight; y < bottom; y += 2 * fullRowHeight)
        stripes.append(QRect(area.x(), y, area.width(), fullRowHeight));
    return stripes;
}

void RowStripes::drawStripesInRect(QPainter &painter, const QRect &area, int fullRowHeight, const QColor &colour)
{
    for (const QRect &stripe : stripeRects(area, fullRowHeight))
        painter.fillRect(stripe, colour);
}
