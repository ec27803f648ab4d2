/*
 * Paints five bars whose heights come from the time since the last change of play state. A
 * repeating timer only asks for repaints; paintEvent reads the clock and gets each height from
 * barScale, so a late or dropped frame changes smoothness, not speed. Play state and visibility
 * together decide whether the timer runs.
 */
#include "ui/tools/media/SoundWave.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kPeaks[] = {0.55, 0.85, 1.0, 0.8, 0.6};
constexpr double kPeriods[] = {0.46, 0.62, 0.38, 0.55, 0.7};
constexpr double kRest = 0.22;
constexpr double kBarWidth = 2.6;
constexpr double kPitch = 4.8;
// Width from the first bar's left edge to the last one's right: 4 * 4.8 + 2.6 = 21.8. Change it
// along with the pitch or bar width, or the wave sits off centre.
constexpr double kSpan = 21.8;
constexpr int kFrameMs = 34; // under 30 frames a second

} // namespace

SoundWave::SoundWave(const QColor &color, bool playing, const QSize &size, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_playing(playing)
{
    setObjectName(QStringLiteral("soundWave"));
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frames.setInterval(kFrameMs);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_clock.start();
}

void SoundWave::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SoundWave::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    m_clock.restart();
    refreshTimer();
    update();
}

double SoundWave::barScale(int bar, double seconds, bool playing)
{
    if (!playing)
        return kRest;
    // Ease in and out from rest to the peak and back, each bar at its own pace and offset.
    const double period = kPeriods[bar];
    // A rise and a fall take one period each. Bar 0 has period 0.46: at 0.46 s t is 1 and the
    // scale is its peak 0.55; at 0.69 s t is 1.5, phase 0.5, and the scale 0.385.
    const double t = std::fmod(seconds + 0.17 * bar, 2 * period) / period;
    const double phase = t <= 1 ? t : 2 - t;
    const double eased = (1 - std::cos(phase * M_PI)) / 2;
    return kRest + (kPeaks[bar] - kRest) * eased;
}

void SoundWave::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    const double h = height();
    const double left = (width() - kSpan) / 2;
    const double seconds = m_clock.elapsed() / 1000.0;
    for (int i = 0; i < 5; ++i) {
        const double barHeight = h * barScale(i, seconds, m_playing);
        const QRectF bar(left + kPitch * i, (h - barHeight) / 2, kBarWidth, barHeight);
        painter.drawRoundedRect(bar, kBarWidth / 2, kBarWidth / 2);
    }
}

void SoundWave::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshTimer();
}

void SoundWave::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    refreshTimer();
}

void SoundWave::refreshTimer()
{
    // Called after the base show and hide handlers, and on each change of play state.
    if (m_playing && isVisible())
        m_frames.start();
    else
        m_frames.stop();
}
