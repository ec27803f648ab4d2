/*
 * Runs a timer only while the widget is visible, the ticker is active and no moment is held;
 * follow() decides this again after each change. The clock is separate and keeps counting while
 * the timer rests, so a widget shown again continues at the later time.
 */
#include "ui/planner/timers/FrameTicker.h"

#include <QEvent>
#include <QWidget>

#include <cmath>

FrameTicker::FrameTicker(QWidget *widget, double framesPerSecond, std::function<void()> tick)
    : QObject(widget)
    , m_widget(widget)
    , m_tick(tick ? std::move(tick) : std::function<void()>([widget] { widget->update(); }))
{
    m_timer.setTimerType(Qt::CoarseTimer);
    // 30 frames give 33 ms; a rate of 0 is raised to 0.5, so 2000 ms, which avoids dividing by
    // zero.
    m_timer.setInterval(int(std::lround(1000.0 / std::clamp(framesPerSecond, 0.5, 120.0))));
    connect(&m_timer, &QTimer::timeout, this, [this] { m_tick(); });
    m_clock.start();
    widget->installEventFilter(this);
    follow();
}

double FrameTicker::elapsed() const
{
    if (m_held)
        return *m_held;
    return double(m_clock.nsecsElapsed()) / 1e9;
}

void FrameTicker::restart()
{
    m_clock.restart();
}

// An empty value releases the hold, and elapsed() returns to the clock, which went on meanwhile.
void FrameTicker::hold(std::optional<double> seconds)
{
    m_held = seconds;
    follow();
    m_widget->update();
}

void FrameTicker::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    follow();
}

bool FrameTicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        follow();
    return QObject::eventFilter(watched, event);
}

void FrameTicker::follow()
{
    const bool run = m_active && m_widget->isVisible() && !m_held;
    if (run && !m_timer.isActive())
        m_timer.start();
    else if (!run && m_timer.isActive())
        m_timer.stop();
}

AnimatedView::AnimatedView(double framesPerSecond, QWidget *parent)
    : QWidget(parent)
    , m_ticker(new FrameTicker(this, framesPerSecond))
{
}

void AnimatedView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_ticker->restart();
}
