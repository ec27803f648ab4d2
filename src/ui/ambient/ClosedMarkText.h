#pragma once

#include "app/ClosedNotch.h"
#include "platform/Clock.h"

#include <QWidget>

class AppModel;

// The mark's short text (minutes left, a meeting's countdown) in 12-point semibold with digits of
// one width, at its own width. It reads the text again on a one-shot timer at each minute the
// count can change: for a running timer the minutes counted back from its end, else every minute
// from when it was made. `minimumScale` lets it shrink to fit a narrow strip.
class ClosedMarkText final : public QWidget
{
    Q_OBJECT

public:
    ClosedMarkText(AppModel &model, const ClosedMark &mark, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setMinimumScale(double scale);
    // Reads the text now.
    void refresh();
    // Milliseconds until the next reading.
    qint64 nextRefreshIn() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr double fontSize = 12;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void schedule();

    AppModel &m_model;
    ClosedMark m_mark;
    QDateTime m_timelineStart;
    QString m_text;
    double m_minimumScale = 1;
    ScheduledWork m_minute;
};
