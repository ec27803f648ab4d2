#pragma once

#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

// Seven thin white bars that follow the voice level, 20 steps a second while shown: quick to
// rise, slow to fall, resting at 15 % of the height.
class VoiceBars final : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::array<double, 7> profile{0.45, 0.7, 0.9, 1.0, 0.85, 0.65, 0.4};

    explicit VoiceBars(std::function<float()> level, QWidget *parent = nullptr);

    void setLevel(std::function<float()> level) { m_level = std::move(level); }
    // One step with the given random factors (0.55…1 per bar); the timer draws them.
    void step(const std::array<double, 7> &random);
    const std::array<double, 7> &heights() const { return m_heights; }
    bool isRunning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::function<float()> m_level;
    std::array<double, 7> m_heights;
    QTimer m_timer;
};
