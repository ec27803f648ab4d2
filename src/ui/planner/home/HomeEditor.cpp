/*
 * Lets the user arrange up to three blocks on Home by click, menu or drag. The model holds the
 * arrangement: add, removeAt and dragEnded write to it, and its homeBlocksChanged signal brings
 * the change back through rebuild, which makes new chips and slots. A drag passes through two
 * states, m_press from the press on and m_drag from the first move to the drop. refreshDragLooks
 * derives the highlights, the fading and the lifted chip from m_drag, so it has to run after each
 * change to it.
 */
#include "ui/planner/home/HomeEditor.h"

#include "app/AppModel.h"
#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/controls/ChipDrag.h"
#include "ui/controls/FlowLayout.h"
#include "ui/controls/RemoveButton.h"
#include "ui/controls/Retire.h"
#include "ui/controls/ShelfPanel.h"
#include "ui/planner/home/HomeBlockView.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/planner/home/TodoCard.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kEditorSpacing = 14;
constexpr int kShelfPadding = 12;
constexpr int kShelfSpacing = 10;
constexpr qreal kShelfChipSpacing = 8;
constexpr int kShelfEmptyHeight = 30;
constexpr int kSlotSpacing = 10;
constexpr qreal kCorner = 14;
constexpr int kChipPadding = 12;
constexpr int kChipHeight = 30;
constexpr int kChipSpacing = 6;
constexpr qreal kChipSymbol = 11.5;
constexpr qreal kChipTitle = 12.5;
constexpr qreal kLiftedTilt = 2;
constexpr qreal kFadedChip = 0.3;
constexpr qreal kDimmedCard = 0.55;
constexpr qreal kDraggedCard = 0.25;
constexpr qreal kLabelSize = 13;
constexpr int kLabelPadding = 14;
constexpr int kLabelHeight = 32;
constexpr int kNameMargin = 8;
constexpr int kNameClearance = 2;
constexpr QSize kRemoveFrame(22, 22);
constexpr int kRemovePadding = 8;
constexpr qreal kRemoveSymbol = 9;
constexpr qreal kDash = 5;
constexpr qreal kGap = 4;

QColor symbolColor(const QObject *object)
{
    return isMonochrome(object) ? Theme::secondaryText() : Theme::accent();
}

// A block's symbol as a menu icon.
QIcon symbolIcon(const QString &name)
{
    // The pixmap is sized in device pixels and then told its ratio, so the painter works in 16 by
    // 16 units at any scale. At a ratio of 2 it holds 32 by 32 pixels; without the ratio the
    // symbol would fill only a quarter of it.
    QPixmap pixmap(QSize(16, 16) * qApp->devicePixelRatio());
    pixmap.setDevicePixelRatio(qApp->devicePixelRatio());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawHomeSymbol(painter, QRectF(0, 0, 16, 16), name, 12, Theme::secondaryText());
    return QIcon(pixmap);
}

// Where `card` shows words and pictures, in `to`'s coordinates: each shown widget that holds no
// shown widget of its own, a label by its text and a text field by its lines.
QList<QRect> wordsShownIn(QWidget *card, QWidget *to)
{
    QList<QRect> shown;
    // The search goes through all levels, so containers turn up along with what they hold and are
    // sorted out below.
    for (QWidget *w : card->findChildren<QWidget *>()) {
        // Asks whether the widget would show if the card did, which also works before the editor
        // itself is on screen.
        if (!w->isVisibleTo(card) || w->width() <= 0 || w->height() <= 0)
            continue;
        // A container's rect would also cover the gaps between its children and leave the name no
        // room. Child windows such as menus don't count, as they take no space in the card.
        bool holdsOthers = false;
        for (QObject *c : w->children())
            if (auto *child = qobject_cast<QWidget *>(c); child && !child->isWindow() && child->isVisibleTo(card))
                holdsOthers = true;
        if (holdsOthers)
            continue;
        QRect part = w->rect();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty() && label->pixmap().isNull())
                continue;
            if (!label->text().isEmpty() && !Qt::mightBeRichText(label->text()))
                part = label->fontMetrics().boundingRect(label->contentsRect(),
                                                         int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0),
                                                         label->text());
        } else if (auto *edit = qobject_cast<QPlainTextEdit *>(w->parentWidget()); edit && w == edit->viewport()) {
            // Down to its last line (the first, where only its placeholder shows).
            QTextCursor end(edit->document());
            end.movePosition(QTextCursor::End);
            // cursorRect is in the viewport's coordinates, and `w` is that viewport, so no mapping
            // is needed. The minimum keeps a text longer than the field within what is seen.
            part.setBottom(std::min(part.bottom(), edit->cursorRect(end).bottom()));
        }
        // mapTo needs `to` to be an ancestor of the widget; here it is the slot that holds the
        // card.
        shown.append(QRect(w->mapTo(to, part.topLeft()), part.size()));
    }
    return shown;
}

