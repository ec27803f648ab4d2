/*
 * Shows one routine as a card that can be ticked, read in full, renamed, dragged or changed from a
 * menu. Changes go to the store by the item's id; setItem() takes a new item and refresh() redraws
 * from it. The title widget reports whether its text was cut, and only a cut title answers a
 * single click. Press, move and release share m_pressed, m_dragging and a delayed single click,
 * which keep click, double click and drag apart. While m_editing is set, the editor stands in for
 * title and months until commitEdit() ends that state.
 */
#include "ui/planner/routines/RoutineCard.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "platform/LaunchHooks.h"
#include "ui/controls/ViewAnchor.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/TruncationProbe.h"
#include "ui/controls/RowCard.h"
#include "ui/controls/SettledClicks.h"
#include "planner/routines/RoutineBoardDrag.h"
#include "store/RoutineStore.h"

#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextLayout>

namespace {

constexpr int kInsetX = 7;
constexpr int kInsetY = 6;
constexpr int kSpacing = 6;
constexpr qreal kCornerRadius = 9;
constexpr qreal kBorderWidth = 0.5;
constexpr qreal kNotDueOpacity = 0.45;
constexpr qreal kDraggedOpacity = 0.25;
constexpr qreal kCheckSize = 13;
constexpr QSize kCheckFrame(15, 15);
constexpr qreal kTitleSize = 12;
constexpr int kTitleLines = 3;
constexpr int kTitleSpacing = 2;
constexpr qreal kMonthsSize = 10.5;

// Breaks inside a word too, so one long word cannot run past the width. Painting and measuring
// must share it, or their lines would differ.
QTextOption wrapOption()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

} // namespace

// The title: wrapped onto at most three lines, the last cut with an ellipsis.
class RoutineTitleText final : public QWidget
{
public:
    // The mouse passes through to the card, which tests the title's geometry itself. The height
    // depends on the width, so the size policy makes the layout ask heightForWidth().
    explicit RoutineTitleText(std::function<void(bool)> report, QWidget *parent)
        : QWidget(parent)
        , m_probe(std::move(report))
    {
        setFont(Theme::font(kTitleSize));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QString text() const { return m_text; }
    // A new text can change the height, the drawing and whether it is cut, hence the three calls;
    // an equal text skips them all.
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        updateGeometry();
        update();
        measure();
    }
    void setLook(const QColor &color, bool struck)
    {
        m_color = color;
        m_struck = struck;
        update();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return static_cast<int>(std::ceil(shownHeight(width))); }
    // Falls back on 120 while there is no width, so that a wrapped height can still be worked out.
    QSize sizeHint() const override { return QSize(120, heightForWidth(width() > 0 ? width() : 120)); }
    QSize minimumSizeHint() const override { return QSize(20, heightForWidth(width() > 0 ? width() : 120)); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        measure();
    }

    // Repeats the wrapping, line heights and leading of shownHeight(), so the lines drawn fill the
    // height the layout was asked for. A change in one has to be made in the other.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont f = font();
        f.setStrikeOut(m_struck);
        painter.setFont(f);
        painter.setPen(m_color);
        const QFontMetricsF metrics(f);
        QTextLayout layout(m_text, f);
        layout.setTextOption(wrapOption());
        layout.beginLayout();
        qreal y = 0;
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            // With kTitleLines at 3 this is met when lines is 2, on the third line. elidedText()
            // returns the rest unchanged if it fits, so a title of exactly three lines gets no
            // ellipsis.
            if (lines == kTitleLines - 1) {
                // The last line that fits takes the rest of the text, cut at the end.
                const QString rest = m_text.mid(line.textStart());
                const QString shown = metrics.elidedText(rest, Qt::ElideRight, width());
                painter.drawText(QPointF(0, y + metrics.ascent()), shown);
                break;
            }
            line.draw(&painter, QPointF(0, y));
            y += line.height() + metrics.leading();
            ++lines;
        }
        layout.endLayout();
    }

private:
    // Counts the leading between lines but not after the last: three lines of 15 with a leading of
    // 1 give 15 + 16 + 16 = 47. An empty text still takes one line's height.
    qreal shownHeight(int width) const
    {
        if (m_text.isEmpty() || width <= 0)
            return QFontMetricsF(font()).height();
        QTextLayout layout(m_text, font());
        layout.setTextOption(wrapOption());
        const qreal leading = QFontMetricsF(font()).leading();
        qreal height = 0;
        int lines = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid() && lines < kTitleLines; line = layout.createLine()) {
            line.setLineWidth(width);
            height += (height > 0 ? leading : 0) + line.height();
            ++lines;
        }
        layout.endLayout();
        return height;
    }

    // Hands the probe the full text with the size capped at three lines. It runs on a new text and
    // on a resize, since either can change whether the text is cut.
    void measure()
    {
        if (width() > 0)
            m_probe.measure(m_text, font(), QSizeF(width(), shownHeight(width())));
    }

    QString m_text;
    QColor m_color = Theme::text();
    bool m_struck = false;
    TruncationProbe m_probe;
};

