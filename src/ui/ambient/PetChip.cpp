#include "ui/ambient/PetChip.h"

#include "look/Symbols.h"
#include "look/Theme.h"

#include <QPainter>
#include <QPainterPath>

PetChip::PetChip(const QString &symbol, bool isOn, int size, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_isOn(isOn)
    , m_size(size)
{
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void PetChip::set(const QString &symbol, bool isOn)
{
    if (symbol == m_symbol && isOn == m_isOn)
        return;
    m_symbol = symbol;
    m_isOn = isOn;
    update();
}

QColor PetChip::circleColor() const
{
    if (m_isOn)
        return QColor::fromRgbF(1, 1, 1, 0.92f);
    return QColor::fromRgbF(0, 0, 0, m_hovering ? 0.55f : 0.4f);
}

QColor PetChip::symbolColor() const
{
    return m_isOn ? QColor(Qt::black) : QColor::fromRgbF(1, 1, 1, 0.92f);
}

void PetChip::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void PetChip::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void PetChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, m_size, m_size);
    p.setPen(Qt::NoPen);
    p.setBrush(circleColor());
    p.drawEllipse(circle);
    // The rim, inside the circle's edge.
    p.setPen(QPen(Theme::rim().brush(circle), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle.adjusted(0.25, 0.25, -0.25, -0.25));
    const qreal glyph = symbolBoxSize(m_size * 0.42);
    const QRectF box((m_size - glyph) / 2, (m_size - glyph) / 2, glyph, glyph);
    paintSymbol(p, box, m_symbol, symbolColor());
}
