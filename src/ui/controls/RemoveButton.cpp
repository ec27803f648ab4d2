/*
 * Paints a small remove button of fixed size, either as a bare faint symbol or as a bright one on
 * a rimmed black disc. The constructor fixes the style, the frame and the symbol size, so painting
 * needs no other state.
 */
#include "ui/controls/RemoveButton.h"

#include "look/Theme.h"
#include "ui/controls/SymbolButton.h"

#include <QPainter>

RemoveButton::RemoveButton(Style style, const QSize &frame, qreal symbolSize, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_frame(frame)
    , m_symbolSize(symbolSize)
{
    setFixedSize(frame);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void RemoveButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    if (m_style == Style::bare) {
        drawHomeSymbol(painter, frame, QStringLiteral("xmark"), m_symbolSize, Theme::secondaryText());
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(frame);
    painter.setPen(QPen(Theme::brightRim().brush(frame), 0.5));
    painter.setBrush(Qt::NoBrush);
    // The 0.5 wide rim is centred on its path, so insetting by half of that, 0.25, keeps the whole
    // stroke inside the frame.
    painter.drawEllipse(frame.adjusted(0.25, 0.25, -0.25, -0.25));
    drawHomeSymbol(painter, frame, QStringLiteral("xmark"), m_symbolSize, Theme::text());
}
