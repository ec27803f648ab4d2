/*
 * Builds the week's to-do card and its rows, and turns clicks, typing and drags into calls on the
 * store. The card and its rows don't change the set of to-dos themselves: they ask the store, and
 * its itemsChanged signal runs the card's refresh, which matches rows to items by id, adds new
 * rows and retires the rest. During a drag the row reports how far the pointer went, the card
 * holds the dragged id and offset, and row positions are computed from those two. Changes of look
 * are snapshots fading over widgets that have already changed, so a snapshot is taken before the
 * change it covers.
 */
#include "ui/planner/home/TodoCard.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "platform/LaunchHooks.h"
#include "ui/controls/CopyListButton.h"
#include "ui/controls/CardHeader.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/SettledClicks.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "planner/home/TodoReorder.h"
#include "ui/controls/TruncationProbe.h"
#include "planner/home/WeekTexts.h"
#include "store/TodoStore.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCardPadding = 10;
constexpr int kCardSpacing = 6;
constexpr int kRowHeight = 26;
constexpr int kRowPadding = 6;
constexpr int kRowSpacing = 7;
constexpr qreal kRowRadius = 8;
// Shared by the tick and the cross, so both ends of a row take the same width.
constexpr int kTickFrame = 16;
constexpr qreal kTickSize = 14;
constexpr qreal kRemoveSize = 9;
constexpr qreal kTitleSize = 13;
constexpr int kInputHeight = 28;
constexpr int kInputPadding = 8;
constexpr int kInputSpacing = 7;
constexpr qreal kInputRadius = 9;
constexpr qreal kPlusSize = 11;
// Compared with the straight-line distance from the press: 3 across and 2 down is about 3.6 and
// still a click, 3 and 3 is about 4.2 and drags.
constexpr int kDragStart = 4;

