#pragma once

#include "notch/TabsEditorRules.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class AppModel;
class ChipDrag;
class FlowLayout;
class QLabel;

// A tab as a chip of the tabs editor: its symbol and title on a capsule, a "New" badge, and
// under the pointer a × that hides it (bar chips of a bar with more than one tab). The lifted
// copy that follows the pointer is black, brightly rimmed and tilted by 2 degrees.
class TabChip final : public QWidget
{
    Q_OBJECT

public:
    TabChip(NotchTab tab, bool isNew, bool isLifted, std::function<void()> remove, QWidget *parent = nullptr);

    NotchTab tab() const { return m_tab; }
    bool isNew() const { return m_isNew; }
    bool isLifted() const { return m_isLifted; }
    bool hasRemove() const { return bool(m_remove); }
    bool isHovering() const { return m_hovering; }
    bool isDragged() const { return m_isDragged; }
    void setDragged(bool dragged);
    // Drawn at this opacity when not dragged (shelf chips are faded).
    qreal restingOpacity() const { return m_restingOpacity; }
    void setRestingOpacity(qreal opacity);
    qreal opacity() const { return m_isDragged ? 0.25 : m_restingOpacity; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF capsuleRect() const;
    bool showsRemove() const;
    void refreshRemove();

    NotchTab m_tab;
    bool m_isNew;
    bool m_isLifted;
    std::function<void()> m_remove;
    bool m_hovering = false;
    bool m_isDragged = false;
    qreal m_restingOpacity = 1;
    QAbstractButton *m_removeButton = nullptr;
};

// The "Tabs" section of the Customize page: the notch's tabs as a bar of chips in notch order
// and the other available tabs on a shelf below. Dragging a chip within the bar reorders,
// dragging it onto the shelf or pressing its × hides it, and a click on a shelf chip or a drag
// up into the bar shows it again, while the notch has room. Everything is read from the model
// and every change goes through its setVisibleTabs. Children: "tabsBar", "tabsShelf",
// "tabsCount", "shelfTitle", "shelfFull", "shelfNone", "shelfOff", chips "bar-<tab>" and
// "shelf-<tab>" with their "remove-<tab>" buttons, "liftedChip", "insertionMarker".
class NotchTabsEditor final : public QWidget
{
    Q_OBJECT

public:
    explicit NotchTabsEditor(AppModel &model, QWidget *parent = nullptr);
    ~NotchTabsEditor() override;

    const TabEditorLists &lists() const { return m_lists; }
    const std::optional<TabDrag> &drag() const { return m_drag; }
    TabEditorFrames frames() const;
    bool isBarTargeted() const;
    bool isShelfTargeted() const;
    std::optional<int> dropIndex() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void rebuildIfChanged();
    TabChip *addChip(NotchTab tab, bool onBar, QWidget *holder, FlowLayout *flow);
    void refreshDragLooks();
    void dragMoved(const QPointF &location);
    void dragEnded();
    void apply(const std::optional<QList<NotchTab>> &tabs);
    // A change that comes while the editor is off screen is built when it shows again: the
    // window it sat in may be going away (its close hides us mid-destruction).
    bool m_wasShown = false;
    bool m_stale = false;

    AppModel &m_model;
    TabEditorLists m_lists;
    QSet<NotchTab> m_builtNew;
    QLabel *m_count = nullptr;
    QWidget *m_bar = nullptr;
    FlowLayout *m_barFlow = nullptr;
    QWidget *m_marker = nullptr;
    QWidget *m_shelf = nullptr;
    QLabel *m_shelfTitle = nullptr;
    QLabel *m_shelfFull = nullptr;
    QLabel *m_shelfNone = nullptr;
    QWidget *m_shelfChips = nullptr;
    FlowLayout *m_shelfFlow = nullptr;
    QLabel *m_off = nullptr;
    QList<TabChip *> m_barChips;
    QList<TabChip *> m_shelfChipList;
    TabChip *m_lifted = nullptr;
    std::optional<TabDrag> m_drag;
    ChipDrag *m_chipDrag = nullptr;

    // The chip under a press that may become a drag.
    struct Press
    {
        NotchTab tab;
        bool fromBar = false;
    };
    std::optional<Press> m_press;
};
