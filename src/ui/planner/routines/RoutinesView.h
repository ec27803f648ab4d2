#pragma once

#include "planner/routines/RoutineBoardDrag.h"

#include <QList>
#include <QUuid>
#include <QWidget>

#include <optional>

class QStackedLayout;
class RoutineDetail;
class RoutineStore;
class WeekColumn;

// The Routines tab: monthly routines on a board of four week columns, the current week
// outlined brightly. Cards are dragged within and across columns (a tilted ghost follows the
// pointer, a thin bar shows where the card lands); opening a routine shows its detail in place
// of the board until it is closed.
//
// Children by objectName: "routinesBoard", "weekColumn1" … "weekColumn4", "routineDetail".
class RoutinesView final : public QWidget
{
    Q_OBJECT

public:
    explicit RoutinesView(RoutineStore &routines, QWidget *parent = nullptr);
    ~RoutinesView() override;

    QList<WeekColumn *> columns() const { return m_columns; }
    QWidget *board() const { return m_board; }
    // Shown while the opened routine is still listed.
    RoutineDetail *detail() const { return m_detail; }
    const std::optional<QUuid> &openedID() const { return m_openedID; }
    const RoutineBoardDrag &dragState() const { return m_drag; }

    void openRoutine(const QUuid &id);
    void closeRoutine();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void dragChanged(const RoutineItem &item, const QPoint &startGlobal, const QPoint &currentGlobal);
    void dragEnded();
    void collectFrames();
    void routinesChanged();
    void showPage();
    void markCurrentWeek();

    RoutineStore &m_routines;
    QStackedLayout *m_pages;
    QWidget *m_board;
    QWidget *m_overlay;
    QList<WeekColumn *> m_columns;
    RoutineDetail *m_detail = nullptr;
    std::optional<QUuid> m_openedID;
    RoutineBoardDrag m_drag;
};