// A still picture of a look, fading out over `ms` and then gone.
void fadeSnapshot(QWidget *parent, const QRect &frame, const QPixmap &look, int ms)
{
    // The overlay belongs to `parent`, and the effect and the animation belong to the overlay, so
    // deleting the parent in the middle of a fade takes all of them along.
    auto *overlay = new QLabel(parent);
    // The new look underneath is already live, so clicks have to pass through the fading picture.
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setPixmap(look);
    overlay->setGeometry(frame);
    auto *effect = new QGraphicsOpacityEffect(overlay);
    effect->setOpacity(1);
    overlay->setGraphicsEffect(effect);
    // A child added to a parent that is already visible stays hidden until it is shown.
    overlay->show();
    overlay->raise();
    auto *fade = new QPropertyAnimation(effect, "opacity", overlay);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(ms);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    // The animation deletes only itself when it stops; the overlay needs its own deletion or it
    // would stay as an invisible child.
    QObject::connect(fade, &QAbstractAnimation::finished, overlay, &QObject::deleteLater);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

namespace homelook {

// The overlay becomes a child of the widget itself, so it moves with it and covers it from its own
// origin. grab() runs before the overlay exists, so the picture holds the look as it is at the
// call.
void crossFade(QWidget *widget, int ms)
{
    if (!widget || !widget->isVisible() || widget->size().isEmpty())
        return;
    fadeSnapshot(widget, widget->rect(), widget->grab(), ms);
}

// The overlay goes into the parent, because the widget is about to move or disappear and would
// take a child overlay with it. geometry() is already in the parent's coordinates. A widget hidden
// before the call gets no fade.
void fadeAway(QWidget *widget, int ms)
{
    if (!widget || !widget->isVisible() || !widget->parentWidget() || widget->size().isEmpty())
        return;
    fadeSnapshot(widget->parentWidget(), widget->geometry(), widget->grab(), ms);
}

} // namespace homelook

// The title of a row: one line, cut with an ellipsis, struck through when done. It measures
// whether the whole title fits and tells the row; presses go to the row, a double click is
// handed to it.
class TodoTitle final : public QWidget
{
public:
    TodoTitle(QWidget *row, std::function<void()> onDoubleClick, std::function<void(bool)> onTruncation)
        : QWidget(row)
        , m_doubleClicked(std::move(onDoubleClick))
        , m_truncationChanged(std::move(onTruncation))
        , m_probe([this](bool truncated) { truncationChanged(truncated); })
    {
        setObjectName(QStringLiteral("todoTitle"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Rounded up, so a font height with a fraction does not lose its lowest pixels.
        setFixedHeight(qCeil(QFontMetricsF(titleFont()).height()));
    }

    void setTitle(const QString &title, bool done)
    {
        if (title == m_title && done == m_done)
            return;
        m_title = title;
        m_done = done;
        // A new title can start or stop fitting without any resize, so the measurement can't wait
        // for resizeEvent.
        measure();
        update();
    }

    bool isTruncated() const { return m_probe.isTruncated(); }
    const TruncationProbe::Layout &lastLayout() const { return m_probe.lastLayout(); }
    static QFont titleFont() { return Theme::font(kTitleSize); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font = titleFont();
        font.setStrikeOut(m_done);
        painter.setFont(font);
        painter.setPen(m_done ? Theme::tertiaryText() : Theme::text());
        // Eliding measures the whole text it is given; one line never shows more than this.
        const QString shown = QFontMetricsF(font).elidedText(
            m_title.left(TruncationProbe::maxCharactersPerLine + 1), Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

    // The width decides whether the title fits, so each resize measures again and may report a
    // change to the row.
    void resizeEvent(QResizeEvent *) override { measure(); }

    // Moves and releases are not overridden here, and QWidget ignores them by default, so they
    // travel on to the row as well, with positions mapped to it.
    void mousePressEvent(QMouseEvent *event) override
    {
        // The row handles presses, so a press on the title can also start a drag.
        event->ignore();
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The event stays accepted, so the row gets no press for the second click; the release
        // that follows finds its m_pressAt empty and does nothing.
        m_doubleClicked();
    }

private:
    void measure() { m_probe.measure(m_title, titleFont(), QSizeF(width(), height())); }
    void truncationChanged(bool truncated)
    {
        setToolTip(truncated ? QStringLiteral("Click to read it all") : QString());
        m_truncationChanged(truncated);
    }

    std::function<void()> m_doubleClicked;
    std::function<void(bool)> m_truncationChanged;
    // Declared after the two callbacks, so they are set before the probe exists and outlive it.
    TruncationProbe m_probe;
    QString m_title;
    bool m_done = false;
};

// The input row's outline.
class DraftRow final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        strokeInsideRoundedRect(painter, rect(), kInputRadius, Theme::rim().brush(rect()), 0.5);
    }
};

// --- TodoRow ------------------------------------------------------------------------------------

TodoRow::TodoRow(TodoCard &card, TodoStore &todos, const TodoItem &item, QWidget *parent)
    : QWidget(parent)
    , m_card(card)
    , m_todos(todos)
    , m_item(item)
{
    setObjectName(QStringLiteral("todoRow"));
    setFixedHeight(kRowHeight);
    setAttribute(Qt::WA_Hover);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kRowPadding, 0, kRowPadding, 0);
    layout->setSpacing(kRowSpacing);

    m_tick = new SymbolButton(QStringLiteral("circle"), kTickSize, QSize(kTickFrame, kTickFrame), this);
    m_tick->setObjectName(QStringLiteral("todoTick"));
    // The id is read at the click, not captured, so the button acts on the item last given to
    // setItem.
    connect(m_tick, &QAbstractButton::clicked, this, [this] { m_todos.toggleDone(m_item.id); });
    layout->addWidget(m_tick);

    m_title = new TodoTitle(
        this, [this] { titleDoubleClicked(); }, [this](bool truncated) { truncationChanged(truncated); });
    layout->addWidget(m_title, 1);

    // Shares the title's place in the layout; updateChildren shows one of the two at a time.
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("todoEdit"));
    styleLineEdit(m_edit, kTitleSize, QString());
    m_edit->hide();
    layout->addWidget(m_edit, 1);
    connect(m_edit, &QLineEdit::returnPressed, this, &TodoRow::commitEdit);
    // Return emits both signals and losing focus emits only this one; commitEdit lets the first
    // through and ignores the second.
    connect(m_edit, &QLineEdit::editingFinished, this, &TodoRow::commitEdit);

    m_remove = new SymbolButton(QStringLiteral("xmark"), kRemoveSize, QSize(kTickFrame, kTickFrame), this);
    m_remove->setObjectName(QStringLiteral("todoRemove"));
    connect(m_remove, &QAbstractButton::clicked, this, [this] { m_todos.remove(m_item.id); });
    layout->addWidget(m_remove);

    m_settled = new SettledClicks(this, [this](bool over) { setHovering(over); });
    // Touches the tick, title, editor and cross, so it has to come after all four exist.
    updateChildren();
}

TodoRow::~TodoRow()
{
    // The children are deleted later, by QWidget's destructor, so the editor's text can still be
    // read here. A row that was hidden first has posted its edit in hideEvent and cleared
    // m_editing, so nothing is written twice.
    if (m_editing)
        commitLater();
}

bool TodoRow::isTruncated() const
{
    return m_title->isTruncated();
}

const TruncationProbe::Layout &TodoRow::titleLayout() const
{
    return m_title->lastLayout();
}

// Replaces the item under a living row. Only a change of title or done state fades; other
// differences are stored without one.
void TodoRow::setItem(const TodoItem &item)
{
    if (item == m_item)
        return;
    const bool shownChanged = item.isDone != m_item.isDone || item.title != m_item.title;
    // Has to run while the children still show the old item, or the snapshot would equal the new
    // look.
    if (shownChanged)
        homelook::crossFade(this, homelook::changeMs);
    // An edit in progress survives: updateChildren does not touch the editor's text, and m_editing
    // stays set.
    m_item = item;
    updateChildren();
    if (shownChanged)
        m_settled->changed();
}

void TodoRow::setDragged(bool dragged)
{
    if (dragged == m_dragged)
        return;
    m_dragged = dragged;
    update();
}

// Derives the children's look from m_item, m_editing and m_hovering. Callers set those first and
// call this afterwards.
void TodoRow::updateChildren()
{
    m_tick->setSymbol(m_item.isDone ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
    m_tick->setColor(m_item.isDone ? Theme::green() : Theme::secondaryText());
    m_title->setTitle(m_item.title, m_item.isDone);
    m_title->setVisible(!m_editing);
    m_edit->setVisible(m_editing);
    // The cross keeps its place so the title does not jump when the pointer arrives.
    m_remove->setOpacity(m_hovering && !m_editing ? 1 : 0);
    // At zero opacity the cross still occupies its place, so it is disabled too, or a click there
    // would remove the to-do.
    m_remove->setEnabled(m_hovering && !m_editing);
    update();
}

// Called during an edit, it starts over from the stored title and drops what was typed.
void TodoRow::beginEdit()
{
    // The first click of the double click may have a pending open; without this the detail page
    // would appear over the edit.
    m_singleClick.cancel();
    m_edit->setText(m_item.title);
    m_editing = true;
    updateChildren();
    m_edit->setFocus(Qt::MouseFocusReason);
}

void TodoRow::commitEdit()
{
    if (!m_editing)
        return;
    // Cleared before updateChildren hides the editor, because hiding it takes its focus away, and
    // that can emit editingFinished and call this method again.
    m_editing = false;
    const QString text = m_edit->text();
    updateChildren();
    m_todos.edit(m_item.id, text);
}

void TodoRow::commitLater()
{
    // Clearing the flag first keeps hideEvent and the destructor from posting the same edit twice.
    // The children are not updated here; hideEvent does that itself, and a dying row has no need
    // of it.
    m_editing = false;
    QPointer<TodoStore> store(&m_todos);
    const QUuid id = m_item.id;
    const QString text = m_edit->text();
    // The lambda holds copies and not `this`, since the row may be gone when it runs. With the
    // store as context, Qt drops the call if the store is destroyed first.
    QMetaObject::invokeMethod(
        &m_todos, [store, id, text] {
            if (store)
                store->edit(id, text);
        },
        Qt::QueuedConnection);
}

void TodoRow::titleClicked()
{
    // Checked again although the release already did: the title may have come to fit while the
    // double-click interval ran.
    if (isTruncated())
        m_card.open(m_item);
}

void TodoRow::titleDoubleClicked()
{
    beginEdit();
}

void TodoRow::truncationChanged(bool truncated)
{
    // The hook is asked only for a title that is cut, because the first test ends the expression
    // for the others.
    if (!truncated || !LaunchHooks::takeOpenFirstLongTodo())
        return;
    // Opened after this layout pass: the page swaps its content.
    QPointer<TodoRow> self(this);
    QMetaObject::invokeMethod(
        this, [self] {
            if (self)
                self->m_card.open(self->m_item);
        },
        Qt::QueuedConnection);
}

void TodoRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(rect(), kRowRadius);
    if (m_dragged) {
        // An opaque base under the drag fill, so the rows it passes over can't show through.
        painter.fillPath(shape, Qt::black);
        painter.fillPath(shape, Theme::dragFill());
    } else if (m_hovering) {
        painter.fillPath(shape, Theme::hoverFill());
    }
}

void TodoRow::enterEvent(QEnterEvent *)
{
    setHovering(true);
}

void TodoRow::leaveEvent(QEvent *)
{
    setHovering(false);
}

void TodoRow::setHovering(bool hovering)
{
    // Hover arrives both from this row's enter and leave events and from SettledClicks, so
    // repeated reports of the same state are dropped here.
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    updateChildren();
}

void TodoRow::mousePressEvent(QMouseEvent *event)
{
    // While editing, no press is recorded, so neither a drag nor a delayed open can start.
    if (event->button() != Qt::LeftButton || m_editing) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Global: the row itself moves while it follows the pointer.
    m_pressAt = event->globalPosition();
    m_pressOnTitle = m_title->geometry().contains(event->position().toPoint());
    m_dragging = false;
}

void TodoRow::mouseMoveEvent(QMouseEvent *event)
{
    // m_pressAt is set only by a left press outside an edit, so moves without one are ignored.
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF delta = event->globalPosition() - *m_pressAt;
    if (!m_dragging) {
        // Only open to-dos move; a drag starts after 4 points.
        if (m_item.isDone || std::hypot(delta.x(), delta.y()) < kDragStart)
            return;
        m_dragging = true;
        // A click made just before the drag must not open the page in the middle of it.
        m_singleClick.cancel();
    }
    // The offset counts from the press, not from the last move. Sideways travel helps to start a
    // drag but is not passed on: 5 across and 1 down starts one with an offset of 1.
    m_card.dragMoved(m_item.id, delta.y());
}

void TodoRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressAt)
        return;
    // The state is copied and reset before the card is called, since finishDrag can lead to a
    // refresh that changes or retires this row.
    const bool dragged = m_dragging;
    const bool onTitle = m_pressOnTitle;
    m_pressAt.reset();
    m_dragging = false;
    if (dragged) {
        m_card.finishDrag(m_item);
        return;
    }
    if (!onTitle || !isTruncated())
        return;
    // Waits out a second click, which edits instead.
    QPointer<TodoRow> self(this);
    m_singleClick.start(QApplication::doubleClickInterval(), [self] {
        if (self)
            self->titleClicked();
    });
}

