#pragma once

#include "store/RoutineItem.h"

#include <QWidget>

#include <functional>

class CapsuleButton;
class QLabel;
class QTextBrowser;
class RoutineStore;
class SymbolButton;

// One routine in full, for titles too long for its card: the week, its days and months, the
// whole title in large selectable type, a way back and the done-this-month button. It shows
// the value it is given; its board passes the routine's present value after every change.
//
// Children by objectName: "routineBack", "routineDetailWeek", "routineDetailDays",
// "routineDetailMonths", "routineDetailDone", "routineDetailText".
class RoutineDetail final : public QWidget
{
    Q_OBJECT

public:
    RoutineDetail(const RoutineItem &item, RoutineStore &routines, std::function<void()> close,
                  QWidget *parent = nullptr);

    const RoutineItem &item() const { return m_item; }
    void setItem(const RoutineItem &item);

    bool isDoneThisMonth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    RoutineItem m_item;
    RoutineStore &m_routines;
    std::function<void()> m_close;
    SymbolButton *m_back;
    QLabel *m_week;
    QLabel *m_days;
    QLabel *m_months;
    CapsuleButton *m_done;
    QTextBrowser *m_text;
};
