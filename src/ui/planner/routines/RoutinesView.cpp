/*
 * Lays out four week columns on a board and swaps the board for a single routine's page when one
 * is opened. Changes are asked of the store, and its itemsChanged signal brings the result back,
 * to each column's rebuild() and to showPage() here. A drag goes through m_drag: every move feeds
 * it fresh frames and the pointer, the overlay reads it while painting, and the drop asks it for a
 * target before the store moves the routine. The frames and points given to m_drag are in the
 * board's coordinates, which are also the overlay's.
 */
#include "ui/planner/routines/RoutinesView.h"

#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/controls/RowCard.h"
#include "ui/planner/routines/RoutineCard.h"
#include "ui/planner/routines/RoutineDetail.h"
#include "ui/planner/routines/WeekColumn.h"
#include "store/RoutineStore.h"

#include <QBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QTextLayout>

namespace {

constexpr int kColumnSpacing = 8;

// The ghost.
constexpr int kGhostSpacing = 6;
constexpr qreal kGhostCheckSize = 13;
constexpr qreal kGhostCheckFrame = 15;
constexpr qreal kGhostTitleSize = 12;
constexpr int kGhostTitleLines = 3;
constexpr qreal kGhostInsetX = 7;
constexpr qreal kGhostInsetY = 6;
constexpr qreal kGhostRadius = 9;
constexpr qreal kGhostRimWidth = 1;

// Draws a likeness of the card from the title and done state held by the drag. The given frame is
// the upright one; the turn is about its centre, so the painter is moved there and everything is
// laid out in a box around the origin. A frame of 100 by 40 becomes a box from (-50, -20) to (50,
// 20).
void paintGhost(QPainter &painter, const RoutineDrag &drag, const QRectF &frame)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(frame.center());
    painter.rotate(RoutineBoardDrag::ghostTurnDegrees);
    const QRectF box(-frame.width() / 2, -frame.height() / 2, frame.width(), frame.height());

    const QPainterPath shape = continuousRoundedRect(box, kGhostRadius);
    painter.fillPath(shape, Qt::black);
    // A pen is centred on its path, so the path goes in by half the rim, 0.5, to keep the whole
    // rim inside the box. The radius shrinks by the same amount, to 8.5, so both curves share
    // their centres.
    const qreal half = kGhostRimWidth / 2;
    painter.setPen(QPen(Theme::brightRim().brush(box), kGhostRimWidth));
    painter.drawPath(continuousRoundedRect(box.adjusted(half, half, -half, -half), kGhostRadius - half));

    const QRectF check(box.left() + kGhostInsetX, box.top() + kGhostInsetY, kGhostCheckFrame, kGhostCheckFrame);
    // The symbol's box may differ in size from the frame reserved for it, so it is centred there
    // and the title's left edge does not depend on it.
    const qreal side = symbolBoxSize(kGhostCheckSize);
    paintSymbol(painter, QRectF(check.center().x() - side / 2, check.center().y() - side / 2, side, side),
                drag.isDone ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                drag.isDone ? Theme::green() : Theme::secondaryText());

    const QFont font = Theme::font(kGhostTitleSize);
    const qreal textLeft = check.right() + kGhostSpacing;
    // The title starts 7 + 15 + 6 = 28 from the left and ends 7 before the right edge, so a ghost
    // 120 wide leaves it 85. At zero or less the loop below draws no text.
    const qreal textWidth = box.right() - kGhostInsetX - textLeft;
    const QFontMetricsF metrics(font);
    QTextLayout layout(drag.title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    painter.setFont(font);
    painter.setPen(Theme::text());
    layout.beginLayout();
    qreal y = box.top() + kGhostInsetY;
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid() && textWidth > 0; line = layout.createLine()) {
        line.setLineWidth(textWidth);
        if (lines == kGhostTitleLines - 1) {
            // The last allowed line takes all of the title from its start onwards, so the dots
            // stand for everything that did not fit; a rest that fits is drawn whole. drawText()
            // wants the baseline, hence the ascent, while line.draw() below takes the top left
            // corner.
            const QString rest = metrics.elidedText(drag.title.mid(line.textStart()), Qt::ElideRight, textWidth);
            painter.drawText(QPointF(textLeft, y + metrics.ascent()), rest);
            break;
        }
        line.draw(&painter, QPointF(textLeft, y));
        y += line.height() + metrics.leading();
        ++lines;
    }
    layout.endLayout();
    painter.restore();
}