// An edit still open when the row leaves the screen is kept. It is queued because refresh itself
// hides rows, and a direct store call would change the list in the middle of that loop. The title
// comes back, so a row shown again is not in edit mode.
void TodoRow::hideEvent(QHideEvent *event)
{
    if (m_editing) {
        commitLater();
        updateChildren();
    }
    QWidget::hideEvent(event);
}

// --- TodoCard -----------------------------------------------------------------------------------

TodoCard::TodoCard(TodoStore &todos, std::function<void(const TodoItem &)> onOpen, QWidget *parent)
    : QWidget(parent)
    , m_todos(todos)
    , m_onOpen(std::move(onOpen))
{
    setObjectName(QStringLiteral("todoCard"));
    setAttribute(Qt::WA_Hover);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    layout->setSpacing(kCardSpacing);

    const HomeCardHeader header = addHomeCardHeader(layout, QStringLiteral("This Week"), QStringLiteral("todoWeek"),
                                                    this);
    m_range = header.subtitle;
    m_copy = new CopyListButton(QStringLiteral("Copy this week's to-dos"), [this] { return todoWeekCopyText(m_todos); },
                                this);
    m_count = addCopyAndCount(header.row, m_copy, QStringLiteral("todoCount"), this);

    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("todoList"));
    // The rows have no layout; eventFilter watches the list's resizes to give them their new
    // width.
    m_list->installEventFilter(this);
    m_scroll = quietScrollArea(m_list, this);
    layout->addWidget(m_scroll, 1);

    auto *input = new DraftRow(this);
    input->setFixedHeight(kInputHeight);
    auto *inputLayout = new QHBoxLayout(input);
    inputLayout->setContentsMargins(kInputPadding, 0, kInputPadding, 0);
    inputLayout->setSpacing(kInputSpacing);
    auto *plus = new SymbolButton(QStringLiteral("plus"), kPlusSize, QSize(16, 16), input);
    // Only a decoration, so the mouse passes through it to the input row.
    plus->setAttribute(Qt::WA_TransparentForMouseEvents);
    inputLayout->addWidget(plus);
    m_draft = new QLineEdit(input);
    m_draft->setObjectName(QStringLiteral("todoDraft"));
    styleLineEdit(m_draft, 13, QStringLiteral("Add a to-do"));
    m_draft->setText(m_todos.draft());
    inputLayout->addWidget(m_draft, 1);
    layout->addWidget(input);

    // textEdited fires for typing but not for setText, so the draftChanged handler below can't
    // feed back into the store.
    connect(m_draft, &QLineEdit::textEdited, this, [this](const QString &text) { m_todos.setDraft(text); });
    connect(m_draft, &QLineEdit::returnPressed, this, [this] {
        m_todos.commitDraft();
        m_draft->setFocus();
    });
    connect(&m_todos, &TodoStore::draftChanged, this, [this] {
        // setText moves the cursor to the end, so writing back the text just typed would throw the
        // cursor out of the middle of a word.
        if (m_draft->text() != m_todos.draft())
            m_draft->setText(m_todos.draft());
    });
    connect(&m_todos, &TodoStore::itemsChanged, this, &TodoCard::refresh);

    refresh();
}

