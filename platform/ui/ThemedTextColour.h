#pragma once

#include <QColor>
#include <QObject>

class QWidget;

// Gives a widget's text a colour of Kestrin's own (the red of movies that
// cannot be found) that stays readable when the desktop's palette changes:
// that colour on a light palette, a light one of its hue on a dark palette.
class ThemedTextColour : public QObject
{
    Q_OBJECT

public:
    // Sets `widget`'s text colour now and after every change of its palette.
    static void set(QWidget *widget, const QColor &lightThemeColour);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ThemedTextColour(QWidget *widget);
    void apply();

    QWidget *mWidget;
    QColor mLightThemeColour;
};
