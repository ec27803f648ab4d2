#pragma once

#include "platform/Clock.h"
#include "store/TodoItem.h"
#include "ui/controls/TruncationProbe.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

// Short looks for Home changes, drawn from a snapshot laid over the widget, so the widgets
// and the stores change at once. Nothing runs while the widget is off screen; the overlay goes
// with its widget.
namespace homelook {

// Ticks and editor changes.
inline constexpr int changeMs = 200;
// Removed rows and detail pages coming and going.
inline constexpr int removeMs = 150;

// Call before changing `widget`: its present look fades out over the new one.
void crossFade(QWidget *widget, int ms = changeMs);
// Call before hiding or deleting `widget`: its look stays in its place and fades out.
void fadeAway(QWidget *widget, int ms = removeMs);

} // namespace homelook

class CopyListButton;
class ElidedLabel;
class QLabel;
class QLineEdit;
class QScrollArea;
class SettledClicks;
class SymbolButton;
class TodoCard;
class TodoStore;
class TodoTitle;

// One row of the to-do card: the tick, the title (edited in place after a double click) and a
// cross shown while the pointer is over the row. Clicks count only once the row has settled
// under the pointer (SettledClicks). Children by objectName: "todoTick",
// "todoTitle", "todoEdit", "todoRemove".
class TodoRow final : public QWidget
{
    Q_OBJECT
public:
    TodoRow(TodoCard &card, TodoStore &todos, const TodoItem &item, QWidget *parent);
    ~TodoRow() override;

    const TodoItem &item() const { return m_item; }
    void setItem(const TodoItem &item);
    void setDragged(bool dragged);
    bool isDragged() const { return m_dragged; }
    bool isEditing() const { return m_editing; }
    bool isTruncated() const;
    // What the title's last measurement laid out.
    const TruncationProbe::Layout &titleLayout() const;

    void beginEdit();
    // Commits once: Return, the editor losing focus and the row going off screen all call it.
    void commitEdit();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void titleClicked();
    void titleDoubleClicked();
    void truncationChanged(bool truncated);
    void updateChildren();
    void setHovering(bool hovering);
    // Writes the edit after the current event, so the store's change never removes this row
    // while it is still handling an event.
    void commitLater();

    TodoCard &m_card;
    TodoStore &m_todos;
    TodoItem m_item;
    SymbolButton *m_tick = nullptr;
    TodoTitle *m_title = nullptr;
    QLineEdit *m_edit = nullptr;
    SymbolButton *m_remove = nullptr;
    SettledClicks *m_settled = nullptr;
    bool m_dragged = false;
    bool m_hovering = false;
    bool m_editing = false;
    std::optional<QPointF> m_pressAt;
    bool m_pressOnTitle = false;
    bool m_dragging = false;
    ScheduledWork m_singleClick;
};

// This week's to-dos: a header with the week's dates, the done count and a copy button, the
// list (open to-dos first, then those finished today) and an input row that adds a to-do.
// Rows move by dragging them up or down in whole rows. Children by objectName: "todoCount",
// "copyList", "todoDraft", rows "todoRow".
class TodoCard final : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal rowPitch = 27;

    TodoCard(TodoStore &todos, std::function<void(const TodoItem &)> onOpen, QWidget *parent = nullptr);
    ~TodoCard() override;

    TodoStore &todos() { return m_todos; }
    QList<TodoRow *> rows() const { return m_rows; }
    std::optional<QUuid> dragID() const { return m_dragID; }
    qreal dragOffset() const { return m_dragOffset; }
    // Where a row sits now, below the list's top, with the shift of a drag in progress.
    qreal rowY(int position) const;

    void open(const TodoItem &item);
    // A row's drag: moved by `offset` from where it was pressed, then let go.
    void dragMoved(const QUuid &id, qreal offset);
    void finishDrag(const TodoItem &item);

    QSize sizeHint() const override { return {300, 220}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void placeRows();
    int openCount() const;

    TodoStore &m_todos;
    std::function<void(const TodoItem &)> m_onOpen;
    ElidedLabel *m_range = nullptr;
    QLabel *m_count = nullptr;
    CopyListButton *m_copy = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QLineEdit *m_draft = nullptr;
    QList<TodoRow *> m_rows;
    std::optional<QUuid> m_dragID;
    qreal m_dragOffset = 0;
    bool m_hovering = false;
};
