/*
 * Paints a named symbol centred in the widget. Size and colour are worked out anew whenever they
 * are needed, from the explicit value or else from the font and palette, so changeEvent() only has
 * to ask for a new layout or a repaint.
 */
#include "ui/controls/OmbrelSymbol.h"

#include "look/Symbols.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

OmbrelSymbol::OmbrelSymbol(const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OmbrelSymbol::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

qreal OmbrelSymbol::symbolSize() const
{
    // An explicit size is the side of the box itself; only a font size goes through
    // symbolBoxSize(). A 12 point font without a pixel size counts as 12 * 96 / 72 = 16.
    if (m_size > 0)
        return m_size;
    // The font's size in design points (pixels at 96 dpi).
    const qreal size = font().pixelSize() > 0 ? font().pixelSize() : font().pointSizeF() * 96.0 / 72.0;
    return symbolBoxSize(size);
}

void OmbrelSymbol::setSymbolSize(qreal size)
{
    if (size == m_size)
        return;
    m_size = size;
    updateGeometry();
    update();
}

QBrush OmbrelSymbol::foreground() const
{
    // A brush without a style stands for no explicit colour, so setting Qt::NoBrush goes back to
    // the palette.
    return m_foreground.style() == Qt::NoBrush ? palette().windowText() : m_foreground;
}

void OmbrelSymbol::setForeground(const QBrush &brush)
{
    m_foreground = brush;
    update();
}

QSize OmbrelSymbol::sizeHint() const
{
    // Rounded up so that a fractional side is not cut: 13.2 asks for 14.
    const int side = int(std::ceil(symbolSize()));
    return {side, side};
}

void OmbrelSymbol::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    } else if (event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}

void OmbrelSymbol::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const qreal side = symbolSize();
    const QRectF box(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    paintSymbol(p, box, m_name, foreground());
}
