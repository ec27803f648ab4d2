#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>

class BreathRing;
class FrameTicker;
class QAbstractButton;
class RestingOrb;

// What a cover window shows during a break: the breathing ring round the orb, the time left,
// one short prompt, and at the bottom the "End Break" button with the Escape hint.
class BreakScreen final : public QWidget
{
    Q_OBJECT

public:
    // `end` before `start` counts as a break of no length.
    BreakScreen(const QDateTime &start, const QDateTime &end, const QString &prompt, std::function<void()> finish,
                QWidget *parent = nullptr);

    const QDateTime &start() const { return m_start; }
    const QDateTime &end() const { return m_end; }
    const QString &prompt() const { return m_prompt; }
    // The time left now, as the countdown reads it.
    QString countdownText() const;

    BreathRing *ring() const { return m_ring; }
    QAbstractButton *endButton() const { return m_endButton; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();
    void refreshCountdown();

    QDateTime m_start;
    QDateTime m_end;
    QString m_prompt;
    std::function<void()> m_finish;
    BreathRing *m_ring;
    RestingOrb *m_orb;
    QAbstractButton *m_endButton;
    FrameTicker *m_ticker;
    QString m_shownCountdown;
    QRectF m_countdownRect;
    QRectF m_promptRect;
    QRectF m_hintRect;
};
