/*
 * Builds one week of the board: a header with a tally and copy controls, a scrolling list of cards
 * and a field that adds routines. The store owns the list: a new title goes to it, and its
 * itemsChanged signal leads to rebuild(), which reuses the cards of routines still in this week.
 * Cards report opening and dragging to the column, which passes both on through its callbacks.
 * m_cards finds a card by id while m_order keeps the order shown, and rebuild() fills the two
 * together.
 */
#include "ui/planner/routines/WeekColumn.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "ui/controls/ViewAnchor.h"
#include "ui/controls/CopyListButton.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/RowCard.h"
#include "ui/planner/routines/RoutineCard.h"
#include "planner/routines/RoutineWeekTexts.h"
#include "store/RoutineStore.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>

namespace {

constexpr int kInset = 8;
constexpr int kSpacing = 5;
constexpr qreal kCornerRadius = 14;
constexpr qreal kCurrentRimWidth = 1;
constexpr qreal kRimWidth = 0.5;

constexpr int kHeaderSpacing = 5;
constexpr int kHeaderInset = 3;
constexpr qreal kTitleSize = 12;
constexpr qreal kDaysSize = 10.5;
constexpr qreal kCountSize = 10.5;
// Distance from the left edge of the count back to the left edge of the copy button.
constexpr int kCopyShift = 22;

constexpr int kCardSpacing = 4;

constexpr int kAddInset = 7;
constexpr int kAddHeight = 24;
constexpr qreal kAddRadius = 7;
constexpr qreal kPlusSize = 9;
constexpr qreal kAddTextSize = 12;

void copyToClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

// The add field's outline.
class AddFieldFrame final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF bounds = QRectF(rect());
        strokeInsideRoundedRect(painter, bounds, kAddRadius, Theme::rim().brush(bounds), kRimWidth);
    }
};

// The header takes right clicks for the column's copy menu.
class WeekHeader final : public QWidget
{
public:
    // Takes a function rather than a list, so the entries are made afresh for each right click.
    WeekHeader(std::function<QList<MenuEntry>()> entries, QWidget *parent)
        : QWidget(parent)
        , m_entries(std::move(entries))
    {
    }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu *menu = buildMenu(m_entries(), this);
        // popup() returns at once, so the menu has to delete itself when it closes; otherwise each
        // right click would leave one behind until the header goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        event->accept();
    }

private:
    std::function<QList<MenuEntry>()> m_entries;
};

} // namespace

