#pragma once

#include "notch/MenuEntry.h"
#include "platform/Clock.h"
#include "store/RoutineItem.h"

#include <QPoint>
#include <QWidget>

#include <functional>

class QLabel;
class RoutineStore;
class RoutineTitleEditor;
class RoutineTitleText;
class SettledClicks;
class SymbolButton;

// One monthly routine in a week column: a check that ticks it off for this month, the title
// (three lines at most; a double click edits it in place) and, for routines that repeat only in
// some months, a line naming those months. A routine not due this month is faded and cannot be
// ticked. A right click opens its menu: the months it repeats in, another week, delete. A click
// on a title too long for three lines opens the routine's detail.
//
// The card also reports a drag of itself (beyond 4 points, in global coordinates) to its column.
//
// Children by objectName: "routineCheck", "routineTitle", "routineMonths", "routineEditor".
class RoutineCard final : public QWidget
{
    Q_OBJECT

public:
    RoutineCard(const RoutineItem &item, RoutineStore &routines, std::function<void()> onOpen,
                QWidget *parent = nullptr);
    ~RoutineCard() override;

    const RoutineItem &item() const { return m_item; }
    void setItem(const RoutineItem &item);

    bool isDoneThisMonth() const;
    bool isTruncated() const { return m_truncated; }
    bool isHovering() const { return m_hovering; }
    bool isEditing() const { return m_editing; }
    QString editText() const;
    // The card's opacity: faded when not due, fainter still while it is being dragged.
    qreal opacity() const;
    void setDragged(bool dragged);

    void startEditing();
    void commitEdit();

    // The right-click menu.
    QList<MenuEntry> menuEntries();

    std::function<void(const QPoint &startGlobal, const QPoint &currentGlobal)> onDragChanged;
    std::function<void()> onDragEnded;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void truncationChanged(bool truncated);
    void titleClicked();
    void applyOpacity();

    RoutineItem m_item;
    RoutineStore &m_routines;
    std::function<void()> m_onOpen;

    SymbolButton *m_check;
    SettledClicks *m_settled = nullptr;
    RoutineTitleText *m_title;
    QLabel *m_months;
    RoutineTitleEditor *m_editor;

    bool m_truncated = false;
    bool m_hovering = false;
    bool m_editing = false;
    bool m_dragged = false;

    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressGlobal;
    // A single click waits out the double-click time, so a double click only edits.
    ScheduledWork m_singleClick;
};
