#pragma once

#include "notch/MenuEntry.h"
#include "store/RoutineItem.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class CopyListButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class RoutineCard;
class RoutineStore;

// One week of the routines board: a header (the week, its days, how many routines due this
// month are done, a copy button), the week's routine cards and an add field. The header's
// right-click menu copies this week or all weeks as a checklist.
//
// Children by objectName: "weekHeader", "weekTitle", "weekDays", "weekCount", "weekCopy",
// "weekCards", "weekAdd".
class WeekColumn final : public QWidget
{
    Q_OBJECT

public:
    WeekColumn(int week, RoutineStore &routines, QWidget *parent = nullptr);
    ~WeekColumn() override;

    int week() const { return m_week; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);
    void setDraggedID(const std::optional<QUuid> &id);

    QString draft() const;
    // Adds the typed routine to this week and empties the field.
    void addDraft();

    // The cards in stored order.
    QList<RoutineCard *> cards() const { return m_order; }
    RoutineCard *card(const QUuid &id) const { return m_cards.value(id); }

    QList<MenuEntry> headerMenuEntries() const;
    bool isHovering() const { return m_hovering; }

    // Global pointer positions of a card drag.
    std::function<void(const RoutineItem &item, const QPoint &startGlobal, const QPoint &currentGlobal)> onDragChanged;
    std::function<void()> onDragEnded;
    std::function<void(const QUuid &id)> onOpen;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void refreshHeader();
    void placeCopyButton();
    void setHovering(bool hovering);

    int m_week;
    RoutineStore &m_routines;
    bool m_current = false;
    bool m_hovering = false;
    std::optional<QUuid> m_draggedID;

    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_days = nullptr;
    QLabel *m_count = nullptr;
    CopyListButton *m_copy = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    QLineEdit *m_add = nullptr;
    QHash<QUuid, RoutineCard *> m_cards;
    QList<RoutineCard *> m_order;
};
