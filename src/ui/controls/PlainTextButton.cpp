/*
 * Draws a button that is nothing but its centred text, sized from the same font it paints with. It
 * takes no keyboard focus and keeps the arrow cursor.
 */
#include "ui/controls/PlainTextButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

PlainTextButton::PlainTextButton(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
{
    setText(text);
    setFont(font);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
}

void PlainTextButton::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize PlainTextButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The width is rounded up and gets 2 spare pixels, one on each side of the centred text.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 2, int(std::ceil(metrics.height())));
}

void PlainTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QColor color = m_color;
    // Pressing scales the colour's own alpha, so an opaque text drops to 0.6 and one at 0.5 to
    // 0.3.
    if (isDown())
        color.setAlphaF(color.alphaF() * 0.6);
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
