/*
 * Paints a symbol centred in a rimmed disc and limits clicks to that disc.
 */
#include "ui/controls/CircleSymbolButton.h"

#include "look/Symbols.h"
#include "look/Theme.h"

#include <QPainter>

namespace {

constexpr qreal kRimWidth = 0.5;

} // namespace

CircleSymbolButton::CircleSymbolButton(const QString &symbol, qreal symbolSize, int side, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_symbolSize(symbolSize)
    , m_side(side)
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
}

void CircleSymbolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen straddles its path, so the box is inset by half the rim: at side 20 it spans 0.25 to
    // 19.75 and the stroke ends at the widget's edge, unclipped.
    const QRectF box = QRectF(rect()).adjusted(kRimWidth / 2, kRimWidth / 2, -kRimWidth / 2, -kRimWidth / 2);
    painter.setPen(QPen(Theme::edge().brush(box), kRimWidth));
    painter.setBrush(isDown() ? Theme::hairline() : Theme::hover());
    painter.drawEllipse(box);
    const qreal glyph = symbolBoxSize(m_symbolSize);
    QRectF symbolBox(0, 0, glyph, glyph);
    symbolBox.moveCenter(box.center());
    paintSymbol(painter, symbolBox, m_symbol, Theme::text());
}

bool CircleSymbolButton::hitButton(const QPoint &pos) const
{
    // Measures from the pixel's middle. At side 20, (0, 0) gives 180.5 > 100 and misses; (0, 10)
    // gives 90.5 and hits.
    const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    const qreal r = m_side / 2.0;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}
