#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// Five small bars that bounce while the track plays and rest low while it is paused. Painted at
// no more than 30 frames a second, and only while the wave is on screen and playing.
class SoundWave final : public QWidget
{
    Q_OBJECT

public:
    SoundWave(const QColor &color, bool playing, const QSize &size, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }
    bool isAnimating() const { return m_frames.isActive(); }
    // Bar i's height as a fraction of the wave's at `seconds` into the animation.
    static double barScale(int bar, double seconds, bool playing);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshTimer();

    QColor m_color;
    bool m_playing;
    QTimer m_frames;
    QElapsedTimer m_clock;
};