// Draws the insertion marker and the ghost over the board; takes no clicks.
class BoardOverlay final : public QWidget
{
public:
    // Both are held by reference: each paint reads the view's live drag state, so after a change
    // an update() is all the overlay needs.
    BoardOverlay(const RoutineBoardDrag &drag, RoutineStore &routines, QWidget *parent)
        : QWidget(parent)
        , m_drag(drag)
        , m_routines(routines)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_drag.drag())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The marker is painted first, so the ghost lies over it where they meet.
        if (const auto marker = m_drag.insertionMarker(m_routines.list().items()))
            painter.fillPath(capsulePath(*marker), Theme::highlight());
        if (const auto ghost = m_drag.ghostFrame())
            paintGhost(painter, *m_drag.drag(), *ghost);
    }

private:
    const RoutineBoardDrag &m_drag;
    RoutineStore &m_routines;
};

// Keeps the overlay over the whole board.
class Board final : public QWidget
{
public:
    using QWidget::QWidget;
    // Kept out of the board's layout, which would give it a slot beside the columns, and sized by
    // hand instead. Null until the view has made it.
    QWidget *overlay = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (overlay)
            overlay->setGeometry(rect());
    }
};

} // namespace

RoutinesView::RoutinesView(RoutineStore &routines, QWidget *parent)
    : QWidget(parent)
    , m_routines(routines)
    , m_pages(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("routinesView"));
    auto *board = new Board(this);
    m_board = board;
    m_board->setObjectName(QStringLiteral("routinesBoard"));
    auto *row = new QHBoxLayout(m_board);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kColumnSpacing);
    for (int week = 1; week <= 4; ++week) {
        auto *column = new WeekColumn(week, m_routines, m_board);
        column->onDragChanged = [this](const RoutineItem &item, const QPoint &start, const QPoint &current) {
            dragChanged(item, start, current);
        };
        column->onDragEnded = [this] { dragEnded(); };
        column->onOpen = [this](const QUuid &id) { openRoutine(id); };
        row->addWidget(column, 1);
        m_columns.append(column);
    }
    // Stacked above the columns. Cards made later are children inside a column, so they stay below
    // it without another raise().
    m_overlay = new BoardOverlay(m_drag, m_routines, m_board);
    board->overlay = m_overlay;
    m_overlay->raise();
    m_pages->addWidget(m_board);

    // Slots run in the order they were connected, and the columns connected in their constructors
    // above. Their cards are therefore rebuilt by the time showPage() runs.
    connect(&m_routines.list(), &StoredListSignals::itemsChanged, this, &RoutinesView::routinesChanged);
    markCurrentWeek();
}

// The columns are deleted after this body and may still add a draft to the store. Without the
// disconnect, a change signal from that would reach a view whose members are already gone.
RoutinesView::~RoutinesView()
{
    disconnect(&m_routines.list(), nullptr, this, nullptr);
}

// Nothing here watches the date, so the current week is asked for again on every show and whenever
// showPage() ends on the board.
void RoutinesView::markCurrentWeek()
{
    const int current = RoutineStore::currentWeekColumn();
    for (WeekColumn *column : std::as_const(m_columns))
        column->setCurrent(column->week() == current);
}

void RoutinesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    markCurrentWeek();
}

// Measured anew on each move, because scrolling or a rebuild in mid-drag shifts the cards. mapTo()
// takes the scroll position into account, so a card scrolled out of sight can have a frame outside
// that of its column.
void RoutinesView::collectFrames()
{
    for (WeekColumn *column : std::as_const(m_columns)) {
        m_drag.reportColumnFrame(column->week(), QRectF(QRect(column->mapTo(m_board, QPoint(0, 0)), column->size())));
        for (RoutineCard *card : column->cards())
            m_drag.reportCardFrame(card->item().id, QRectF(QRect(card->mapTo(m_board, QPoint(0, 0)), card->size())));
    }
}

