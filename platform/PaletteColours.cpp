/*
 * Picks theme-aware colours from sRGB relative luminance. contrast() compares two luminances, and
 * readableOn() steps a colour's HSL lightness until contrast() reaches kTextContrast; textColour()
 * and warningFill() call readableOn() only where a dark palette or a fixed background needs it.
 */
#include "platform/PaletteColours.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    // Undoes the sRGB transfer curve for a channel in 0–1, giving linear light.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

bool PaletteColours::isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

double PaletteColours::contrast(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // The +0.05 keeps the divisor above zero; black on white gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor PaletteColours::readableOn(const QColor &wanted, const QColor &background)
{
    // A background with luminance below 0.18 makes the text lighter; any other makes it darker.
    const bool lighter = luminance(background) < 0.18;
    const QColor hsl = wanted.toHsl();
    const float hue = std::max(0.0f, hsl.hslHueF()); // -1 for a grey
    float lightness = hsl.lightnessF();
    QColor colour = wanted;
    // White on a dark background and black on a light one always reach it.
    while (contrast(colour, background) < kTextContrast && lightness > 0.0f && lightness < 1.0f) {
        lightness = std::clamp(lightness + (lighter ? 0.02f : -0.02f), 0.0f, 1.0f);
        colour = QColor::fromHslF(hue, hsl.hslSaturationF(), lightness, hsl.alphaF());
    }
    return colour;
}

QColor PaletteColours::textColour(
    const QColor &lightThemeColour, const QPalette &palette, QPalette::ColorRole background)
{
    return isDark(palette) ? readableOn(lightThemeColour, palette.color(background)) : lightThemeColour;
}

QColor PaletteColours::warningFill(const QPalette &palette)
{
    // The red is checked against HighlightedText, which is the text drawn on top of the bar.
    return readableOn(QColor(0xe0, 0x1b, 0x24), palette.color(QPalette::HighlightedText));
}