TodoCard::~TodoCard() = default;

void TodoCard::open(const TodoItem &item)
{
    if (m_onOpen)
        m_onOpen(item);
}

// Counts from m_rows, so it is right only once refresh has replaced that list. With open to-dos
// listed first, it is also the position of the first finished one.
int TodoCard::openCount() const
{
    return static_cast<int>(std::count_if(m_rows.cbegin(), m_rows.cend(),
                                          [](const TodoRow *row) { return !row->item().isDone; }));
}

// Reused rows keep their hover, edit and focus, which rebuilding the list would lose.
void TodoCard::refresh()
{
    const QList<TodoItem> visible = m_todos.visibleItems();
    QHash<QUuid, TodoRow *> existing;
    for (TodoRow *row : std::as_const(m_rows))
        existing.insert(row->item().id, row);
    QList<TodoRow *> rows;
    for (const TodoItem &item : visible) {
        // take() removes the match, so what is left in `existing` after the loop are the rows
        // whose items are gone. It returns null for an id without a row.
        TodoRow *row = existing.take(item.id);
        if (row) {
            row->setItem(item);
        } else {
            row = new TodoRow(*this, m_todos, item, m_list);
            row->show();
        }
        rows.append(row);
    }
    // Removed rows may be handling the event that removed them; they go after it.
    for (TodoRow *gone : std::as_const(existing)) {
        // The snapshot needs the row still visible, so this comes before hide(), which in turn
        // makes an open edit post itself.
        homelook::fadeAway(gone, homelook::removeMs);
        gone->hide();
        gone->deleteLater();
    }
    // openCount, rowY and placeRows read m_rows, so it is replaced before any of them is used
    // below.
    m_rows = rows;
    // A drag whose row went away (deleted from elsewhere) ends with it.
    if (m_dragID && std::none_of(m_rows.cbegin(), m_rows.cend(), [this](const TodoRow *r) { return r->item().id == *m_dragID; })) {
        m_dragID.reset();
        m_dragOffset = 0;
    }

    const int done = static_cast<int>(std::count_if(visible.cbegin(), visible.cend(),
                                                    [](const TodoItem &item) { return item.isDone; }));
    m_count->setText(QString::number(done) + QLatin1Char('/') + QString::number(visible.size()));
    m_count->setVisible(!visible.isEmpty());
    m_copy->setVisible(!visible.isEmpty());
    m_copy->setOpacity(m_hovering ? 1 : 0);
    m_range->setText(weekRangeText(m_todos.thisWeek()));

    // The last row has no gap after it: 3 rows need 3 * 27 - 1 = 80, the same as a third row
    // starting at 54 and 26 high.
    m_list->setMinimumHeight(m_rows.isEmpty() ? 0 : static_cast<int>(m_rows.size() * rowPitch - 1));
    // Called directly because new or reordered rows need placing even when the list keeps its size
    // and sends no resize.
    placeRows();
}

