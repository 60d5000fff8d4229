#pragma once

#include <QColor>
#include <QPalette>

// Colours that stay readable whatever the desktop's theme: on a light
// palette Kestrin's own colours as they always were, on a dark one colours
// taken from the palette or made light enough to read.
class PaletteColours
{
public:
    // The palette's window is darker than mid grey.
    static bool isDark(const QPalette &palette);

    // The contrast ratio of two colours, from 1 (the same) to 21 (black on
    // white), as the accessibility guidelines measure it.
    static double contrast(const QColor &first, const QColor &second);

    // `wanted`, made lighter or darker in the same hue until it reaches the
    // contrast that text needs against `background`.
    static QColor readableOn(const QColor &wanted, const QColor &background);

    // Text of `lightThemeColour` on the palette's `background` role: that
    // colour on a light palette, a readable one of its hue on a dark one.
    static QColor textColour(
        const QColor &lightThemeColour, const QPalette &palette, QPalette::ColorRole background = QPalette::Window);

    // The fill of a bar that warns (a disc too full): a red that the
    // palette's highlighted text reads on, where the bar's fill would be its
    // highlight colour.
    static QColor warningFill(const QPalette &palette);

    // Text needs this much contrast against its background.
    static constexpr double kTextContrast = 4.5;
};
