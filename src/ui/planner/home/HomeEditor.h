#pragma once

#include "planner/home/HomeEditorRules.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppModel;
class ChipDrag;
class FlowLayout;
class QLabel;
class QMenu;

// A block as a small chip: its symbol and title on a capsule. The lifted copy that follows the
// pointer is black, brightly rimmed and tilted by 2 degrees.
class BlockChip final : public QWidget
{
    Q_OBJECT
public:
    BlockChip(HomeBlock block, bool lifted, QWidget *parent = nullptr);

    HomeBlock block() const { return m_block; }
    void setFaded(bool faded);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    HomeBlock m_block;
    bool m_lifted;
    bool m_hovering = false;
    bool m_faded = false;
};

// A filled slot's name over its dimmed card: the block's symbol and title on a black capsule
// sized to them. The title is shortened only when the slot is too narrow for the whole of it.
class SlotNamePill final : public QWidget
{
    Q_OBJECT
public:
    SlotNamePill(HomeBlock block, QWidget *parent = nullptr);

    // Sizes the pill to its title, or to `maxWidth` with the title shortened when that is less.
    void fitTo(int maxWidth);
    QString shownText() const { return m_shown; }
    // Where the title is drawn, in the pill's coordinates.
    QRect textRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HomeBlock m_block;
    QString m_shown;
};

// Where the person decides which blocks sit on Home: a shelf of the blocks that could be added
// and the three Home slots below it, each filled slot showing its block's card, dimmed. Blocks
// move by dragging (shelf to slot, slot to slot, slot back to the shelf); a click on a chip, an
// empty slot's menu and a slot's remove button do the same without dragging. Every change is
// stored at once. Children: "homeShelf", "homeShelfMessage", "homeShelfEmpty", chips
// "chip-<block>", slots "slot0" … "slot2", "removeSlot<i>", "slotName<i>", "slotMenu<i>",
// "liftedChip".
class HomeEditor final : public QWidget
{
    Q_OBJECT
public:
    explicit HomeEditor(AppModel &model, QWidget *parent = nullptr);

    const std::optional<BlockDrag> &drag() const { return m_drag; }
    std::optional<int> targetSlot() const;
    bool isShelfTargeted() const;
    QMap<int, QRectF> slotFrames() const;
    QRectF shelfFrame() const;

    QSize sizeHint() const override { return {680, 320}; }

private:
    void rebuild();
    void rebuildShelf();
    void rebuildSlots();
    void refreshDragLooks();
    void add(HomeBlock block);
    void removeAt(int slot);
    void dragMoved(const QPointF &location);
    void dragEnded();

    AppModel &m_model;
    QWidget *m_shelf = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_chipsHolder = nullptr;
    FlowLayout *m_chips = nullptr;
    QLabel *m_shelfEmpty = nullptr;
    QList<QWidget *> m_slots;
    QWidget *m_slotRow = nullptr;
    BlockChip *m_lifted = nullptr;
    std::optional<BlockDrag> m_drag;
    ChipDrag *m_chipDrag = nullptr;

    // A press on a chip or a filled slot that may become a drag.
    struct Press
    {
        HomeBlock block;
        std::optional<int> from;
        bool fromChip = false;
    };
    std::optional<Press> m_press;
    QList<HomeBlock> m_builtVisible;
    QList<HomeBlock> m_builtShelf;
};