qreal TodoCard::rowY(int position) const
{
    std::optional<int> dragged;
    // Looked up by id each time, because a refresh during the drag can change the row's position.
    if (m_dragID) {
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i)->item().id == *m_dragID)
                dragged = i;
        }
    }
    const qreal base = position * rowPitch;
    // The dragged row follows the pointer freely: at position 2 with an offset of 20 it sits at 2
    // * 27 + 20 = 74. The others shift by whole steps instead.
    if (dragged && position == *dragged)
        return base + m_dragOffset;
    const int steps = todoDragSteps(m_dragOffset, rowPitch);
    return base + todoRowShift(position, dragged, todoDragTarget(dragged, steps, openCount()), rowPitch);
}

void TodoCard::placeRows()
{
    const int width = m_list->width();
    for (int i = 0; i < m_rows.size(); ++i) {
        TodoRow *row = m_rows.at(i);
        const bool dragged = m_dragID && row->item().id == *m_dragID;
        row->setDragged(dragged);
        // The drag offset can have a fraction, while widget geometry is in whole pixels.
        const QRect frame(0, qRound(rowY(i)), width, kRowHeight);
        // Rows making room for a drag leave their old place fading; the dragged row follows the
        // pointer as it is, and the final reorder (no drag any more) simply jumps.
        if (m_dragID && !dragged && row->geometry().topLeft() != frame.topLeft())
            homelook::fadeAway(row, homelook::removeMs);
        row->setGeometry(frame);
        if (dragged)
            row->raise();
    }
}

