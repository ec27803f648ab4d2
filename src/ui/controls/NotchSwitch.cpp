/*
 * Paints an on/off switch whose knob position is m_progress, which paintEvent() draws as it
 * stands. Both ways of changing the state end in moveKnob(): a click comes through
 * nextCheckState() and may slide, setChecked() comes through checkStateSet() and jumps.
 */
#include "ui/controls/NotchSwitch.h"

#include "look/Animations.h"
#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kSlideMs = 150;

} // namespace

NotchSwitch::NotchSwitch(QWidget *parent)
    : QAbstractButton(parent)
    , m_slide(new QVariantAnimation(this))
{
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleDescription(QStringLiteral("Off"));
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(easeOutCurve());
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
}

QSize NotchSwitch::sizeHint() const
{
    return {int(NotchSwitchLook::width), int(NotchSwitchLook::height)};
}

QRectF NotchSwitch::trackRect() const
{
    const QSizeF size(NotchSwitchLook::width, NotchSwitchLook::height);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

bool NotchSwitch::hitButton(const QPoint &pos) const
{
    // The added 0.5 tests the pixel's centre. Clicks in the corners outside the capsule's curve do
    // not count.
    return capsulePath(trackRect()).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void NotchSwitch::nextCheckState()
{
    // A click changes the state with refreshing blocked, so checkStateSet() is not called.
    QAbstractButton::nextCheckState();
    moveKnob(isVisible());
}

void NotchSwitch::checkStateSet()
{
    moveKnob(false);
}

void NotchSwitch::moveKnob(bool animated)
{
    const qreal target = isChecked() ? 1 : 0;
    setAccessibleDescription(isChecked() ? QStringLiteral("On") : QStringLiteral("Off"));
    // Stopped first, so that a running slide cannot overwrite a jump. A click in mid-slide turns
    // back from where the knob is: caught at 0.4 on the way to 1, it runs from 0.4 to 0.
    m_slide->stop();
    if (animated && m_progress != target) {
        m_slide->setStartValue(m_progress);
        m_slide->setEndValue(target);
        m_slide->start();
    } else {
        m_progress = target;
        update();
    }
}

void NotchSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintNotchSwitch(p, trackRect().topLeft(), m_progress);
}
