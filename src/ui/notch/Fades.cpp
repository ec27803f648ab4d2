#include "ui/notch/Fades.h"

#include <QAbstractAnimation>
#include <QEvent>
#include <QGraphicsEffect>
#include <QGraphicsOpacityEffect>
#include <QList>
#include <QPauseAnimation>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QWidget>
#include <QWindow>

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
// time") and leaves that part undrawn. While the fade runs, the effects inside it (dimmed
// tiles, faded edges, also those made meanwhile) rest before every drawing of the window;
// they come back when the fade ends (the guard goes with its animation).
class InnerEffectsRest final : public QObject
{
public:
    InnerEffectsRest(QWidget *fading, QObject *owner)
        : QObject(owner)
        , m_fading(fading)
        , m_window(fading->window())
    {
        rest();
        m_window->installEventFilter(this);
        if (QWindow *handle = m_window->windowHandle())
            handle->installEventFilter(this);
    }

    ~InnerEffectsRest() override
    {
        for (const QPointer<QGraphicsEffect> &inner : m_rested) {
            if (inner)
                inner->setEnabled(true);
        }
    }

    void rest()
    {
        if (!m_fading)
            return;
        for (QWidget *child : m_fading->findChildren<QWidget *>()) {
            QGraphicsEffect *inner = child->graphicsEffect();
            if (inner && inner->isEnabled()) {
                inner->setEnabled(false);
                m_rested.append(inner);
            }
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose)
            rest();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_fading;
    QPointer<QWidget> m_window;
    QList<QPointer<QGraphicsEffect>> m_rested;
};

// Every step of the fade asks the window to draw, so the guard's filter sees each drawing.
void restDuring(QWidget *widget, QObject *owner)
{
    new InnerEffectsRest(widget, owner);
}

} // namespace

void fadeIn(QWidget *widget, int delayMs, int durationMs, QEasingCurve::Type curve)
{
    if (!widget)
        return;
    QGraphicsOpacityEffect *effect = fadeEffect(widget, 0);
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
    restDuring(widget, group);
    QPointer<QWidget> guard(widget);
    QObject::connect(group, &QAbstractAnimation::finished, widget, [guard, effect] {
        if (guard && guard->graphicsEffect() == effect)
            guard->setGraphicsEffect(nullptr);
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
    auto *fade = new QPropertyAnimation(effect, "opacity", widget);
    fade->setStartValue(start);
    fade->setEndValue(0.0);
    fade->setDuration(durationMs);
    fade->setEasingCurve(curve);
    restDuring(widget, fade);
    QObject::connect(fade, &QAbstractAnimation::finished, widget, &QObject::deleteLater);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