// The week is clamped on the way in, so the code below uses m_week and not the argument.
WeekColumn::WeekColumn(int week, RoutineStore &routines, QWidget *parent)
    : QWidget(parent)
    , m_week(RoutineStore::clampedWeek(week))
    , m_routines(routines)
{
    setObjectName(QStringLiteral("weekColumn") + QString::number(m_week));
    setAttribute(Qt::WA_Hover);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(kInset, kInset, kInset, kInset);
    stack->setSpacing(kSpacing);

    // Header.
    m_header = new WeekHeader([this] { return headerMenuEntries(); }, this);
    m_header->setObjectName(QStringLiteral("weekHeader"));
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(kHeaderInset, 0, kHeaderInset, 0);
    header->setSpacing(kHeaderSpacing);
    m_title = themedLabel(routineWeekTitle(m_week), kTitleSize, QFont::DemiBold, Theme::secondaryText(), m_header);
    m_title->setObjectName(QStringLiteral("weekTitle"));
    m_days = themedLabel(QString(), kDaysSize, QFont::Normal, Theme::tertiaryText(), m_header);
    m_days->setObjectName(QStringLiteral("weekDays"));
    m_count = themedLabel(QString(), kCountSize, QFont::Medium, Theme::tertiaryText(), m_header);
    m_count->setObjectName(QStringLiteral("weekCount"));
    m_count->setFont(monospacedDigitsFont(kCountSize, QFont::Medium));
    header->addWidget(m_title, 0, Qt::AlignBottom);
    header->addWidget(m_days, 0, Qt::AlignBottom);
    header->addStretch(1);
    header->addWidget(m_count, 0, Qt::AlignBottom);
    const int week_ = m_week;
    // Not added to the header's layout: the button floats beside the count, and its coming and
    // going moves nothing else.
    m_copy = new CopyListButton(QStringLiteral("Copy Week ") + QString::number(m_week),
                                [this, week_] { return routineWeekText(m_routines, week_); }, m_header);
    m_copy->setObjectName(QStringLiteral("weekCopy"));
    m_copy->setOpacity(0);
    // The layout moves and resizes the count after its text changes; the filter lets the copy
    // button follow.
    m_count->installEventFilter(this);
    stack->addWidget(m_header);

    // Cards.
    auto *list = new QWidget;
    list->setAttribute(Qt::WA_TranslucentBackground);
    m_cardsLayout = new QVBoxLayout(list);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(kCardSpacing);
    // The list becomes the scroll area's widget, which is where rebuild() finds it again as the
    // parent for new cards.
    m_scroll = quietScrollArea(list, this);
    m_scroll->setObjectName(QStringLiteral("weekCards"));
    stack->addWidget(m_scroll, 1);

    // Add field.
    auto *addFrame = new AddFieldFrame(this);
    addFrame->setFixedHeight(kAddHeight);
    auto *addRow = new QHBoxLayout(addFrame);
    addRow->setContentsMargins(kAddInset, 0, kAddInset, 0);
    addRow->setSpacing(kSpacing);
    auto *plus = new SymbolButton(QStringLiteral("plus"), kPlusSize, QSize(12, 12), addFrame);
    plus->setColor(Theme::tertiaryText());
    // The plus is only a picture, so clicks pass through it.
    plus->setAttribute(Qt::WA_TransparentForMouseEvents);
    addRow->addWidget(plus);
    m_add = new QLineEdit(addFrame);
    m_add->setObjectName(QStringLiteral("weekAdd"));
    styleLineEdit(m_add, kAddTextSize, QStringLiteral("Add"));
    addRow->addWidget(m_add, 1);
    stack->addWidget(addFrame);
    // Focus goes back to the field after each title, so several can be typed one after another.
    connect(m_add, &QLineEdit::returnPressed, this, [this] {
        addDraft();
        m_add->setFocus(Qt::OtherFocusReason);
    });

    connect(&m_routines.list(), &StoredListSignals::itemsChanged, this, &WeekColumn::rebuild);
    // The signal reports later changes only, so the first fill is done by hand.
    rebuild();
}

// A column that was hidden before it goes has already sent its draft from hideEvent(), so only one
// still visible sends it here. The field can still be read, since child widgets are deleted after
// this body.
WeekColumn::~WeekColumn()
{
    // The cards commit their editors as they go; the column no longer follows the store.
    disconnect(&m_routines.list(), nullptr, this, nullptr);
    // What was typed but not sent is kept when the column goes.
    if (isVisible())
        m_routines.add(m_add->text(), m_week);
}

void WeekColumn::setCurrent(bool current)
{
    if (current == m_current)
        return;
    m_current = current;
    setLabelColor(m_title, current ? Theme::text() : Theme::secondaryText());
    update();
}

void WeekColumn::setDraggedID(const std::optional<QUuid> &id)
{
    // Kept as well as applied, because a rebuild in mid-drag needs it to mark the card again. A
    // column without that card matches nothing and clears the mark on all of its own.
    m_draggedID = id;
    for (RoutineCard *card : std::as_const(m_order))
        card->setDragged(id && card->item().id == *id);
}

QString WeekColumn::draft() const
{
    return m_add->text();
}

void WeekColumn::addDraft()
{
    const QString text = m_add->text();
    // Emptied before the store is told, so a second call made while add() is running finds nothing
    // to add twice.
    m_add->clear();
    // The store trims; a blank title adds nothing.
    m_routines.add(text, m_week);
}

QList<MenuEntry> WeekColumn::headerMenuEntries() const
{
    // The actions hold the store and the week number rather than the column, and build the text
    // when an entry is chosen, not when the menu opens.
    RoutineStore *routines = &m_routines;
    const int week = m_week;
    return {
        MenuEntry::action(QStringLiteral("Copy Week ") + QString::number(week),
                          [routines, week] { copyToClipboard(routineWeekText(*routines, week)); }),
        MenuEntry::action(QStringLiteral("Copy All Weeks"),
                          [routines] { copyToClipboard(routineAllWeeksText(*routines)); }),
    };
}

