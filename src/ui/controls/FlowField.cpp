/*
 * Paints soft coloured glows over black. Position, size and strength come from the flowGlow
 * functions, worked out from the ticker's elapsed time and the widget's size, so no motion state
 * is kept here.
 */
#include "ui/controls/FlowField.h"

#include "planner/timers/BreakMotion.h"
#include "ui/controls/FrameTicker.h"

#include <QPainter>
#include <QRadialGradient>

namespace {

// The glows drift slowly: 15 frames a second is plenty.
constexpr double kFramesPerSecond = 15;
// Alpha along a glow's radius: kInner at the centre, kMiddle at 45% of the way, zero at the rim.
constexpr double kInner = 0.32;
constexpr double kMiddle = 0.12;
constexpr double kMiddleAt = 0.45;

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

} // namespace

FlowField::FlowField(QWidget *parent)
    : AnimatedView(kFramesPerSecond, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FlowField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Must cover the whole widget, as WA_OpaquePaintEvent stops Qt from clearing it first.
    painter.fillRect(rect(), Qt::black);
    if (width() <= 0)
        return;
    const double t = ticker().elapsed();
    const QSizeF size(width(), height());
    const auto &glows = flowGlows();
    for (int i = 0; i < int(glows.size()); ++i) {
        const QPointF centre = flowGlowCentre(i, t, size);
        const double radius = flowGlowRadius(i, size);
        // Written this way round so that NaN is skipped too.
        if (!(radius > 0))
            continue;
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0, withAlpha(glows[i].colour, kInner));
        gradient.setColorAt(kMiddleAt, withAlpha(glows[i].colour, kMiddle));
        gradient.setColorAt(1, withAlpha(glows[i].colour, 0));
        // Multiplies the gradient's alpha: 0.5 here makes the centre 0.16.
        painter.setOpacity(flowGlowOpacity(i, t));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(centre, radius, radius);
    }
}