// A rounded outline, solid or dashed, inside `rect`.
void strokeSlot(QPainter &painter, const QRectF &rect, const QBrush &brush, qreal width, bool dashed)
{
    strokePenInsideRoundedRect(painter, rect, kCorner, brush, width, dashed ? kDash : 0, kGap);
}

// A filled slot: the dimmed card, its outline, the centred label and the remove button.
class EditableBlock final : public QWidget
{
public:
    EditableBlock(HomeBlock block, AppModel &model, int index, std::function<void()> remove, QWidget *parent)
        : QWidget(parent)
        , m_block(block)
    {
        setObjectName(QStringLiteral("slot") + QString::number(index));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (hasHomeCard(block)) {
            // The card lets the mouse through, so a press on it reaches this slot, which is the
            // widget the editor watches for drags. The empty callback means the preview opens no
            // to-do.
            m_card = new HomeBlockView(block, model, [](const TodoItem &) {}, this);
            // A preview: it takes no clicks, no keys and no hover.
            m_card->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_card->setFocusPolicy(Qt::NoFocus);
            m_card->setEnabled(false);
            // The card owns the effect. m_opacity stays null for a block without a card, hence the
            // check in setState.
            m_opacity = new QGraphicsOpacityEffect(m_card);
            m_opacity->setOpacity(kDimmedCard);
            m_card->setGraphicsEffect(m_opacity);
            layout->addWidget(m_card);
        } else {
            layout->addStretch(1);
        }
        m_remove = new RemoveButton(RemoveButton::Style::onDisc, kRemoveFrame, kRemoveSymbol, this);
        m_remove->setObjectName(QStringLiteral("removeSlot") + QString::number(index));
        m_remove->setToolTip(QStringLiteral("Take ") + block.title() + QStringLiteral(" off Home"));
        QObject::connect(m_remove, &QAbstractButton::clicked, this, std::move(remove));
        m_overlay = new Overlay(*this);
        m_name = new SlotNamePill(block, this);
        m_name->setObjectName(QStringLiteral("slotName") + QString::number(index));
    }

    HomeBlock block() const { return m_block; }

    // Called for each filled slot on every step of a drag. A dragged block fades further and loses
    // its name and button; the target outline is the overlay's to draw.
    void setState(bool dragged, bool target)
    {
        m_dragged = dragged;
        m_target = target;
        if (m_opacity)
            m_opacity->setOpacity(dragged ? kDraggedCard : kDimmedCard);
        m_remove->setVisible(!dragged);
        m_name->setVisible(!dragged);
        m_overlay->update();
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Overlay, name and button are outside the layout, so they are placed and stacked here:
        // the overlay above the card, then the name, then the button on top to stay clickable. The
        // button moves before placeName, which keeps clear of its position. In a slot 300 wide it
        // lands at x = 300 - 8 - 22 = 270.
        m_overlay->setGeometry(rect());
        m_overlay->raise();
        m_remove->move(width() - kRemovePadding - kRemoveFrame.width(), kRemovePadding);
        m_name->raise();
        m_remove->raise();
        placeName();
    }

private:
    // A widget of its own because a parent paints beneath its children: an outline drawn by the
    // slot would lie under the card.
    class Overlay final : public QWidget
    {
    public:
        explicit Overlay(EditableBlock &owner)
            : QWidget(&owner)
            , m_owner(owner)
        {
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            if (m_owner.m_target)
                strokeSlot(painter, rect(), Theme::highlight(), 2, false);
            else
                strokeSlot(painter, rect(), Theme::brightRim().brush(rect()), 1, true);
            // The card under it has drawn anew, perhaps with other words where the name lies.
            m_owner.schedulePlacement();
        }

    private:
        EditableBlock &m_owner;
    };