// Matches the cards to the store's list by id. With cards A, B, C and a list of C, A, D, the cards
// C and A are updated and reordered, D is made, and B is left over and fades away. A reused card
// stays the same widget, so a press or drag on it can go on through the change.
void WeekColumn::rebuild()
{
    const QList<RoutineItem> items = m_routines.items(m_week);
    // This deletes the layout's items, the closing stretch included, but not the card widgets they
    // refer to.
    while (m_cardsLayout->count() > 0)
        delete m_cardsLayout->takeAt(0);

    QHash<QUuid, RoutineCard *> old;
    // m_cards starts empty, and each card still wanted is taken out of old. What remains there
    // after the loop has no routine in this week any more.
    old.swap(m_cards);
    m_order.clear();
    QWidget *list = m_scroll->widget();
    for (const RoutineItem &item : items) {
        // take() gives null for an id that has no card yet.
        RoutineCard *card = old.take(item.id);
        if (card) {
            card->setItem(item);
        } else {
            // Copied for the callback, which outlives the loop's reference to the item.
            const QUuid id = item.id;
            card = new RoutineCard(item, m_routines, [this, id] {
                if (onOpen)
                    onOpen(id);
            }, list);
            card->onDragChanged = [this, card](const QPoint &start, const QPoint &current) {
                // The item is read from the card at each move, so a drag reports its latest value
                // and not the one it was created with.
                if (onDragChanged)
                    onDragChanged(card->item(), start, current);
            };
            card->onDragEnded = [this] {
                if (onDragEnded)
                    onDragEnded();
            };
        }
        // Done for new and reused cards alike, so the mark follows the id even if the card was
        // made during the drag.
        card->setDragged(m_draggedID && *m_draggedID == item.id);
        m_cards.insert(item.id, card);
        m_order.append(card);
        m_cardsLayout->addWidget(card);
        card->show();
    }
    // The stretch takes the spare height, so a short list stays at the top instead of spreading
    // out.
    m_cardsLayout->addStretch(1);
    // A card's own button may be what changed the list, so it goes once its event is done.
    for (RoutineCard *card : std::as_const(old)) {
        rowmotion::fadeAway(card);
        // The card has left the layout but is still a child of the list; unhidden, it would stay
        // in its old place until the deletion.
        card->hide();
        card->deleteLater();
    }
    refreshHeader();
}

void WeekColumn::refreshHeader()
{
    m_days->setText(RoutineStore::weekDays(m_week));
    const WeekTally tally = routineWeekTally(m_routines.items(m_week));
    // The count and the copy button appear together, and neither does when nothing is due. The
    // copy entries in the header's menu do not depend on this.
    const bool shows = tally.due > 0;
    m_count->setVisible(shows);
    m_copy->setVisible(shows);
    m_count->setText(tally.text());
    setLabelColor(m_count, tally.allDone() ? Theme::green() : Theme::tertiaryText());
    // Placed from the count's present geometry. If the layout moves the label afterwards,
    // eventFilter() places the button again.
    placeCopyButton();
}

// Puts the button to the left of the count, centred on its height. With the count's left edge at
// 150 and its centre at 10, a button 16 high goes to x = 150 - 22 = 128 and y = 10 - 8 = 2.
void WeekColumn::placeCopyButton()
{
    const QSize size = m_copy->sizeHint();
    const QRect count = m_count->geometry();
    m_copy->setGeometry(count.left() - kCopyShift, count.center().y() - size.height() / 2, size.width(), size.height());
    m_copy->raise();
}

void WeekColumn::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    // Hovering changes the opacity alone; whether the button is present at all is decided in
    // refreshHeader().
    m_copy->setOpacity(hovering ? 1 : 0);
}

void WeekColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = QRectF(rect());
    const ThemeGradient &rim = m_current ? Theme::brightRim() : Theme::rim();
    strokeInsideRoundedRect(painter, bounds, kCornerRadius, rim.brush(bounds), m_current ? kCurrentRimWidth : kRimWidth);
}

void WeekColumn::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void WeekColumn::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void WeekColumn::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A widget hidden under the pointer cannot count on a leave event, so the hover state is reset
    // here. Otherwise the copy button could still be showing when the column returns.
    setHovering(false);
    // Leaving the screen adds what was typed, without touching the focus.
    addDraft();
}

// Only watches: the event is passed on to the base class, so the label still handles its own moves
// and resizes.
bool WeekColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_count && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeCopyButton();
    return QWidget::eventFilter(watched, event);
}
