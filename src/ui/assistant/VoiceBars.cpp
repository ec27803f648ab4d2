/*
 * Draws seven white bars that follow a sound level. While the widget is shown, a timer calls
 * step() every 50 ms with fresh random factors of 0.55 to 1, and step() eases the stored heights
 * that paintEvent() draws.
 */
#include "ui/assistant/VoiceBars.h"

#include <QPainter>
#include <QRandomGenerator>

VoiceBars::VoiceBars(std::function<float()> level, QWidget *parent)
    : QWidget(parent)
    , m_level(std::move(level))
{
    m_heights.fill(0.15);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        std::array<double, 7> random;
        for (double &r : random)
            r = 0.55 + 0.45 * QRandomGenerator::global()->generateDouble();
        step(random);
    });
}

void VoiceBars::step(const std::array<double, 7> &random)
{
    const double level = m_level ? double(m_level()) : 0.0;
    for (size_t i = 0; i < m_heights.size(); ++i) {
        // Silence gives 0.15; with level, profile and random all 1 the target is 0.85 + 0.15 = 1.
        const double target = profile[i] * (level * 0.85) * random[i] + 0.15;
        // Rises fast and falls slowly: from 0.15 towards 1 the first step reaches 0.745, while a
        // fall covers only 30 % of the way.
        m_heights[i] += (target - m_heights[i]) * (target > m_heights[i] ? 0.7 : 0.3);
    }
    update();
}

void VoiceBars::paintEvent(QPaintEvent *)
{
    if (width() <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const int n = int(m_heights.size());
    // Spreads the bars, each 2 wide, from edge to edge: a width of 38 gives (38 - 14) / 6 + 2 = 6,
    // so the last runs from 36 to 38.
    const double step = (width() - 2.0 * n) / std::max(n - 1, 1) + 2;
    for (int i = 0; i < n; ++i) {
        const double h = std::max(2.0, height() * std::min(m_heights[size_t(i)], 1.0));
        p.drawRoundedRect(QRectF(i * step, (height() - h) / 2, 2, h), 1, 1);
    }
}

void VoiceBars::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void VoiceBars::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}