// The in-place editor: grows downward with its text; Return, losing the focus or leaving the
// screen commits.
class RoutineTitleEditor final : public QPlainTextEdit
{
public:
    // One edit can call commit more than once: Return commits, which hides the editor, and losing
    // the focus then commits again. The callback has to bear that, as commitEdit() does through
    // m_editing.
    explicit RoutineTitleEditor(std::function<void()> commit, QWidget *parent)
        : QPlainTextEdit(parent)
        , m_commit(std::move(commit))
    {
        setFont(Theme::font(kTitleSize));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAttribute(Qt::WA_TranslucentBackground);
        viewport()->setAutoFillBackground(false);
        document()->setDocumentMargin(0);
        QPalette p = palette();
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Text, Theme::text());
        setPalette(p);
        setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(this, &QPlainTextEdit::textChanged, this, [this] { fitHeight(); });
    }

    // A plain text document gives its height in lines, not pixels, so it is multiplied by the line
    // spacing. Two lines at a spacing of 15 give 32 with the 2 added; an empty document counts as
    // one line.
    void fitHeight()
    {
        const QFontMetricsF metrics(font());
        const int lines = std::max(1, static_cast<int>(document()->size().height()));
        setFixedHeight(static_cast<int>(std::ceil(lines * metrics.lineSpacing())) + 2);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The key does not reach the base class, so typing Return never puts a line break into the
        // title.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_commit();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusOutEvent(event);
        m_commit();
    }

    // A new width wraps the text anew and may change the line count. Fixing the height to the
    // value it already has causes no further resize, so this settles.
    void resizeEvent(QResizeEvent *event) override
    {
        QPlainTextEdit::resizeEvent(event);
        fitHeight();
    }

private:
    std::function<void()> m_commit;
};

RoutineCard::RoutineCard(const RoutineItem &item, RoutineStore &routines, std::function<void()> onOpen,
                         QWidget *parent)
    : QWidget(parent)
    , m_item(item)
    , m_routines(routines)
    , m_onOpen(std::move(onOpen))
    , m_check(new SymbolButton(QStringLiteral("circle"), kCheckSize, kCheckFrame, this))
    , m_title(new RoutineTitleText([this](bool truncated) { truncationChanged(truncated); }, this))
    , m_months(themedLabel(QString(), kMonthsSize, QFont::DemiBold, Theme::amber(), this))
    , m_editor(new RoutineTitleEditor([this] { commitEdit(); }, this))
{
    setObjectName(QStringLiteral("routineCard"));
    m_check->setObjectName(QStringLiteral("routineCheck"));
    m_title->setObjectName(QStringLiteral("routineTitle"));
    m_months->setObjectName(QStringLiteral("routineMonths"));
    m_editor->setObjectName(QStringLiteral("routineEditor"));
    // Lets the label receive the mouse, since refresh() gives it a tooltip of its own.
    m_months->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_editor->hide();
    setAttribute(Qt::WA_Hover);
    // Has to be set before refresh() runs, which reaches the effect through applyOpacity(). The
    // widget owns it.
    setGraphicsEffect(new QGraphicsOpacityEffect(this));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kInsetX, kInsetY, kInsetX, kInsetY);
    row->setSpacing(kSpacing);
    row->addWidget(m_check, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(kTitleSpacing);
    lines->addWidget(m_title);
    lines->addWidget(m_months);
    lines->addWidget(m_editor);
    row->addLayout(lines, 1);

    // Reads m_item when clicked, so it follows whatever setItem() last stored.
    connect(m_check, &QAbstractButton::clicked, this, [this] { m_routines.toggleDone(m_item.id); });
    // A second source for the hover state beside the enter and leave events; an unchanged value
    // causes no repaint.
    m_settled = new SettledClicks(this, [this](bool over) {
        if (over == m_hovering)
            return;
        m_hovering = over;
        update();
    });
    refresh();
}

// The child widgets are still alive in this body, as QWidget's destructor deletes them later, so
// commitEdit() can read the editor's text here.
RoutineCard::~RoutineCard()
{
    // The editor leaving the screen commits too.
    commitEdit();
}

