#include "ui/controls/SendButton.h"

#include "look/Symbols.h"
#include "ui/controls/BubbleShape.h"

#include <QPainter>

SendButton::SendButton(QWidget *parent, int side, qreal arrowSize)
    : QAbstractButton(parent)
    , m_side(side)
    , m_arrowSize(arrowSize)
{
    setObjectName(QStringLiteral("send"));
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

bool SendButton::hitButton(const QPoint &pos) const
{
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= m_side * m_side / 4.0;
}

void SendButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = stop ? QColor(255, 255, 255, int(0.15 * 255)) : personBubbleBlue();
    if (!stop && !canSend)
        fill.setAlphaF(0.35f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(rect()));
    const qreal side = symbolBoxSize(stop ? m_arrowSize * 0.75 : m_arrowSize);
    paintSymbol(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                stop ? QStringLiteral("stop.fill") : QStringLiteral("arrow.up"), Qt::white);
}
