#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

// Drives a painted animation: while its widget is shown it calls `tick` (by default the
// widget's update()) at a fixed frame rate, and it stops the moment the widget is hidden, so no
// timer runs for a picture nobody sees. elapsed() counts the seconds since the animation began.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QWidget *m_widget;
    std::function<void()> m_tick;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::optional<double> m_held;
    bool m_active = true;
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