void RoutineCard::setItem(const RoutineItem &item)
{
    if (item == m_item)
        return;
    // Comes before m_item and the labels change, while the card still shows the old item.
    rowmotion::crossFade(this);
    m_item = item;
    refresh();
    m_settled->changed();
}

// Looks for the key monthKey() gives now, so a month ticked earlier stops counting once that key
// changes, without anything being reset.
bool RoutineCard::isDoneThisMonth() const
{
    return m_item.doneMonths.contains(RoutineStore::monthKey());
}

QString RoutineCard::editText() const
{
    return m_editor->toPlainText();
}

// The two factors multiply: a card not due and being dragged gets 0.45 * 0.25 = 0.1125, a due card
// at rest 1.0.
qreal RoutineCard::opacity() const
{
    return (m_item.isDueThisMonth() ? 1.0 : kNotDueOpacity) * (m_dragged ? kDraggedOpacity : 1.0);
}

void RoutineCard::setDragged(bool dragged)
{
    if (dragged == m_dragged)
        return;
    m_dragged = dragged;
    applyOpacity();
}

// The cast relies on the constructor's opacity effect still being the one installed; another kind
// of effect on this widget would break it.
void RoutineCard::applyOpacity()
{
    auto *effect = static_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    effect->setOpacity(opacity());
    // A fully opaque card needs no offscreen pass.
    effect->setEnabled(opacity() < 1.0);
}

// Sets the title before choosing the tooltip, because a new text can change m_truncated. It can be
// called during an edit as well: m_editing then keeps the months and the tooltip away.
void RoutineCard::refresh()
{
    const bool done = isDoneThisMonth();
    const bool due = m_item.isDueThisMonth();
    m_check->setSymbol(done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
    m_check->setColor(done ? Theme::green() : Theme::secondaryText());
    // A routine not due this month cannot be ticked.
    m_check->setEnabled(due);

    m_title->setText(m_item.title);
    m_title->setLook(done ? Theme::tertiaryText() : Theme::text(), done);

    const auto label = m_item.monthsLabel();
    m_months->setVisible(label.has_value() && !m_editing);
    // Without a label the months line stays hidden and its old text does not matter. Otherwise a
    // due card shows the label itself and one not due shows the next due month, with the full
    // label in the tooltip either way.
    if (label) {
        m_months->setText(due ? *label : QStringLiteral("Next: ") + m_item.nextDueMonth().value_or(QString()));
        setLabelColor(m_months, due ? Theme::amber() : Theme::tertiaryText());
        m_months->setToolTip(*label);
    }
    setToolTip(m_truncated && !m_editing ? QStringLiteral("Click to read it all") : QString());
    applyOpacity();
}

// Called by the title's probe. The stored flag decides whether a single click opens the routine,
// and the launch hook is asked only when the title is cut.
void RoutineCard::truncationChanged(bool truncated)
{
    m_truncated = truncated;
    setToolTip(truncated && !m_editing ? QStringLiteral("Click to read it all") : QString());
    if (truncated && LaunchHooks::takeOpenFirstLongRoutine() && m_onOpen)
        m_onOpen();
}

// Drops the pending single click first, or the first half of a double click would still open the
// routine. The editor starts from the stored title, not from the wrapped and perhaps cut text on
// screen.
void RoutineCard::startEditing()
{
    m_singleClick.cancel();
    m_editing = true;
    m_editor->setPlainText(m_item.title);
    m_title->hide();
    m_months->hide();
    m_editor->show();
    m_editor->fitHeight();
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->moveCursor(QTextCursor::End);
    setToolTip(QString());
}

void RoutineCard::commitEdit()
{
    if (!m_editing)
        return;
    // Cleared before the editor is hidden: hiding takes the focus, which calls this method again,
    // and that inner call must return at the test above. It also lets refresh() bring the months
    // back.
    m_editing = false;
    const QString text = m_editor->toPlainText();
    m_editor->hide();
    m_title->show();
    // The store trims; nothing left deletes the routine.
    m_routines.rename(m_item.id, text);
    refresh();
}

// The actions capture the store's address and the id by value, not the card or its item, so
// choosing one does not depend on what the card shows by then. No month list means every month.
QList<MenuEntry> RoutineCard::menuEntries()
{
    const QUuid id = m_item.id;
    RoutineStore *routines = &m_routines;
    const std::optional<QList<int>> months = m_item.months;

    QList<MenuEntry> quarterly;
    for (const QList<int> &set : RoutineItem::quarterPatterns) {
        QStringList names;
        for (const int month : set)
            names.append(monthShortName(month));
        // Ticked only when the stored list equals the pattern, in the same order; a list that
        // merely contains these months is not ticked here, but its months are in the list below.
        quarterly.append(MenuEntry::action(names.join(QStringLiteral(", ")),
                                           [routines, id, set] { routines->setMonths(id, set); },
                                           months.has_value() && *months == set));
    }
    QList<MenuEntry> repeat{
        MenuEntry::action(QStringLiteral("Every month"), [routines, id] { routines->setMonths(id, std::nullopt); },
                          !months.has_value()),
        MenuEntry::submenu(QStringLiteral("Every 3 months"), quarterly),
        MenuEntry::separator(),
    };
    for (int month = 1; month <= 12; ++month)
        repeat.append(MenuEntry::action(monthShortName(month), [routines, id, month] { routines->toggleMonth(id, month); },
                                        months.has_value() && months->contains(month)));

    QList<MenuEntry> entries{MenuEntry::submenu(QStringLiteral("Repeat"), repeat), MenuEntry::separator()};
    // Leaves out the week the routine is in: a card in week 2 offers weeks 1, 3 and 4.
    for (int week = 1; week <= 4; ++week) {
        if (week == m_item.week)
            continue;
        entries.append(MenuEntry::action(QStringLiteral("Move to Week ") + QString::number(week),
                                         [routines, id, week] { routines->move(id, week, std::nullopt); }));
    }
    entries.append(MenuEntry::separator());
    entries.append(MenuEntry::action(QStringLiteral("Delete"), [routines, id] { routines->remove(id); }));
    return entries;
}

void RoutineCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    if (m_hovering)
        painter.fillPath(continuousRoundedRect(bounds, kCornerRadius), Theme::hoverFill());
    strokeInsideRoundedRect(painter, bounds, kCornerRadius, Theme::rim().brush(bounds), kBorderWidth);
}

void RoutineCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    update();
}

// Clears the fill at once, without waiting for the settled hover callback.
void RoutineCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

// Only a left press arms a click or a drag; other buttons go to the base class and leave the state
// alone. The start is kept in global coordinates, as onDragChanged receives both of its points in
// them.
void RoutineCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressGlobal = event->globalPosition().toPoint();
    event->accept();
}

void RoutineCard::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || m_editing) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint current = event->globalPosition().toPoint();
    // Once past the threshold the drag lasts until the release, even if the pointer comes back to
    // its start. A click still waiting from before is dropped, so the routine does not open in
    // mid-drag.
    if (!m_dragging && RoutineBoardDrag::passesThreshold(m_pressGlobal, current)) {
        m_dragging = true;
        m_singleClick.cancel();
    }
    if (m_dragging && onDragChanged)
        onDragChanged(m_pressGlobal, current);
    event->accept();
}

void RoutineCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    // A release ends a drag or counts as a click, never both. The flag is cleared before the
    // callback, so the card is already out of the drag when onDragEnded runs.
    if (m_dragging) {
        m_dragging = false;
        if (onDragEnded)
            onDragEnded();
    } else if (!m_editing && m_title->geometry().contains(event->position().toPoint()) && m_truncated) {
        // Wait out a possible second click, which edits instead.
        m_singleClick.start(QApplication::doubleClickInterval(), [this] { titleClicked(); });
    }
    event->accept();
}

// Edits on a double click whether or not the title is cut, unlike the single click. Because Qt
// delivers press, release, double click and release, the first release may already have started
// the delayed click that startEditing() cancels.
void RoutineCard::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_editing && m_title->geometry().contains(event->position().toPoint())) {
        startEditing();
        // The release that ends the double click is not a click of its own.
        m_pressed = false;
        event->accept();
        return;
    }
    // The base class treats this as a press and calls mousePressEvent(), so a double click beside
    // the title can still begin a drag.
    QWidget::mouseDoubleClickEvent(event);
}

// Tests m_truncated again, since the text or the width may have changed during the double-click
// interval.
void RoutineCard::titleClicked()
{
    if (m_truncated && m_onOpen)
        m_onOpen();
}

void RoutineCard::contextMenuEvent(QContextMenuEvent *event)
{
    // popup() returns at once, so the menu cannot be deleted here; it deletes itself on closing,
    // and as a child of the card goes with it at the latest.
    QMenu *menu = buildMenu(menuEntries(), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

// A card hidden under the pointer must not keep its hover fill for the next time it is shown. An
// open edit is saved here, as the editor goes off screen with the card.
void RoutineCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_hovering = false;
    commitEdit();
}
