/*
 * Paints a round button and takes clicks only inside its circle. The public stop and canSend flags
 * are read while painting and choose colours and symbol; a change to them shows with the next
 * repaint. Whether the button can be pressed is the enabled state's matter, which also sets the
 * cursor.
 */
#include "ui/controls/SendButton.h"

#include "look/Symbols.h"
#include "ui/controls/BubbleShape.h"

#include <QEvent>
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

void SendButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool SendButton::hitButton(const QPoint &pos) const
{
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    // Compares squared distances, so no root is needed: with side 24 the limit is 144, a radius of
    // 12, and a corner at 288 is outside.
    return d.x() * d.x() + d.y() * d.y() <= m_side * m_side / 4.0;
}

void SendButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An arrow that cannot send is grey, not a dimmer blue: nothing about it looks pressable.
    const bool idle = !stop && !canSend;
    const QColor fill = stop ? QColor(255, 255, 255, int(0.15 * 255))
                             : idle ? QColor(255, 255, 255, int(0.10 * 255)) : personBubbleBlue();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(rect()));
    const qreal side = symbolBoxSize(stop ? m_arrowSize * 0.75 : m_arrowSize);
    paintSymbol(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                stop ? QStringLiteral("stop.fill") : QStringLiteral("arrow.up"),
                idle ? QColor(255, 255, 255, int(0.35 * 255)) : QColor(Qt::white));
}
