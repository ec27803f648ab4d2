/*
 * Paints one moment of the breathing motion from the ticker's elapsed time. The scale and both
 * label opacities come from that same time, which keeps the ring and the words in step; no state
 * is kept between frames.
 */
#include "ui/planner/timers/BreathRing.h"

#include "look/Theme.h"
#include "planner/timers/BreakMotion.h"
#include "ui/controls/FrameTicker.h"

#include <QPainter>
#include <QRadialGradient>

namespace {

constexpr double kFramesPerSecond = 30;
constexpr double kGlowOpacity = 0.07;
constexpr double kRingOpacity = 0.22;
constexpr double kRingWidth = 1;
constexpr double kRingInset = 1;
constexpr double kLabelSize = 13;
constexpr double kLabelOpacity = 0.55;

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

} // namespace

BreathRing::BreathRing(QWidget *parent)
    : AnimatedView(kFramesPerSecond, parent)
{
    // Clicks and moves go through to what lies behind the ring.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BreathRing::paintEvent(QPaintEvent *)
{
    if (width() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = ticker().elapsed();
    const BreathRingLayout layout = breathRingLayout(QSizeF(size()));

    if (layout.ring.width() > 0) {
        const double scale = breathScale(t);
        const QPointF centre = layout.ring.center();
        painter.save();
        // Scales about the ring's centre instead of the widget's corner: with the centre at 100
        // and a scale of 1.1, a point at 150 lands on 155. The line's width grows by the same
        // factor.
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        const double radius = layout.ring.width() / 2;
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, white(kGlowOpacity));
        glow.setColorAt(1, white(0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(layout.ring);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(white(kRingOpacity), kRingWidth));
        painter.drawEllipse(layout.ring.adjusted(kRingInset, kRingInset, -kRingInset, -kRingInset));
        painter.restore();
    }

    painter.setFont(Theme::font(kLabelSize, QFont::Medium));
    const struct
    {
        const char *text;
        double opacity;
    } labels[] = {{"Breathe in", breatheInOpacity(t)}, {"Breathe out", breatheOutOpacity(t)}};
    // Drawn after restore(), so the words keep their size. Both share one rectangle, and a label
    // at opacity 0.5 is painted with alpha 0.55 * 0.5 = 0.275.
    for (const auto &label : labels) {
        if (label.opacity <= 0)
            continue;
        painter.setPen(white(kLabelOpacity * label.opacity));
        painter.drawText(layout.labels, Qt::AlignCenter, QString::fromLatin1(label.text));
    }
}