    // Called from the overlay's painting, where nothing should be moved or resized, so the work
    // waits for the event loop. The flag folds several paints into one placement, and the timer,
    // bound to this slot, is dropped if the slot goes first.
    void schedulePlacement()
    {
        if (m_placementDue)
            return;
        m_placementDue = true;
        QTimer::singleShot(0, this, [this] {
            m_placementDue = false;
            placeName();
        });
    }

    // The name goes over the card's middle, moved up or down off the words the card shows there
    // (an empty list's line sits in the middle too), and stays in the middle when no band of the
    // card is free of them.
    void placeName()
    {
        // First, since the search below works with the resulting size.
        m_name->fitTo(width() - 2 * kNameMargin);
        QList<QRect> words = m_card ? wordsShownIn(m_card, this) : QList<QRect>{};
        words.append(m_remove->geometry());
        const QSize size = m_name->size();
        const int x = (width() - size.width()) / 2;
        const int middle = (height() - size.height()) / 2;
        const int top = kNameMargin, bottom = height() - kNameMargin - size.height();
        const auto free = [&](int y) {
            const QRect place(QPoint(x, y), size);
            for (const QRect &w : words)
                if (place.intersects(w.adjusted(-kNameClearance, -kNameClearance, kNameClearance, kNameClearance)))
                    return false;
            return true;
        };
        int y = middle;
        // In a slot 200 high with a name of 32, middle is 84 and y may run from 8 to 160. A line
        // of words on rows 90 to 109 grows by the clearance to 88 to 111, so the name fits from
        // 112 down or from 56 up. Both are 28 steps away, and 112 wins because below is tried
        // first.
        for (int step = 0; step <= height(); ++step) {
            // Nearest the middle first, below before above.
            if (middle + step <= bottom && free(middle + step)) {
                y = middle + step;
                break;
            }
            if (middle - step >= top && free(middle - step)) {
                y = middle - step;
                break;
            }
        }
        // Moving the name redraws the overlay under it, which schedules another placement. Leaving
        // a settled name alone ends that circle.
        if (m_name->pos() != QPoint(x, y))
            m_name->move(x, y);
    }

    HomeBlock m_block;
    QWidget *m_card = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    RemoveButton *m_remove = nullptr;
    Overlay *m_overlay = nullptr;
    SlotNamePill *m_name = nullptr;
    bool m_placementDue = false;
    bool m_dragged = false;
    bool m_target = false;
};

// An empty slot: "Drop a block here", and a menu of the shelf's blocks on a click.
class EmptySlot final : public QAbstractButton
{
public:
    // The menu is filled once from the blocks given here; a changed shelf brings a new slot
    // through rebuildSlots. With nothing to offer the slot takes no clicks, but it can still light
    // up as a drop target, because that is worked out from its frame.
    EmptySlot(int index, const QList<HomeBlock> &available, std::function<void(HomeBlock)> add, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("slot") + QString::number(index));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setEnabled(!available.isEmpty());
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("slotMenu") + QString::number(index));
        for (const HomeBlock block : available) {
            QAction *action = m_menu->addAction(symbolIcon(block.symbol()), block.title());
            action->setObjectName(block.rawValue());
            QObject::connect(action, &QAction::triggered, this, [add, block] { add(block); });
        }
        QObject::connect(this, &QAbstractButton::clicked, this,
                         [this] { m_menu->popup(mapToGlobal(rect().center())); });
    }

    void setTarget(bool target)
    {
        // Each move of a drag calls this for the slot, and only a change is worth a repaint.
        if (target == m_target)
            return;
        m_target = target;
        update();
    }

    QSize sizeHint() const override { return {200, 160}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = m_target ? Theme::text() : Theme::tertiaryText();
        if (m_target)
            strokeSlot(painter, rect(), Theme::highlight(), 2, false);
        else
            strokeSlot(painter, rect(), Theme::rim().brush(rect()), 1, true);
        const QFont font = Theme::font(12);
        const qreal plus = symbolBoxSize(16);
        const qreal textHeight = QFontMetricsF(font).height();
        // The plus and the words are centred together as one stack.
        const qreal top = rect().center().y() - (plus + kChipSpacing + textHeight) / 2;
        drawHomeSymbol(painter, QRectF(0, top, width(), plus), QStringLiteral("plus"), 16, color);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(0, top + plus + kChipSpacing, width(), textHeight), Qt::AlignCenter,
                         QStringLiteral("Drop a block here"));
    }

