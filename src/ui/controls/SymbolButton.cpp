/*
 * Paints a single symbol centred in a rectangle, as a free function and as a button built on it.
 * The button's setters skip unchanged values and otherwise schedule a repaint, where colour,
 * opacity and the pressed state come together.
 */
#include "ui/controls/SymbolButton.h"

#include "look/Symbols.h"
#include "look/Theme.h"

#include <QPainter>

#include <algorithm>

void drawHomeSymbol(QPainter &painter, const QRectF &rect, const QString &name, qreal size, const QColor &color)
{
    // The box gives way to the smaller side: a box of 20 in a 16 by 24 rectangle becomes 16.
    const qreal side = std::min({symbolBoxSize(size), rect.width(), rect.height()});
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintSymbol(painter, box, name, color);
    painter.restore();
}

SymbolButton::SymbolButton(const QString &symbol, qreal size, const QSize &frame, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_frame(frame)
    , m_color(Theme::secondaryText())
{
    setFixedSize(frame);
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void SymbolButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolButton::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SymbolButton::setOpacity(qreal opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void SymbolButton::paintEvent(QPaintEvent *)
{
    // Only the painting stops: a fully transparent button keeps its place and still takes clicks.
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    const QColor color = m_brightensWhenDown && isDown() ? m_color.lighter(130) : m_color;
    drawHomeSymbol(painter, rect(), m_symbol, m_size, color);
}
