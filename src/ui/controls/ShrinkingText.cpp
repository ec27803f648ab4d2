/*
 * Draws one line of text at the largest size that fits the width, down to a floor, and elides what
 * still does not fit. shownSize() is worked out afresh from the current text and width, so a
 * resize needs no stored state. The size hint always uses the full size, so shrinking never feeds
 * back into the layout.
 */
#include "ui/controls/ShrinkingText.h"

#include "ui/controls/ThemedText.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

ShrinkingText::ShrinkingText(qreal size, QFont::Weight weight, qreal minimumScale, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_weight(weight)
    , m_minimumScale(minimumScale)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ShrinkingText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void ShrinkingText::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ShrinkingText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void ShrinkingText::setTextSize(qreal size)
{
    if (size == m_size)
        return;
    m_size = size;
    updateGeometry();
    update();
}

qreal ShrinkingText::shownSize() const
{
    const qreal full = QFontMetricsF(monospacedDigitsFont(m_size, m_weight)).horizontalAdvance(m_text);
    // Empty text has no advance; returning here also avoids dividing by zero.
    if (full <= width() || full <= 0)
        return m_size;
    // At size 40, scale 0.5 and width 100, text 160 wide gives 25; text 250 wide would give 16 and
    // is held at 20, leaving the rest to the ellipsis.
    return std::max(m_size * m_minimumScale, m_size * width() / full);
}

QSize ShrinkingText::sizeHint() const
{
    const QFontMetricsF metrics(monospacedDigitsFont(m_size, m_weight));
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
}

QSize ShrinkingText::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the text, which is what makes it shrink.
    return QSize(0, sizeHint().height());
}

void ShrinkingText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = monospacedDigitsFont(shownSize(), m_weight);
    painter.setFont(font);
    painter.setPen(m_color);
    const QString shown = QFontMetricsF(font).elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), int(m_alignment), shown);
}

void ShrinkingText::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