private:
    QMenu *m_menu = nullptr;
    bool m_target = false;
};

} // namespace

// --- SlotNamePill -------------------------------------------------------------------------------

SlotNamePill::SlotNamePill(HomeBlock block, QWidget *parent)
    : QWidget(parent)
    , m_block(block)
    , m_shown(block.title())
{
    // A press on the name goes through to the slot, so a drag can start there too.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(block.title());
    // With no real limit this gives the width of the full title.
    fitTo(QWIDGETSIZE_MAX);
}

void SlotNamePill::fitTo(int maxWidth)
{
    const QFontMetricsF metrics(Theme::font(kLabelSize, QFont::DemiBold));
    const qreal around = kLabelPadding * 2 + symbolBoxSize(kLabelSize) + kChipSpacing;
    const int natural = static_cast<int>(std::ceil(around + metrics.horizontalAdvance(m_block.title())));
    // With a symbol box of 16, `around` is 28 + 16 + 6 = 50, and a title of 80 makes the natural
    // width 130. A limit of 100 leaves 50 for the shortened title. A limit of 40 still gives 50,
    // so padding and symbol always fit.
    const int width = std::max(static_cast<int>(std::ceil(around)), std::min(natural, maxWidth));
    const QString shown
        = width >= natural ? m_block.title() : metrics.elidedText(m_block.title(), Qt::ElideRight, width - around);
    // Only a change repaints: a repaint draws the card under it anew, which places the pill again.
    if (shown != m_shown) {
        m_shown = shown;
        update();
    }
    if (size() != QSize(width, kLabelHeight))
        resize(width, kLabelHeight);
}

QRect SlotNamePill::textRect() const
{
    // Mirrors the sums in fitTo: with that symbol box the text starts at 36, and a pill of 130
    // leaves 130 - 36 - 14 = 80 for it.
    const int left = static_cast<int>(std::ceil(kLabelPadding + symbolBoxSize(kLabelSize) + kChipSpacing));
    return QRect(left, 0, width() - left - kLabelPadding, height());
}

void SlotNamePill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = rect();
    painter.fillPath(capsulePath(pill), QColor::fromRgbF(0, 0, 0, 0.85));
    strokeInsideRoundedRect(painter, pill, pill.height() / 2, Theme::rim().brush(pill), 0.5);
    drawHomeSymbol(painter, QRectF(kLabelPadding, 0, symbolBoxSize(kLabelSize), height()), m_block.symbol(), kLabelSize,
                   symbolColor(this));
    painter.setFont(Theme::font(kLabelSize, QFont::DemiBold));
    painter.setPen(Theme::text());
    // The text rect is wide enough for the shown title; the pixel more keeps a rounding from
    // clipping its last letter.
    painter.drawText(QRectF(textRect()).adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignVCenter, m_shown);
}

// --- BlockChip -----------------------------------------------------------------------------------

BlockChip::BlockChip(HomeBlock block, bool lifted, QWidget *parent)
    : QWidget(parent)
    , m_block(block)
    , m_lifted(lifted)
{
    // During a drag from the shelf two chips of the same block exist, and the separate name tells
    // them apart.
    setObjectName(lifted ? QStringLiteral("liftedChip") : QStringLiteral("chip-") + block.rawValue());
    setAttribute(Qt::WA_Hover);
    // The lifted chip lies under the pointer for the whole drag and must not catch the mouse
    // itself.
    if (lifted)
        setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

QSize BlockChip::sizeHint() const
{
    const qreal title = QFontMetricsF(Theme::font(kChipTitle, QFont::Medium)).horizontalAdvance(m_block.title());
    const int width = static_cast<int>(std::ceil(kChipPadding * 2 + symbolBoxSize(kChipSymbol) + kChipSpacing + title));
    // The lifted chip tilts; its widget leaves room for the corners.
    return m_lifted ? QSize(width + 4, kChipHeight + 6) : QSize(width, kChipHeight);
}

void BlockChip::setFaded(bool faded)
{
    if (faded == m_faded)
        return;
    m_faded = faded;
    update();
}

void BlockChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_faded ? kFadedChip : 1);
    // The inset of 2 and 3 centres the capsule in the extra 4 by 6 that sizeHint adds for the
    // tilt.
    const QRectF chip = m_lifted ? QRectF(2, 3, width() - 4, kChipHeight) : QRectF(0, 0, width(), height());
    paintChipCapsule(painter, chip, m_lifted, m_hovering, kLiftedTilt);
    const qreal symbol = symbolBoxSize(kChipSymbol);
    drawHomeSymbol(painter, QRectF(chip.left() + kChipPadding, chip.top(), symbol, chip.height()), m_block.symbol(),
                   kChipSymbol, symbolColor(this));
    painter.setFont(Theme::font(kChipTitle, QFont::Medium));
    painter.setPen(Theme::text());
    // The rect reaches past the chip's right edge, but the width came from this same title, so the
    // words end before the padding.
    painter.drawText(QRectF(chip.left() + kChipPadding + symbol + kChipSpacing, chip.top(), chip.width(), chip.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_block.title());
}

