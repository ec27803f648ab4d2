#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QWindow;

// Drives a painted animation: while its widget is shown in an exposed window it calls `tick`
// (by default the widget's update()) at a fixed frame rate from its one timer, and it stops the
// moment the widget is hidden or its window is covered, minimized or unmapped, so no timer runs
// for a picture nobody sees. Time comes from the clock seam: elapsed() counts the seconds since
// the animation began, and a test moves it with its clock and calls step().
class FrameTicker final : public QObject
{
    Q_OBJECT

public:
    FrameTicker(QWidget *widget, double framesPerSecond, std::function<void()> tick = {});

    // Seconds since the animation began (or the held moment).
    double elapsed() const;
    // Starts the animation over from now.
    void restart();
    // Holds the animation at a moment (for pictures of it); nothing lets it run again.
    void hold(std::optional<double> seconds);
    // Whether there is anything to animate at all; an inactive ticker never runs.
    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isTicking() const { return m_timer.isActive(); }
    // A new rate; 0 or less stops the ticker for good (a still picture).
    void setFramesPerSecond(double framesPerSecond);
    double framesPerSecond() const { return m_fps; }
    // One frame now, as the timer gives it.
    void step();
    // The frames given since the ticker was made.
    qint64 steps() const { return m_steps; }

Q_SIGNALS:
    // The timer started or stopped.
    void tickingChanged(bool ticking);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void watchWindow();
    bool exposed() const;

    QWidget *m_widget;
    std::function<void()> m_tick;
    QTimer m_timer;
    QDateTime m_start;
    std::optional<double> m_held;
    QPointer<QWindow> m_window;
    double m_fps = 0;
    qint64 m_steps = 0;
    bool m_active = true;
    bool m_covered = false;
};

// A view that paints a motion of its own, driven by its ticker; a new size lays the picture out
// anew, so the motion starts over.
class AnimatedView : public QWidget
{
public:
    AnimatedView(double framesPerSecond, QWidget *parent);

    FrameTicker &ticker() const { return *m_ticker; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    FrameTicker *m_ticker;
};