void RoutinesView::dragChanged(const RoutineItem &item, const QPoint &startGlobal, const QPoint &currentGlobal)
{
    // Read before changed(), so that the move which starts the drag can be told from later ones.
    // The columns hear of the dragged card once, on that move; after it only the overlay is
    // repainted.
    const bool wasDragging = m_drag.isDragging();
    collectFrames();
    m_drag.changed(item, QPointF(m_board->mapFromGlobal(startGlobal)), QPointF(m_board->mapFromGlobal(currentGlobal)),
                   RoutineStore::monthKey());
    if (!wasDragging && m_drag.isDragging()) {
        for (WeekColumn *column : std::as_const(m_columns))
            column->setDraggedID(m_drag.drag()->id);
    }
    m_overlay->update();
}

void RoutinesView::dragEnded()
{
    if (!m_drag.isDragging())
        return;
    // Copied first, so the id does not depend on what ended() leaves in m_drag.
    const QUuid id = m_drag.drag()->id;
    const auto target = m_drag.ended(m_routines.list().items());
    // Cleared before the move: the store's signal makes the columns rebuild, and a rebuild marks
    // the card whose id is still set as dragged.
    for (WeekColumn *column : std::as_const(m_columns))
        column->setDraggedID(std::nullopt);
    // Without a target the store is not touched and the card stays where it was.
    if (target)
        m_routines.move(id, target->week, target->index);
    m_overlay->update();
}

void RoutinesView::openRoutine(const QUuid &id)
{
    m_openedID = id;
    showPage();
}

void RoutinesView::closeRoutine()
{
    m_openedID.reset();
    showPage();
}

void RoutinesView::routinesChanged()
{
    showPage();
}

// Brings the visible page in line with m_openedID and the store's list. An id that is no longer
// listed shows the board but is not forgotten, so the page returns if the routine does.
void RoutinesView::showPage()
{
    std::optional<RoutineItem> opened;
    if (m_openedID) {
        for (const RoutineItem &item : m_routines.list().items()) {
            if (item.id == *m_openedID) {
                opened = item;
                break;
            }
        }
    }
    // Opening and closing the detail cross-fade; the page under it changes at once.
    // Only a page that turns is pictured: every store change comes through here.
    QWidget *const shown = m_pages->currentWidget();
    // Ticking a routine off on its own page makes sameDetail true, and no picture is taken. If
    // that routine leaves the list, both tests are false, and the old page is pictured here,
    // before the switch, to fade into the board.
    const bool sameDetail = m_detail && shown == m_detail && opened && m_detail->item().id == opened->id;
    const bool onBoard = shown == m_board && !opened;
    const QPixmap before = sameDetail || onBoard ? QPixmap() : rowmotion::lookOf(this);
    const auto fadeIfTurned = [this, &before] { rowmotion::fadeFrom(this, before, rowmotion::removeMs); };
    if (opened) {
        if (m_detail && m_detail->item().id == opened->id) {
            // The page is kept for the same routine, so its scroll position and selection can
            // outlive a store change.
            m_detail->setItem(*opened);
        } else {
            if (m_detail) {
                m_pages->removeWidget(m_detail);
                m_detail->deleteLater();
            }
            m_detail = new RoutineDetail(*opened, m_routines, [this] { closeRoutine(); }, this);
            m_pages->addWidget(m_detail);
        }
        m_pages->setCurrentWidget(m_detail);
        fadeIfTurned();
        return;
    }
    // No routine open, or the opened one is gone: the board again.
    if (m_detail) {
        // The board is made current first, so the layout does not have to choose a successor when
        // the detail is removed.
        m_pages->setCurrentWidget(m_board);
        m_pages->removeWidget(m_detail);
        m_detail->hide();
        // The call may come from the page's own back button, whose handler is still running, so
        // deletion waits for the event loop. The pointer is cleared at once, and detail() is null
        // from here on.
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    m_pages->setCurrentWidget(m_board);
    fadeIfTurned();
    markCurrentWeek();
}
