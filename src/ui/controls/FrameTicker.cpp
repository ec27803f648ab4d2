/*
 * Runs a repaint timer for a widget only while its frames can be seen. Show and hide events of the
 * widget, expose and visibility changes of its window, and the setters lead to follow(), which
 * decides whether the timer runs. The time shown does not depend on the timer: elapsed() reads the
 * clock, so late or skipped frames do not slow the motion.
 */
#include "ui/controls/FrameTicker.h"

#include "platform/Clock.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

FrameTicker::FrameTicker(QWidget *widget, double framesPerSecond, std::function<void()> tick)
    : QObject(widget)
    , m_widget(widget)
    , m_tick(tick ? std::move(tick) : std::function<void()>([widget] { widget->update(); }))
    , m_start(Clock::instance().now())
{
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrameTicker::step);
    widget->installEventFilter(this);
    // Comes last because it ends in follow(), which may start the timer. No window is watched yet;
    // that begins with the first show or hide event.
    setFramesPerSecond(framesPerSecond);
}

void FrameTicker::setFramesPerSecond(double framesPerSecond)
{
    // A positive rate is kept between 0.5 and 120: 1000 becomes 120 with an interval of 8 ms, and
    // 0.1 becomes 0.5 with 2000 ms.
    m_fps = framesPerSecond > 0 ? std::clamp(framesPerSecond, 0.5, 120.0) : 0;
    if (m_fps > 0)
        m_timer.setInterval(int(std::lround(1000.0 / m_fps)));
    follow();
}

double FrameTicker::elapsed() const
{
    if (m_held)
        return *m_held;
    // A clock set back behind the start gives 0, never a negative time.
    return std::max<qint64>(0, m_start.msecsTo(Clock::instance().now())) / 1000.0;
}

void FrameTicker::restart()
{
    m_start = Clock::instance().now();
}

void FrameTicker::hold(std::optional<double> seconds)
{
    m_held = seconds;
    follow();
    // The timer is stopped while a moment is held, so the held picture needs this one repaint.
    m_widget->update();
}

void FrameTicker::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    follow();
}

void FrameTicker::step()
{
    ++m_steps;
    m_tick();
}

bool FrameTicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        // Looked up again here because the native window may exist only once the widget is shown,
        // and the widget may have moved to another window.
        watchWindow();
        // A window just shown is exposed a moment later; it counts as seen until it says not.
        if (event->type() == QEvent::Show)
            m_covered = false;
        follow();
    } else if (watched == m_window && event->type() == QEvent::Expose) {
        // Delivered before the window's own handling: look once it has taken the new state.
        QMetaObject::invokeMethod(this, [this] {
            // The window may be gone when this queued call runs; the QPointer is then null and
            // counts as not covered.
            m_covered = m_window && !m_window->isExposed();
            follow();
        }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void FrameTicker::watchWindow()
{
    QWindow *window = m_widget->window()->windowHandle();
    if (window == m_window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (m_window) {
        m_window->installEventFilter(this);
        connect(m_window, &QWindow::visibilityChanged, this, &FrameTicker::follow);
    }
}

bool FrameTicker::exposed() const
{
    if (!m_window)
        return true;
    return !m_covered && m_window->visibility() != QWindow::Minimized && m_window->visibility() != QWindow::Hidden;
}

void FrameTicker::follow()
{
    // The timer is started and stopped only here, on a real change, so tickingChanged never
    // repeats a state.
    const bool run = m_active && m_fps > 0 && m_widget->isVisible() && exposed() && !m_held;
    if (run && !m_timer.isActive()) {
        m_timer.start();
        Q_EMIT tickingChanged(true);
    } else if (!run && m_timer.isActive()) {
        m_timer.stop();
        Q_EMIT tickingChanged(false);
    }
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
