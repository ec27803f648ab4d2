#include "ui/notch/Fades.h"

#include <QAbstractAnimation>
#include <QGraphicsEffect>
#include <QList>
#include <QGraphicsOpacityEffect>
#include <QPauseAnimation>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QWidget>

namespace {

// The effect stays only for the fade: an effect on a settled page would redraw all of it
// through an offscreen buffer on every change.
QGraphicsOpacityEffect *fadeEffect(QWidget *widget, qreal start)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(start);
    widget->setGraphicsEffect(effect);
    return effect;
}

// Qt draws a widget with an effect of its own inside a fading one through a second painter on
// the fade's picture, which fails ("A paint device can only be painted by one painter at a
// time") and leaves that part undrawn. The inner effects (dimmed tiles, faded edges) rest
// while the fade runs and come back when it ends.
QList<QPointer<QGraphicsEffect>> restInnerEffects(QWidget *widget)
{
    QList<QPointer<QGraphicsEffect>> rested;
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        QGraphicsEffect *inner = child->graphicsEffect();
        if (inner && inner->isEnabled()) {
            inner->setEnabled(false);
            rested.append(inner);
        }
    }
    return rested;
}

void wake(const QList<QPointer<QGraphicsEffect>> &rested)
{
    for (const QPointer<QGraphicsEffect> &inner : rested) {
        if (inner)
            inner->setEnabled(true);
    }
}

} // namespace

void fadeIn(QWidget *widget, int delayMs, int durationMs, QEasingCurve::Type curve)
{
    if (!widget)
        return;
    QGraphicsOpacityEffect *effect = fadeEffect(widget, 0);
    const QList<QPointer<QGraphicsEffect>> rested = restInnerEffects(widget);
    widget->show();
    auto *group = new QSequentialAnimationGroup(widget);
    if (delayMs > 0)
        group->addPause(delayMs);
    auto *fade = new QPropertyAnimation(effect, "opacity", group);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(durationMs);
    fade->setEasingCurve(curve);
    group->addAnimation(fade);
    QPointer<QWidget> guard(widget);
    QObject::connect(group, &QAbstractAnimation::finished, widget, [guard, effect, rested] {
        if (guard && guard->graphicsEffect() == effect)
            guard->setGraphicsEffect(nullptr);
        wake(rested);
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void fadeOutAndDelete(QWidget *widget, int durationMs, QEasingCurve::Type curve)
{
    if (!widget)
        return;
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A fade still running would drive the effect replaced below.
    for (QAbstractAnimation *running : widget->findChildren<QAbstractAnimation *>(Qt::FindDirectChildrenOnly))
        running->stop();
    const auto *current = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    const qreal start = current ? current->opacity() : 1.0;
    QGraphicsOpacityEffect *effect = fadeEffect(widget, start);
    restInnerEffects(widget);
    auto *fade = new QPropertyAnimation(effect, "opacity", widget);
    fade->setStartValue(start);
    fade->setEndValue(0.0);
    fade->setDuration(durationMs);
    fade->setEasingCurve(curve);
    QObject::connect(fade, &QAbstractAnimation::finished, widget, &QObject::deleteLater);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
