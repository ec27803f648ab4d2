#pragma once

#include "store/RoutineItem.h"

#include <QList>
#include <QWidget>

class CopyListButton;
class ElidedLabel;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class RoutineStore;
class SymbolButton;

// One routine of this week: its tick for this month and its title (two lines at most).
// Children: "routineTick", "routineTitle".
class WeekRoutineRow final : public QWidget
{
    Q_OBJECT
public:
    WeekRoutineRow(RoutineStore &routines, const RoutineItem &item, bool done, QWidget *parent);

    const RoutineItem &item() const { return m_item; }
    bool isDone() const { return m_done; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    RoutineStore &m_routines;
    RoutineItem m_item;
    bool m_done;
    bool m_hovering = false;
};

// The routines of the current week of the month that are due this month, ticked off for the
// month, with a done count and a copy button. Children: "routinesWeek", "routinesCount",
// "copyList", "noRoutines", rows "weekRoutine".
class WeekRoutinesCard final : public QWidget
{
    Q_OBJECT
public:
    explicit WeekRoutinesCard(RoutineStore &routines, QWidget *parent = nullptr);

    QList<WeekRoutineRow *> rows() const { return m_rows; }
    // Reads the store and today's week again (also when the week or month turned).
    void refresh();

    QSize sizeHint() const override { return {260, 200}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    RoutineStore &m_routines;
    ElidedLabel *m_week = nullptr;
    QLabel *m_count = nullptr;
    CopyListButton *m_copy = nullptr;
    QLabel *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QList<WeekRoutineRow *> m_rows;
    bool m_hovering = false;
};