void BlockChip::enterEvent(QEnterEvent *)
{
    m_hovering = true;
    update();
}

void BlockChip::leaveEvent(QEvent *)
{
    m_hovering = false;
    update();
}

// --- HomeEditor ----------------------------------------------------------------------------------

HomeEditor::HomeEditor(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("homeEditor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kEditorSpacing);

    auto *shelf = new ShelfPanel(ShelfPanel::Rest::card, this);
    shelf->setObjectName(QStringLiteral("homeShelf"));
    m_shelf = shelf;
    auto *shelfLayout = new QVBoxLayout(shelf);
    shelfLayout->setContentsMargins(kShelfPadding, kShelfPadding, kShelfPadding, kShelfPadding);
    shelfLayout->setSpacing(kShelfSpacing);
    // Left empty here; refreshDragLooks sets the words, first through the rebuild at the end of
    // this constructor.
    m_message = themedLabel(QString(), 12, QFont::Normal, Theme::secondaryText(), shelf);
    m_message->setObjectName(QStringLiteral("homeShelfMessage"));
    m_message->setWordWrap(true);
    shelfLayout->addWidget(m_message);
    m_chipsHolder = new QWidget(shelf);
    m_chips = new FlowLayout(kShelfChipSpacing, m_chipsHolder);
    shelfLayout->addWidget(m_chipsHolder);
    m_shelfEmpty = themedLabel(QStringLiteral("Everything is on Home. Turn on more in Features."), 12, QFont::Normal,
                               Theme::tertiaryText(), shelf);
    m_shelfEmpty->setObjectName(QStringLiteral("homeShelfEmpty"));
    m_shelfEmpty->setFixedHeight(kShelfEmptyHeight);
    shelfLayout->addWidget(m_shelfEmpty);
    layout->addWidget(shelf);

    m_slotRow = new QWidget(this);
    auto *slotLayout = new QHBoxLayout(m_slotRow);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->setSpacing(kSlotSpacing);
    layout->addWidget(m_slotRow, 1);

    m_lifted = nullptr;
    // press notes what was grabbed: a shelf chip has no slot number, a block on Home has one.
    // Returning false turns the source down. move and click read m_press without checking it, so
    // they rely on an accepted press having come before.
    m_chipDrag = new ChipDrag(*this, {
        .press =
            [this](QWidget *source) {
                if (auto *chip = qobject_cast<BlockChip *>(source)) {
                    m_press = Press{chip->block(), std::nullopt, true};
                    return true;
                }
                const int slot = static_cast<int>(m_slots.indexOf(source));
                // EditableBlock has no Q_OBJECT of its own, so qobject_cast couldn't tell it from
                // other widgets.
                if (auto *filled = dynamic_cast<EditableBlock *>(source); filled && slot >= 0) {
                    m_press = Press{filled->block(), slot, false};
                    return true;
                }
                return false;
            },
        .move = [this](const QPointF &location) { dragMoved(location); },
        .drop =
            [this] {
                m_press.reset();
                dragEnded();
            },
        .click =
            [this] {
                // Copied before the reset, as add still needs the block. A click adds a chip's
                // block while fewer than three are shown; on a full Home, or on a filled slot, it
                // does nothing.
                const Press press = *m_press;
                m_press.reset();
                if (press.fromChip && m_model.visibleHomeBlocks().size() < 3)
                    add(press.block);
            },
    });
    connect(&model, &AppModel::homeBlocksChanged, this, &HomeEditor::rebuild);
    connect(&model, &AppModel::featuresChanged, this, &HomeEditor::rebuild);
    // Needs the chip layout, the slot row and m_chipDrag, so it comes last.
    rebuild();
}

void HomeEditor::rebuild()
{
    const QList<HomeBlock> visible = m_model.visibleHomeBlocks();
    const QList<HomeBlock> shelf = homeShelfBlocks(m_model.features(), visible);
    // A feature change often leaves both lists as they were, and then the widgets can stay. The
    // check for slots lets the first run through even when both lists are empty, like the ones
    // they are compared with.
    if (visible == m_builtVisible && shelf == m_builtShelf && !m_slots.isEmpty())
        return;
    // Adding, removing and dropping blocks fade from the old arrangement to the new.
    if (!m_slots.isEmpty())
        homelook::crossFade(this, homelook::changeMs);
    // Stored first, because rebuildShelf, rebuildSlots and refreshDragLooks read these lists and
    // not the model.
    m_builtVisible = visible;
    m_builtShelf = shelf;
    rebuildShelf();
    rebuildSlots();
    // The new widgets start with their resting looks; this applies a drag that may still be going
    // on.
    refreshDragLooks();
}

void HomeEditor::rebuildShelf()
{
    // takeAt hands back the layout item, which is deleted here, while its widget goes to retire. A
    // rebuild can start from a click on one of the editor's own widgets, so those aren't deleted
    // on the spot.
    while (QLayoutItem *item = m_chips->takeAt(0)) {
        retire(item->widget());
        delete item;
    }
    // Blocks without a card are left out before the empty check, so a shelf holding nothing else
    // shows the empty line.
    QList<HomeBlock> offered;
    for (const HomeBlock block : m_builtShelf) {
        if (hasHomeCard(block))
            offered.append(block);
    }
    const bool full = m_builtVisible.size() >= 3;
    for (const HomeBlock block : offered) {
        auto *chip = new BlockChip(block, false, m_chipsHolder);
        chip->setToolTip(full ? QStringLiteral("Drag onto a block on Home to swap")
                              : QStringLiteral("Click or drag to add to Home"));
        chip->setCursor(Qt::OpenHandCursor);
        m_chipDrag->watch(chip);
        m_chips->addWidget(chip);
        chip->show();
    }
    m_chipsHolder->setVisible(!offered.isEmpty());
    m_shelfEmpty->setVisible(offered.isEmpty());
}

void HomeEditor::rebuildSlots()
{
    for (QWidget *slot : std::as_const(m_slots))
        retire(slot);
    // A slot's place in this list is its slot number, which targetSlot and the press handler
    // depend on.
    m_slots.clear();
    QList<HomeBlock> available;
    for (const HomeBlock block : m_builtShelf) {
        if (hasHomeCard(block))
            available.append(block);
    }
    auto *layout = static_cast<QHBoxLayout *>(m_slotRow->layout());
    // There are always three slots, the filled ones first: with two blocks shown, 0 and 1 are
    // filled and 2 is empty.
    for (int i = 0; i < 3; ++i) {
        QWidget *slot = nullptr;
        if (i < m_builtVisible.size()) {
            const HomeBlock block = m_builtVisible.at(i);
            // The captured number stays right because a changed arrangement replaces the slots
            // along with their callbacks.
            slot = new EditableBlock(block, m_model, i, [this, i] { removeAt(i); }, m_slotRow);
            // Only filled slots are watched; an empty one has nothing to drag.
            m_chipDrag->watch(slot);
        } else {
            slot = new EmptySlot(i, available, [this](HomeBlock block) { add(block); }, m_slotRow);
        }
        layout->addWidget(slot, 1);
        slot->show();
        m_slots.append(slot);
    }
}

QMap<int, QRectF> HomeEditor::slotFrames() const
{
    QMap<int, QRectF> frames;
    for (int i = 0; i < m_slots.size(); ++i) {
        const QWidget *slot = m_slots.at(i);
        // The slots sit inside m_slotRow, so their own geometry would be relative to that row.
        // Mapping puts them in the editor's coordinates, the same ones shelfFrame uses.
        frames.insert(i, QRectF(slot->mapTo(this, QPoint(0, 0)), QSizeF(slot->size())));
    }
    return frames;
}

QRectF HomeEditor::shelfFrame() const
{
    // The shelf is a direct child of the editor, so its geometry needs no mapping.
    return QRectF(m_shelf->geometry());
}

std::optional<int> HomeEditor::targetSlot() const
{
    if (!m_drag)
        return std::nullopt;
    return homeTargetSlot(slotFrames(), m_drag->location);
}

bool HomeEditor::isShelfTargeted() const
{
    return homeShelfTargeted(m_drag, shelfFrame());
}

void HomeEditor::refreshDragLooks()
{
    // Everything below is set from the current state and not toggled, so calling this again
    // changes nothing, and calling it without a drag brings the resting looks back.
    const bool shelfTargeted = isShelfTargeted();
    const bool full = m_builtVisible.size() >= 3;
    m_message->setText(homeShelfMessage(shelfTargeted, full));
    setLabelColor(m_message, shelfTargeted ? Theme::text() : Theme::secondaryText());
    static_cast<DropPanel *>(m_shelf)->setTargeted(shelfTargeted);

    const std::optional<int> target = targetSlot();
    for (int i = 0; i < m_slots.size(); ++i) {
        // A slot counts as dragged only when the drag began on Home, which is what `from` tells.
        // With no target the optional is empty and equals no slot number.
        if (auto *filled = dynamic_cast<EditableBlock *>(m_slots.at(i)))
            filled->setState(m_drag && m_drag->from && m_drag->block == filled->block(), target == i);
        else if (auto *empty = dynamic_cast<EmptySlot *>(m_slots.at(i)))
            empty->setTarget(target == i);
    }
    for (int i = 0; i < m_chips->count(); ++i) {
        if (auto *chip = qobject_cast<BlockChip *>(m_chips->itemAt(i)->widget()))
            chip->setFaded(m_drag && m_drag->block == chip->block());
    }

    // The lifted chip appears on the first call with a drag and goes on the first call without
    // one.
    if (m_drag && !m_lifted) {
        m_lifted = new BlockChip(m_drag->block, true, this);
        m_lifted->show();
    } else if (!m_drag && m_lifted) {
        retire(m_lifted);
        m_lifted = nullptr;
    }
    if (m_lifted) {
        // Centres the chip on the pointer: one of 120 by 36 at (200, 100) is moved to (140, 82).
        m_lifted->move((m_drag->location - QPointF(m_lifted->width() / 2.0, m_lifted->height() / 2.0)).toPoint());
        m_lifted->raise();
    }
}

// Appends after the blocks shown and doesn't check the limit of three. The callers see to that: a
// click tests the count, and the menu exists only on an empty slot.
void HomeEditor::add(HomeBlock block)
{
    QList<HomeBlock> visible = m_model.visibleHomeBlocks();
    visible.append(block);
    m_model.setVisibleHomeBlocks(visible);
}

void HomeEditor::removeAt(int slot)
{
    QList<HomeBlock> visible = m_model.visibleHomeBlocks();
    // The number comes from the slots as built, while the list is the model's present one, so it
    // is checked first.
    if (slot < 0 || slot >= visible.size())
        return;
    // Later blocks move up: taking slot 1 from three blocks leaves the first and the third, now in
    // slots 0 and 1.
    visible.removeAll(visible.at(slot));
    m_model.setVisibleHomeBlocks(visible);
}

void HomeEditor::dragMoved(const QPointF &location)
{
    // The first move turns the press into a drag and carries over the block and the slot it came
    // from, if any.
    if (!m_drag)
        m_drag = BlockDrag{m_press->block, m_press->from, location};
    m_drag->location = location;
    refreshDragLooks();
}

void HomeEditor::dragEnded()
{
    // Without a move there is no drag, and the arrangement stays as it is.
    if (!m_drag)
        return;
    const BlockDrag drag = *m_drag;
    // Worked out before the reset, since targetSlot answers from m_drag.
    const std::optional<int> target = targetSlot();
    // The shelf matters only for a block that came from Home; a chip let go over it was there
    // already.
    const bool overShelf = drag.from && frameContains(shelfFrame(), drag.location);
    // Cleared before the model is written, because its signal can rebuild the editor at once, and
    // a drag still set would be drawn onto the new slots.
    m_drag.reset();
    m_model.setVisibleHomeBlocks(homeDropResult(m_model.visibleHomeBlocks(), drag, target, overShelf));
    // A drop that changes nothing causes no rebuild, so the highlights and the lifted chip are
    // cleared here.
    refreshDragLooks();
}
