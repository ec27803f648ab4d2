/*
 * Draws a button as a centred symbol and text inside a stroked capsule. The setters store their
 * values, then ask for a repaint, a new layout or both. sizeHint and paintEvent each add up symbol
 * box, gap and text width in the same way, so a change to one sum must be made in the other, or
 * the content no longer fits the capsule.
 */
#include "ui/controls/CapsuleButton.h"

#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

CapsuleButton::CapsuleButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_font(Theme::font(11.5, QFont::DemiBold))
    , m_color(Theme::text())
    , m_disabledColor(Theme::text())
    , m_outline(&Theme::rim())
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleButton::setSymbol(const QString &symbol, qreal size)
{
    m_symbol = symbol;
    m_symbolSize = size;
    updateGeometry();
    update();
}

void CapsuleButton::setLabel(const QString &text, const QFont &font)
{
    m_text = text;
    m_font = font;
    // Painting uses m_text; the base class's text is set as well because accessibility tools read
    // the button's name from there.
    setText(text);
    updateGeometry();
    update();
}

void CapsuleButton::setColors(const QColor &color, const QColor &disabledColor)
{
    m_color = color;
    m_disabledColor = disabledColor;
    update();
}

void CapsuleButton::setSymbolColor(const QColor &color)
{
    m_symbolColor = color;
    update();
}

void CapsuleButton::setOutline(const ThemeGradient &gradient, qreal width)
{
    // Only the address is kept, so the gradient must outlive the button; a temporary would leave
    // the pointer dangling.
    m_outline = &gradient;
    m_outlineWidth = width;
    update();
}

void CapsuleButton::setMetrics(int inset, int height, int width, int spacing)
{
    m_inset = inset;
    m_height = height;
    m_width = width;
    m_spacing = spacing;
    updateGeometry();
}

void CapsuleButton::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

QSize CapsuleButton::sizeHint() const
{
    if (m_width > 0)
        return QSize(m_width, m_height);
    qreal content = 0;
    if (!m_symbol.isEmpty())
        content += symbolBoxSize(m_symbolSize);
    if (!m_text.isEmpty()) {
        if (content > 0)
            content += m_spacing;
        content += QFontMetricsF(m_font).horizontalAdvance(m_text);
    }
    // Rounding up keeps a fractional width from being cut: content of 40.2 with the default inset
    // of 9 gives 41 + 18 = 59.
    return QSize(static_cast<int>(std::ceil(content)) + 2 * m_inset, m_height);
}

void CapsuleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF bounds = QRectF(rect());
    const QColor color = isEnabled() ? m_color : m_disabledColor;

    const qreal symbolSide = m_symbol.isEmpty() ? 0 : symbolBoxSize(m_symbolSize);
    const qreal textWidth = m_text.isEmpty() ? 0 : QFontMetricsF(m_font).horizontalAdvance(m_text);
    const qreal content = symbolSide + textWidth + (symbolSide > 0 && textWidth > 0 ? m_spacing : 0);
    qreal x = bounds.center().x() - content / 2;
    if (symbolSide > 0) {
        const QRectF box(x, bounds.center().y() - symbolSide / 2, symbolSide, symbolSide);
        // The symbol's own colour applies only while the button is enabled; otherwise the symbol
        // takes the same colour as the text.
        const QColor symbolColor = m_symbolColor.isValid() && isEnabled() ? m_symbolColor : color;
        paintSymbol(painter, box, m_symbol, symbolColor);
        x += symbolSide + (textWidth > 0 ? m_spacing : 0);
    }
    if (textWidth > 0) {
        painter.setFont(m_font);
        painter.setPen(color);
        painter.drawText(QRectF(x, bounds.top(), textWidth + 1, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         m_text);
    }

    // A pen is centred on its path, so moving the path in by half the width keeps the whole stroke
    // inside the widget.
    const qreal half = m_outlineWidth / 2;
    painter.setPen(QPen(m_outline->brush(bounds), m_outlineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(capsulePath(bounds.adjusted(half, half, -half, -half)));
}
