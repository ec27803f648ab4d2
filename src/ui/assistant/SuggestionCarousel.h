#pragma once

#include "assistant/OmbrelHelper.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// The starter suggestions as pills, the list three times over: when they do not fit they
// drift left at 18 points a second in an endless loop (at most 30 frames a second, only while
// shown and without reduce motion), fading at both ends, and stop under the pointer.
class SuggestionCarousel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double speed = 18;

    SuggestionCarousel(QList<OmbrelHelper::Suggestion> suggestions,
                       std::function<void(const OmbrelHelper::Suggestion &)> use, QWidget *parent = nullptr);

    // One copy of the list plus one gap.
    double period() const { return m_period; }
    double offset() const { return m_offset; }
    bool isDrifting() const { return m_timer.isActive(); }
    bool isPaused() const { return m_paused; }
    // Moves the row along by `seconds` of drift.
    void advance(double seconds);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateDrift();
    void place();

    QWidget *m_row;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_period = 0;
    double m_offset = 0;
    bool m_paused = false;
};
