/*
 * Strokes a capsule along the widget's edge, its path pulled in by half the line width because the
 * pen paints on both sides and the widget clips what falls outside.
 */
#include "ui/controls/CapsuleOutline.h"

#include "look/ContinuousShapes.h"
#include "look/Theme.h"

#include <QPainter>

CapsuleOutline::CapsuleOutline(qreal lineWidth, QWidget *parent)
    : QWidget(parent)
    , m_lineWidth(lineWidth)
{
}

void CapsuleOutline::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_lineWidth / 2;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setPen(QPen(Theme::edge().brush(r), m_lineWidth));
    p.drawPath(capsulePath(r));
}