void TodoCard::dragMoved(const QUuid &id, qreal offset)
{
    m_dragID = id;
    m_dragOffset = offset;
    placeRows();
}

void TodoCard::finishDrag(const TodoItem &item)
{
    // The steps, the open count and the row's position are all taken before the drag is cleared;
    // with the offset already at 0 the drop would count no movement.
    const int steps = todoDragSteps(m_dragOffset, rowPitch);
    const int n = openCount();
    int position = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i)->item().id == item.id)
            position = i;
    }
    // Cleared before the store is told, so a refresh caused by the move places the rows without a
    // leftover drag shift.
    m_dragID.reset();
    m_dragOffset = 0;
    // The store ignores a to-do that is no longer open; the rows go straight to their places.
    m_todos.move(item.id, todoDropPosition(position, steps, n));
    // Needed when the store changes nothing, as after a drop in the old place: without it the row
    // would stay where the pointer left it.
    placeRows();
}

void TodoCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCardBackground(painter, rect(), surfaceOf(this));
}

void TodoCard::enterEvent(QEnterEvent *)
{
    // Remembered as well as shown, because refresh sets the copy button's opacity again from this
    // flag.
    m_hovering = true;
    m_copy->setOpacity(1);
}

void TodoCard::leaveEvent(QEvent *)
{
    m_hovering = false;
    m_copy->setOpacity(0);
}

bool TodoCard::eventFilter(QObject *watched, QEvent *event)
{
    // Only listens: the result comes from the base class, so the list still handles its own
    // resize.
    if (watched == m_list && event->type() == QEvent::Resize)
        placeRows();
    return QWidget::eventFilter(watched, event);
}
