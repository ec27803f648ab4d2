/*
 * Paints layered glass and fades its moon layer when the closed state changes. setLook stores the
 * look and starts the fade, each animation step writes m_moon and asks for a repaint, and
 * paintEvent passes the stored values to the static paint. That function uses no widget state, so
 * other widgets can draw the same glass with it.
 */
#include "ui/notch/EdgeGlass.h"

#include "look/ContinuousShapes.h"
#include "look/Theme.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

namespace {

// No backdrop blur on the desktop: a dark, mostly opaque stand-in for the frosted material.
const QColor kBackdrop(18, 20, 26, 215);
constexpr qreal kDimOpacity = 0.32;
constexpr qreal kGlowOpacity = 0.38;
constexpr qreal kGlowGrey = 0.85;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

EdgeGlass::EdgeGlass(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_moonFade = new QVariantAnimation(this);
    connect(m_moonFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_moon = value.toReal();
        update();
    });
}

void EdgeGlass::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    update();
}

void EdgeGlass::setLook(qreal radius, bool darker, const QColor &rim, bool closed)
{
    m_radius = radius;
    m_darker = darker;
    m_rim = rim;
    if (closed != m_closed) {
        m_closed = closed;
        // The fade starts from the opacity reached so far, so a change of direction midway does
        // not jump: opened again at 0.4, it runs from 0.4 to 0 over the full 120 ms.
        m_moonFade->stop();
        m_moonFade->setStartValue(m_moon);
        m_moonFade->setEndValue(closed ? 1.0 : 0.0);
        m_moonFade->setDuration(closed ? closeFadeMs : openFadeMs);
        m_moonFade->start();
    }
    update();
}

void EdgeGlass::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, rect(), m_radius, m_darker, m_rim, m_moon);
}

void EdgeGlass::paint(QPainter &p, const QRectF &r, qreal radius, bool darker, const QColor &rim, qreal moon)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(r, radius);
    // The layers below are filled as plain rectangles; this clip alone gives them their round
    // corners.
    p.setClipPath(shape);

    p.fillRect(r, kBackdrop);

    QLinearGradient shade(r.topLeft(), r.bottomLeft());
    shade.setColorAt(0, withAlpha(Qt::black, 0.92));
    shade.setColorAt(0.2, withAlpha(Theme::moonDeep(), 0.8));
    shade.setColorAt(0.55, withAlpha(Theme::moonMid(), 0.62));
    shade.setColorAt(1, withAlpha(Theme::moonLight(), 0.45));
    p.fillRect(r, shade);

    if (darker)
        p.fillRect(r, withAlpha(Qt::black, kDimOpacity));

    if (moon > 0) {
        p.setOpacity(moon);
        QLinearGradient blue(r.topLeft(), r.bottomLeft());
        blue.setColorAt(0, Qt::black);
        blue.setColorAt(0.3, Theme::moonDeep());
        blue.setColorAt(0.7, Theme::moonMid());
        blue.setColorAt(1, Theme::moonLight());
        p.fillRect(r, blue);

        // A radial glow centred high on the right, reaching 0.9 of the width and 0.6 of the
        // height before it has faded out.
        const QPointF centre(r.left() + 0.8 * r.width(), r.top() + 0.15 * r.height());
        const qreal rx = 0.9 * r.width();
        const qreal ry = 0.6 * r.height();
        const QColor grey = QColor::fromRgbF(float(kGlowGrey), float(kGlowGrey), float(kGlowGrey));
        // The gradient is a unit circle that translate and scale stretch into an ellipse.
        QRadialGradient glow(QPointF(0, 0), 1);
        glow.setColorAt(0, withAlpha(grey, kGlowOpacity));
        glow.setColorAt(1, withAlpha(grey, 0));
        p.save();
        p.translate(centre);
        p.scale(rx, ry);
        // The glass rectangle has to be given in the glow's own coordinates to cover exactly r
        // again. For r at 0,0 sized 200 by 100 the centre is 160,15 with rx 180 and ry 60, so the
        // rectangle starts at about -0.89,-0.25 and measures 1.11 by 1.67.
        p.fillRect(QRectF((r.left() - centre.x()) / rx, (r.top() - centre.y()) / ry, r.width() / rx, r.height() / ry),
                   glow);
        p.restore();
        p.setOpacity(1);
    }

    p.setClipping(false);
    p.setPen(QPen(rim, 1));
    p.setBrush(Qt::NoBrush);
    // The path moves in by half the pen's width to keep the rim inside r, and the radius shrinks
    // with it so the curves stay parallel: 18 becomes 17.5. The lower bound of 0 covers radii
    // under 0.5.
    p.drawPath(continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), std::max<qreal>(0, radius - 0.5)));
    p.restore();
}
