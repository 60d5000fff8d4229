#pragma once

#include "conversion/MovieState.h"

#include <QIcon>
#include <QIconEngine>

// The icon of a movie's state in the media tree, drawn at whatever size and
// scale it is asked for: a green tick (converted), a blue circling arrow (to
// convert), an amber question mark (missing), a red cross (failed).
class MovieStateIcon : public QIconEngine
{
public:
    static QIcon icon(MovieState::Kind kind);

    explicit MovieStateIcon(MovieState::Kind kind);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    void drawSymbol(QPainter *painter, const QRectF &box) const;

    MovieState::Kind mKind;
};
