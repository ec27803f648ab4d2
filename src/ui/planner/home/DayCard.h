#pragma once

#include "planner/home/DayLines.h"
#include "platform/Clock.h"

#include <QList>
#include <QMetaObject>
#include <QWidget>

class AppModel;
class DayLinesView;
class ElidedLabel;
class QLabel;
class QScrollArea;

// Today's short agenda: reminders due by the end of today, the nearest countdowns and how many
// routines and to-dos are still open, each while its feature is on. It follows the stores and,
// while shown, the clock: it reads the time again at every full minute, so an entry that
// becomes overdue and the date in the header change without any other change.
// Children: "dayDate", "noDayLines", "dayLines".
class DayCard final : public QWidget
{
    Q_OBJECT
public:
    explicit DayCard(AppModel &model, QWidget *parent = nullptr);
    ~DayCard() override;

    const QList<DayLine> &lines() const { return m_lines; }
    // The moment the lines were built for.
    const QDateTime &builtAt() const { return m_builtAt; }

    QSize sizeHint() const override { return {260, 200}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void watchWorkspace();
    void refresh();
    void scheduleTick();

    AppModel &m_model;
    QList<QMetaObject::Connection> m_storeConnections;
    ElidedLabel *m_date = nullptr;
    QLabel *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    DayLinesView *m_view = nullptr;
    QList<DayLine> m_lines;
    QDateTime m_builtAt;
    ScheduledWork m_tick;
};
