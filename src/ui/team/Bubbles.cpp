/*
 * Shows the current team chat as a scrolling column of painted rows. refresh turns the
 * conversation into rows; measure builds a row's layout when it is needed, corrects its height and
 * shifts the rows below, and paintEvent draws from the layouts. m_tops runs parallel to m_rows, so
 * relayoutGeometry must follow a change in the list before anything is measured. To show a change,
 * a method drops the row's layout, and the next measure builds it anew. m_atEnd decides whether
 * the view follows the newest row or holds its place.
 */
#include "ui/team/Bubbles.h"

#include "assistant/AgentChat.h"
#include "team/FileClick.h"
#include "team/PictureLoader.h"
#include "team/TeamRoom.h"
#include "ui/team/RowActions.h"
#include "ui/team/TapbackPicker.h"
#include "ui/team/rows/AgentRow.h"
#include "ui/team/rows/ApprovalRow.h"
#include "ui/team/rows/HandoffRow.h"
#include "ui/team/rows/NoteRow.h"
#include "ui/team/rows/PersonRow.h"
#include "ui/team/rows/RowPainter.h"
#include "ui/team/rows/RowContext.h"
#include "ui/team/rows/RowLayout.h"
#include "ui/team/rows/TypingRow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxWidth = 796;
constexpr int kRowSpacing = 3;
// Time after a stream's last arrival at which tickStreams ends its fade.
constexpr qint64 kSettleMs = 500;

} // namespace

// The callbacks given to the selection look rows up when they are called, so they follow m_rows as
// refresh replaces it. Those that take a row index expect one in range. The first refresh comes
// last, once the clock and the timers are set up.
Bubbles::Bubbles(AgentChat &chat, bool compact, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_chat(chat)
    , m_compact(compact)
    , m_card(viewport(), [self = QPointer<Bubbles>(this)]() -> TeamRoom * { return self ? &self->room() : nullptr; })
    , m_pictures(new PictureLoader(this))
    , m_painter(*m_pictures)
    , m_actions(chat, m_voice)
    , m_selection({
          [this](const QPoint &point, int &row, QPointF &local) { return layoutAt(point, row, local); },
          [this](const QUuid &id) { return rowOfMessage(id); },
          [this](int row) { return m_rows[size_t(row)].message.id; },
          [this](int row) { return m_rows[size_t(row)].layout.get(); },
          [this](int row) { return rowRect(row); },
          [this](const QRect &rect) { viewport()->update(rect); },
          [this] { return m_clock.elapsed(); },
      })
{
    setObjectName(QStringLiteral("bubbles"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    m_clock.start();

    // An interval of zero fires whenever the event loop comes round, so measuring goes on between
    // other events until measureSome finds nothing left.
    m_measureTimer.setInterval(0);
    connect(&m_measureTimer, &QTimer::timeout, this, &Bubbles::measureSome);
    m_typingTimer.setInterval(1000);
    connect(&m_typingTimer, &QTimer::timeout, this, [this] {
        // Typing rows and working handoffs are laid out again each second. The layout is dropped
        // first, because measure keeps one made for the same width. With no such row left the
        // timer stops, and refresh starts it again when one appears.
        bool any = false;
        for (int i = 0; i < rowCount(); ++i) {
            Row &row = m_rows[size_t(i)];
            const bool ticks = row.kind == Kind::typing
                || (row.kind == Kind::handoff && row.message.handoff && row.message.handoff->state == HandoffState::working);
            if (!ticks)
                continue;
            any = true;
            row.layout.reset();
            measure(i);
        }
        if (!any)
            m_typingTimer.stop();
        viewport()->update();
    });
    // The room's working, status and approval changes come in bursts: one refresh for each.
    m_roomTimer.setSingleShot(true);
    m_roomTimer.setInterval(0);
    connect(&m_roomTimer, &QTimer::timeout, this, &Bubbles::refresh);
    m_streamTimer.setInterval(33);
    connect(&m_streamTimer, &QTimer::timeout, this, &Bubbles::tickStreams);
    connect(&m_actions, &RowActions::replyRequested, this, &Bubbles::replyRequested);
    connect(&m_voice, &VoicePlayback::changed, this, &Bubbles::relayoutVoiceRows);
    connect(m_pictures, &PictureLoader::loaded, this, [this](const QString &source) {
        for (int i = 0; i < rowCount(); ++i) {
            Row &row = m_rows[size_t(i)];
            // A row without a layout needs nothing here, as it is built from the present state
            // when it is next measured.
            if (row.layout && row.layout->sources.contains(source)) {
                row.layout.reset();
                measure(i);
            }
        }
        viewport()->update();
    });

    for (auto signal : {&AgentChat::teamChatsChanged, &AgentChat::conversationsChanged})
        connect(&chat, signal, this, &Bubbles::refresh);
    refresh();
}

Bubbles::~Bubbles() = default;

int Bubbles::rowCount() const
{
    return int(m_rows.size());
}

TeamRoom &Bubbles::room() const
{
    return m_chat.currentRoom();
}

void Bubbles::setOpeners(UrlOpener *opener, FileReveal *reveal)
{
    m_actions.openers().set(opener, reveal);
}

void Bubbles::setAvatarPainter(AvatarPainter painter)
{
    m_painter.setAvatarPainter(std::move(painter));
    viewport()->update();
}

void Bubbles::setInsets(int top, int bottom)
{
    // The insets enter the fade mask, the space before the first and after the last row, and the
    // card's room. Equal values change none of these, so they return early; resizeEvent has to get
    // round that.
    if (top == m_topInset && bottom == m_bottomInset)
        return;
    m_topInset = top;
    m_bottomInset = bottom;
    // The rows fade out under the header and the composer drawn over them.
    auto *effect = new QGraphicsOpacityEffect(viewport());
    const qreal h = std::max(1, viewport()->height());
    QLinearGradient mask(0, 0, 0, h);
    // Stops are fractions of the view's height. With a height of 800, a top of 48 and a bottom of
    // 100, the header band ends at 64 / 800 = 0.08 and the composer band starts at 1 - 0.125 =
    // 0.875; rows are fully drawn in between. The caps at 1 keep the stops in range in a low view.
    const qreal headerBand = std::min<qreal>(1, (top + 16) / h);
    const qreal composerBand = std::min<qreal>(1, bottom / h);
    if (top > 0) {
        mask.setColorAt(0, Qt::transparent);
        mask.setColorAt(headerBand * 0.45, Qt::transparent);
        mask.setColorAt(headerBand * 0.75, QColor(0, 0, 0, int(0.18 * 255)));
    }
    mask.setColorAt(headerBand, Qt::black);
    mask.setColorAt(std::max(headerBand, 1 - composerBand), Qt::black);
    if (bottom > 0) {
        mask.setColorAt(1 - composerBand * 0.7, QColor(0, 0, 0, int(0.7 * 255)));
        mask.setColorAt(1 - composerBand * 0.3, Qt::transparent);
        mask.setColorAt(1, Qt::transparent);
    }
    effect->setOpacityMask(QBrush(mask));
    effect->setOpacity(1);
    // The viewport takes over the new effect and deletes the former one. With both insets zero
    // none is installed, and the unused effect is deleted by hand.
    viewport()->setGraphicsEffect(top > 0 || bottom > 0 ? effect : nullptr);
    if (top == 0 && bottom == 0)
        delete effect;
    refitCard();
    relayoutGeometry();
    updateScroll(m_atEnd);
}

// --- Reading the chat ----------------------------------------------------------------------

void Bubbles::refresh()
{
    const ChatConversation conversation = m_chat.state().teamChat();
    TeamRoom &room = this->room();
    // When another room becomes current, both connections move to it, so the former room no longer
    // sets off refreshes here.
    if (m_room != &room) {
        disconnect(m_roomConnection);
        disconnect(m_replyConnection);
        m_room = &room;
        m_roomConnection = connect(&room, &TeamRoom::changed, &m_roomTimer, qOverload<>(&QTimer::start));
        m_replyConnection = connect(&room, &TeamRoom::replyGrew, this, &Bubbles::replyGrew);
    }
    TranscriptRead read = readTranscript(conversation, room, m_rows, m_openBriefs);
    m_rowsRead += read.read;
    m_card.follow(room.pendingApproval());
    const int personWrote = read.personWrote;
    // A rise in the count is taken as the person having written, and the view then goes to the end
    // even if it was scrolled up. A lower count, as another chat may bring, does not move it.
    const bool wrote = personWrote > m_personWrote;
    m_personWrote = personWrote;
    const bool keepEnd = m_atEnd || wrote;
    m_rows = std::move(read.rows);
    // Runs after m_rows is replaced, because the selection asks this view which rows exist.
    m_selection.dropIfGone();
    // The order matters: tops first, since measuring shifts them; then the visible rows; then the
    // scroll position, which may bring unmeasured rows into view and so needs a second measuring;
    // the card last, on the final heights.
    relayoutGeometry();
    measureVisible();
    updateScroll(keepEnd);
    measureVisible();
    placeCard();
    const bool ticking = std::any_of(m_rows.begin(), m_rows.end(), [](const Row &r) {
        return r.kind == Kind::typing
            || (r.kind == Kind::handoff && r.message.handoff && r.message.handoff->state == HandoffState::working);
    });
    if (ticking && !m_typingTimer.isActive())
        m_typingTimer.start();
    if (!m_measureTimer.isActive())
        m_measureTimer.start();
    viewport()->update();
}

// The short way for a growing reply: one row is updated, without reading the whole transcript
// again. Both searches run from the end, where the newest messages are.
void Bubbles::replyGrew(const QUuid &messageID)
{
    int at = -1;
    for (int i = rowCount() - 1; i >= 0; --i) {
        const Row &r = m_rows[size_t(i)];
        if (r.message.id == messageID && r.kind != Kind::typing && r.kind != Kind::approval) {
            at = i;
            break;
        }
    }
    const ChatConversation conversation = m_chat.state().teamChat();
    const auto grown = std::find_if(conversation.messages.crbegin(), conversation.messages.crend(),
                                    [&](const ChatMessage &m) { return m.id == messageID; });
    // A reply that had no text has no row yet: the list of rows changes.
    if (at < 0 || grown == conversation.messages.crend()) {
        refresh();
        return;
    }
    Row &row = m_rows[size_t(at)];
    const size_t key = rowKey(row, *grown, room(), m_openBriefs);
    row.message = *grown;
    ++m_rowsRead;
    // An equal key keeps the layout and the cached picture; the new message has been stored in
    // either case.
    if (key == row.key)
        return;
    row.key = key;
    row.layout.reset();
    row.cache = QPixmap();
    measureVisible();
    updateScroll(m_atEnd);
    measureVisible();
    placeCard();
    if (!m_measureTimer.isActive())
        m_measureTimer.start();
    viewport()->update();
}

// --- Geometry ----------------------------------------------------------------------------------

int Bubbles::contentWidth() const
{
    // Outside compact mode a view 1000 wide gives rows of 796, which rowLeft starts at 102, and
    // one 600 wide gives 564. A compact view of 300 gives 292. A very narrow view gives 0, not a
    // negative width.
    const int w = viewport()->width();
    if (m_compact)
        return std::max(0, w - 8);
    return std::max(0, std::min(kMaxWidth, w - 36));
}

int Bubbles::rowLeft() const
{
    return (viewport()->width() - contentWidth()) / 2;
}

// Stacks the rows by their stored heights, measured or not. Two rows of 40, outside compact mode
// and without insets, get tops of 4 and 47; the last one ends at 87, and the margin of 12 makes
// the content 99 high.
void Bubbles::relayoutGeometry()
{
    m_tops.resize(qsizetype(m_rows.size()));
    int y = m_topInset + (m_compact ? 0 : 4);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_tops[qsizetype(i)] = y;
        y += m_rows[i].height + kRowSpacing;
    }
    if (!m_rows.empty())
        y -= kRowSpacing;
    m_contentHeight = y + (m_compact ? 4 : 12) + m_bottomInset;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
}

// Moves the rows below by the difference, without stacking all of them anew. If the row's old
// bottom was at or above the top of the view, the bar moves too: a row at 100 growing from 40 to
// 60 while the view starts at 150 takes the bar to 170.
void Bubbles::setHeight(int row, int height)
{
    Row &r = m_rows[size_t(row)];
    const int delta = height - r.height;
    if (delta == 0)
        return;
    r.height = height;
    for (qsizetype i = row + 1; i < m_tops.size(); ++i)
        m_tops[i] += delta;
    m_contentHeight += delta;
    QScrollBar *bar = verticalScrollBar();
    // Blocked signals keep scrollContentsBy, and with it measureVisible, from running in the
    // middle of a measuring pass.
    const QSignalBlocker blocker(bar);
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    // A row above the view that got its real height keeps what is shown in place.
    if (!m_atEnd && m_tops[row] + r.height - delta <= bar->value())
        bar->setValue(bar->value() + delta);
}

// Finds the last row whose top is at or above contentY. With tops of 4, 47 and 90, 50 gives row 1,
// and 3 gives -1, as does an empty list. A point in a gap or below the last row gives the row
// above it, so a caller that needs a real hit checks rowRect as well.
int Bubbles::rowAt(int contentY) const
{
    const auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), contentY);
    return int(it - m_tops.cbegin()) - 1;
}

// Does nothing for a row that has a layout at the present width, so callers reset the layout to
// force a new one. The index must be in range and m_tops must already cover it.
void Bubbles::measure(int row)
{
    Row &r = m_rows[size_t(row)];
    const int width = contentWidth();
    if (r.layout && m_width == width)
        return;
    r.layout = build(r, width);
    r.cache = QPixmap();
    ++m_layoutsMade;
    // Text that grew since the row was last shown fades in.
    const qint64 now = m_clock.elapsed();
    const QList<int> &counts = r.layout->streamCounts;
    r.streams.resize(counts.size());
    bool fading = false;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        // A stream whose count goes from 40 to 55 gets an arrival starting at 40 with the present
        // time, and shown becomes 55. Arrivals older than the fade are dropped first. Rows other
        // than agent rows record the count without an arrival, so their text does not fade.
        TextArrivals &s = r.streams[i];
        s.arrivals.removeIf([now](const auto &a) { return now - a.second >= qint64(RowPainter::fadeSeconds * 1000); });
        if (s.shown >= 0 && s.shown < counts[i] && r.kind == Kind::agent) {
            s.arrivals.append({s.shown, now});
            s.last = now;
        }
        s.shown = counts[i];
        fading = fading || !s.arrivals.isEmpty();
    }
    if (fading && !m_streamTimer.isActive())
        m_streamTimer.start();
    setHeight(row, r.layout->height);
}

void Bubbles::measureVisible()
{
    if (m_rows.empty())
        return;
    // A new width makes the layouts stale, but the old heights stay as estimates until the rows
    // are measured again.
    if (contentWidth() != m_width) {
        m_width = contentWidth();
        for (Row &r : m_rows)
            r.layout.reset();
    }
    // Heights change as rows get measured; go until the view is covered by measured rows.
    for (int pass = 0; pass < 4; ++pass) {
        const int top = verticalScrollBar()->value();
        const int first = std::max(0, rowAt(top));
        bool changed = false;
        // The tops are read afresh at each step, because measure shifts those of the rows that
        // follow.
        for (int i = first; i < rowCount() && m_tops[i] < top + viewport()->height(); ++i) {
            if (!m_rows[size_t(i)].layout) {
                measure(i);
                changed = true;
            }
        }
        if (!changed)
            break;
        // The new heights moved the end, so a view that follows it is moved along before the next
        // pass looks at what is visible. Rows still bare after four passes are left to paintEvent
        // and measureSome.
        if (m_atEnd) {
            const QSignalBlocker blocker(verticalScrollBar());
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        }
    }
}

void Bubbles::measureSome()
{
    // Rows out of view get their real heights a few at a time, newest first, so the scroll bar
    // settles without holding up the first frame.
    int done = 0;
    for (int i = rowCount() - 1; i >= 0 && done < 24; --i) {
        if (!m_rows[size_t(i)].layout) {
            measure(i);
            ++done;
        }
    }
    if (m_atEnd)
        updateScroll(true);
    // The timer stops on the first tick that finds each row laid out; refresh, replyGrew and
    // resizeEvent start it again.
    if (done == 0)
        m_measureTimer.stop();
    placeCard();
    viewport()->update();
}

// Gives the rows without a layout their real heights in one go, where measureSome spreads the same
// work over timer ticks.
void Bubbles::layoutAll()
{
    m_width = contentWidth();
    for (int i = 0; i < rowCount(); ++i)
        measure(i);
    updateScroll(m_atEnd);
    placeCard();
}

void Bubbles::updateScroll(bool keepEnd)
{
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    // Without keepEnd the position stays, unless the new range cuts it off. With it the bar's
    // signal is blocked, so the parts of scrollContentsBy that matter here, setting m_atEnd and
    // placing the card, are done by hand.
    if (keepEnd) {
        const QSignalBlocker blocker(bar);
        bar->setValue(bar->maximum());
        m_atEnd = true;
        placeCard();
    }
}

void Bubbles::scrollToEnd()
{
    measureVisible();
    updateScroll(true);
    measureVisible();
    viewport()->update();
}

// The card is set at its row's rectangle in the view, so this has to run after heights or the
// scroll position change. The first approval row is used.
void Bubbles::placeCard()
{
    if (!m_card.card())
        return;
    for (int i = 0; i < rowCount(); ++i) {
        if (m_rows[size_t(i)].kind == Kind::approval) {
            m_card.place(rowRect(i), contentWidth());
            return;
        }
    }
}

void Bubbles::refitCard()
{
    // The card fits the new height: its row is laid out again.
    if (m_card.refits(cardRoom()))
        for (Row &r : m_rows)
            if (r.kind == Kind::approval)
                r.layout.reset();
}

int Bubbles::cardRoom() const
{
    // The view's height free of the faded header band, the composer and the row's margins.
    const int header = m_topInset > 0 ? m_topInset + 16 : 0;
    // With a height of 800, a top inset of 48 and a bottom one of 100 outside compact mode, 800 -
    // 64 - 100 - 16 - 6 leaves 614. The floor of 1 keeps a low view from giving the card no room
    // or a negative one.
    return std::max(1, viewport()->height() - header - m_bottomInset - (m_compact ? 4 : 16) - 6);
}

void Bubbles::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    refitCard();
    const int top = m_topInset, bottom = m_bottomInset;
    // The fade mask is measured in the viewport's height, so it must be made again although the
    // insets are the same. The value -1 gets past the early return in setInsets.
    m_topInset = m_bottomInset = -1;
    setInsets(top, bottom);
    measureVisible();
    updateScroll(m_atEnd);
    measureVisible();
    if (!m_measureTimer.isActive())
        m_measureTimer.start();
}

void Bubbles::scrollContentsBy(int, int)
{
    QScrollBar *bar = verticalScrollBar();
    // Within 40 pixels of the end counts as being there: with a maximum of 1000, a view at 965
    // follows new rows and one at 955 holds its place.
    m_atEnd = bar->value() >= bar->maximum() - 40;
    measureVisible();
    placeCard();
    viewport()->update();
}

// In viewport coordinates, so the result holds until the next scroll or change of heights. A row
// out of range gives an empty rectangle.
QRect Bubbles::rowRect(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return QRect(rowLeft(), m_tops[row] - verticalScrollBar()->value(), contentWidth(), m_rows[size_t(row)].height);
}

Bubbles::Kind Bubbles::rowKind(int row) const
{
    return m_rows[size_t(row)].kind;
}

QUuid Bubbles::rowMessage(int row) const
{
    return m_rows[size_t(row)].message.id;
}

QRect Bubbles::spot(int row, const QString &name) const
{
    const Row &r = m_rows[size_t(row)];
    // Spots are stored relative to their row and come back in the view's coordinates, grown
    // outward to whole pixels. The result is empty if the row is not laid out or has no spot of
    // that name.
    if (!r.layout || !r.layout->spots.contains(name))
        return {};
    return r.layout->spots.value(name).translated(rowRect(row).topLeft()).toAlignedRect();
}

QStringList Bubbles::rowTexts(int row) const
{
    const Row &r = m_rows[size_t(row)];
    return r.layout ? r.layout->texts : QStringList();
}

const RowLayout *Bubbles::rowLayout(int row) const
{
    return m_rows[size_t(row)].layout.get();
}

bool Bubbles::rowHasTail(int row) const
{
    const Row &r = m_rows[size_t(row)];
    return r.layout && r.layout->tail;
}

bool Bubbles::rowFading(int row) const
{
    const Row &r = m_rows[size_t(row)];
    return RowPainter::fading(r.streams);
}

// --- Laying out rows ----------------------------------------------------------------------------

std::unique_ptr<RowLayout> Bubbles::build(const Row &row, int width)
{
    // A layout is built from the state gathered here, such as the voice file now playing, the open
    // briefs and the time. When one of these changes, the rows it affects have to be laid out
    // again.
    const RowContext ctx{m_chat, room(), *m_pictures, m_compact, width, m_voice.playing(), m_openBriefs, m_copiedUntil,
                         m_clock.elapsed(), m_card.card()};
    switch (row.kind) {
    case Kind::note:
        return layoutNoteRow(ctx, row.message, NoteTone::note);
    case Kind::error:
        return layoutNoteRow(ctx, row.message, NoteTone::error);
    case Kind::person:
        return layoutPersonRow(ctx, row.message, row.startsRun, row.endsRun);
    case Kind::agent:
        return layoutAgentRow(ctx, row.message, row.startsRun, row.endsRun);
    case Kind::handoff:
        return layoutHandoffRow(ctx, row.message);
    case Kind::typing:
        return layoutTypingRow(ctx, row.memberID);
    case Kind::approval:
        // The card is told how much height it may take before the row is laid out for it.
        m_card.setRoom(cardRoom());
        return layoutApprovalRow(ctx);
    }
    return std::make_unique<RowLayout>();
}

// --- Painting ----------------------------------------------------------------------------------

void Bubbles::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const QRect clip = event->rect();
    const int top = verticalScrollBar()->value();
    // The floor of 0 covers the -1 that rowAt gives for a point above the first row.
    const int first = std::max(0, rowAt(top + clip.top()));
    const qint64 now = m_clock.elapsed();
    const qreal ratio = viewport()->devicePixelRatioF();
    for (int i = first; i < rowCount(); ++i) {
        const QRect rect = rowRect(i);
        if (rect.top() > clip.bottom())
            break;
        Row &row = m_rows[size_t(i)];
        if (!row.layout)
            measure(i);
        if (!row.layout || rect.isEmpty())
            continue;
        p.save();
        p.translate(rect.topLeft());
        m_painter.paintRow(p, *row.layout, row.streams, row.cache, rect.size(), ratio, now, selectionIn(row), palette());
        // A row whose picker is open keeps its hover items although the pointer has left it for
        // the picker.
        if (i == m_hoverRow || i == m_reactingRow)
            m_painter.paintHoverItems(p, *row.layout, row.streams, now, palette());
        p.restore();
    }
    // Rows far out of view give their pictures back.
    const int keepFrom = top - viewport()->height(), keepTo = top + 2 * viewport()->height();
    // With a height of 600 and the view at 1000, pictures are kept for rows that touch 400 to
    // 2200, one view height on either side.
    for (int i = 0; i < rowCount(); ++i) {
        Row &row = m_rows[size_t(i)];
        if (!row.cache.isNull() && (m_tops[i] + row.height < keepFrom || m_tops[i] > keepTo))
            row.cache = QPixmap();
    }
}

void Bubbles::tickStreams()
{
    const qint64 now = m_clock.elapsed();
    bool any = false;
    const int top = verticalScrollBar()->value();
    for (int i = 0; i < rowCount(); ++i) {
        Row &row = m_rows[size_t(i)];
        bool fading = false;
        for (TextArrivals &s : row.streams) {
            if (s.arrivals.isEmpty())
                continue;
            // A stream settles as a whole once nothing has arrived for 500 ms; until then each
            // tick counts it as fading.
            if (now - s.last >= kSettleMs)
                s.arrivals.clear();
            else
                fading = true;
        }
        if (!fading)
            continue;
        any = true;
        if (m_tops[i] + row.height >= top && m_tops[i] <= top + viewport()->height())
            viewport()->update(rowRect(i));
    }
    if (!any) {
        // A row whose arrivals have just been cleared is not repainted by the loop, so this last
        // full update draws the settled text.
        m_streamTimer.stop();
        viewport()->update();
    }
}

// --- The person's actions ----------------------------------------------------------------------

QMenu *Bubbles::menuFor(int row)
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    const Row &r = m_rows[size_t(row)];
    if (r.kind == Kind::person)
        return m_actions.personMenu(r.message, copiedText(row));
    if (r.kind == Kind::agent)
        return m_actions.replyMenu(r.message, copiedText(row));
    return nullptr;
}

void Bubbles::contextMenuEvent(QContextMenuEvent *event)
{
    const int row = rowAt(event->pos().y() + verticalScrollBar()->value());
    if (row < 0 || row >= rowCount())
        return;
    const Row &r = m_rows[size_t(row)];
    // The reply's menu belongs to its bubble.
    if (r.kind == Kind::agent && !spot(row, QStringLiteral("bubble")).contains(event->pos()))
        return;
    if (QMenu *menu = menuFor(row)) {
        // The menu is made for this one use, so it deletes itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

void Bubbles::openPicker(int row)
{
    const Row &r = m_rows[size_t(row)];
    m_reactingRow = row;
    auto *picker = new TapbackPicker(r.message.reactions.value_or(QStringList()), this);
    // The reaction goes by the message's id, because row indexes may shift when the chat is
    // refreshed while the picker is open.
    const QUuid id = r.message.id;
    QPointer<Bubbles> self(this);
    connect(picker, &TapbackPicker::picked, this, [self, id](const QString &emoji) {
        if (self)
            self->m_actions.react(id, emoji);
    });
    connect(picker, &QObject::destroyed, this, [self] {
        if (self) {
            self->m_reactingRow = -1;
            self->viewport()->update();
        }
    });
    const QRect at = spot(row, QStringLiteral("react"));
    // Sized first, since the position uses its width and height: centred on the react spot and 4
    // pixels above it.
    picker->adjustSize();
    picker->move(viewport()->mapToGlobal(QPoint(at.center().x() - picker->width() / 2, at.top() - picker->height() - 4)));
    picker->show();
}

void Bubbles::setRecordingPlayers(RecordingPlayerFactory players)
{
    m_voice.setPlayers(std::move(players));
}

void Bubbles::relayoutVoiceRows(const QString &file)
{
    if (file.isEmpty())
        return;
    for (int i = 0; i < rowCount(); ++i) {
        Row &r = m_rows[size_t(i)];
        if (r.kind == Kind::person && r.message.audio == file && r.layout) {
            r.layout.reset();
            measure(i);
        }
    }
    viewport()->update();
}

void Bubbles::activate(int row, const QPointF &local)
{
    Row &r = m_rows[size_t(row)];
    if (!r.layout)
        return;
    // The same test as in paintEvent, so the click is told whether the hover items are being
    // shown.
    const bool hover = row == m_hoverRow || row == m_reactingRow;
    switch (m_actions.click(*r.layout, local, hover, r.message.id)) {
    case RowActions::Outcome::none:
        return;
    case RowActions::Outcome::react:
        openPicker(row);
        return;
    case RowActions::Outcome::copied: {
        const QUuid id = r.message.id;
        // The entry holds a moment on m_clock: a click at 5000 gives 6000. The row is laid out at
        // once and again after a second, when the entry has run out. The timer looks the row up by
        // id, as it may have moved by then.
        m_copiedUntil.insert(id, m_clock.elapsed() + 1000);
        r.layout.reset();
        measure(row);
        viewport()->update();
        QPointer<Bubbles> self(this);
        QTimer::singleShot(1000, this, [self, id] {
            if (!self)
                return;
            for (int i = 0; i < self->rowCount(); ++i) {
                if (self->m_rows[size_t(i)].message.id == id && self->m_rows[size_t(i)].kind == Kind::agent) {
                    self->m_rows[size_t(i)].layout.reset();
                    self->measure(i);
                }
            }
            self->viewport()->update();
        });
        return;
    }
    case RowActions::Outcome::toggle: {
        const QUuid id = r.message.id;
        // remove tells whether the brief was open: if it was, it is now closed, and if not, insert
        // opens it.
        if (!m_openBriefs.remove(id))
            m_openBriefs.insert(id);
        r.layout.reset();
        measure(row);
        viewport()->update();
        return;
    }
    }
}

void Bubbles::clickAt(const QPoint &point)
{
    const int row = rowAt(point.y() + verticalScrollBar()->value());
    if (row < 0 || row >= rowCount() || !rowRect(row).contains(point))
        return;
    activate(row, QPointF(point - rowRect(row).topLeft()));
}

void Bubbles::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_selection.release())
        clickAt(event->pos());
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// --- Selecting text ------------------------------------------------------------------------------

int Bubbles::rowOfMessage(const QUuid &id) const
{
    for (int i = 0; i < rowCount(); ++i) {
        const Row &r = m_rows[size_t(i)];
        // Typing and approval rows are passed over, as in replyGrew, even if they carry the same
        // message id.
        if (r.message.id == id && r.kind != Kind::typing && r.kind != Kind::approval)
            return i;
    }
    return -1;
}

// row is set even when null comes back, and may then be out of range; local is set only when the
// point lies inside a row. A row not yet laid out also gives null.
const RowLayout *Bubbles::layoutAt(const QPoint &point, int &row, QPointF &local) const
{
    row = rowAt(point.y() + verticalScrollBar()->value());
    if (row < 0 || row >= rowCount() || !rowRect(row).contains(point))
        return nullptr;
    local = QPointF(point - rowRect(row).topLeft());
    return m_rows[size_t(row)].layout.get();
}

const RowLayout::Selection *Bubbles::selectionIn(const Row &row) const
{
    return row.layout ? m_selection.rangeIn(row.message.id) : nullptr;
}

QString Bubbles::copiedText(int row)
{
    // A row whose layout was let go (the view changed width) is laid out again first.
    measure(row);
    const Row &r = m_rows[size_t(row)];
    if (const RowLayout::Selection *selection = selectionIn(r))
        return r.layout->selectedText(*selection);
    return r.message.text;
}

// Differs from copySelection when a message is held without a selected range: this returns an
// empty string, while copySelection copies the whole message.
QString Bubbles::selectedText()
{
    const std::optional<QUuid> id = m_selection.message();
    const int row = id ? rowOfMessage(*id) : -1;
    if (row < 0 || !m_selection.rangeIn(*id))
        return {};
    return copiedText(row);
}

std::optional<QUuid> Bubbles::selectedMessage() const
{
    return m_selection.message();
}

void Bubbles::copySelection()
{
    const std::optional<QUuid> id = m_selection.message();
    const int row = id ? rowOfMessage(*id) : -1;
    if (row >= 0)
        RowActions::copyText(copiedText(row));
}

// A press taken by the selection brings the focus here, so that the copy keys reach keyPressEvent
// and a later click into another widget reaches focusOutEvent.
void Bubbles::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_selection.press(event->pos()))
        setFocus(Qt::MouseFocusReason);
    else
        QAbstractScrollArea::mousePressEvent(event);
}

void Bubbles::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Off the text a double click is the second of two presses.
    if (event->button() != Qt::LeftButton || !m_selection.doubleClick(event->pos()))
        mousePressEvent(event);
}

void Bubbles::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) && m_selection.holds()) {
        copySelection();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool Bubbles::event(QEvent *event)
{
    // Ctrl+C is the transcript's own while it holds a selection or a pressed message.
    if (event->type() == QEvent::ShortcutOverride && m_selection.holds()
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        // Accepting the override makes Qt deliver the keys to this widget as an ordinary key
        // press, which keyPressEvent handles, instead of triggering a shortcut.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void Bubbles::focusOutEvent(QFocusEvent *event)
{
    // A click into another widget lets the selection go; a menu or another window does not.
    if (event->reason() == Qt::MouseFocusReason)
        m_selection.clear();
    QAbstractScrollArea::focusOutEvent(event);
}

void Bubbles::mouseMoveEvent(QMouseEvent *event)
{
    m_selection.move(event->pos(), event->buttons());
    const int row = rowAt(event->pos().y() + verticalScrollBar()->value());
    // Hovering counts for agent rows alone. rowRect is checked too, since rowAt also names a row
    // for the empty space below the last one.
    const int hover = row >= 0 && row < rowCount() && m_rows[size_t(row)].kind == Kind::agent
            && rowRect(row).contains(event->pos())
        ? row
        : -1;
    if (hover != m_hoverRow) {
        // The remembered index may lie past the end after the list has become shorter, so it is
        // checked before its row is repainted.
        if (m_hoverRow >= 0 && m_hoverRow < rowCount())
            viewport()->update(rowRect(m_hoverRow));
        m_hoverRow = hover;
        if (hover >= 0)
            viewport()->update(rowRect(hover));
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void Bubbles::leaveEvent(QEvent *event)
{
    if (m_hoverRow >= 0 && m_hoverRow < rowCount())
        viewport()->update(rowRect(m_hoverRow));
    m_hoverRow = -1;
    QAbstractScrollArea::leaveEvent(event);
}

bool Bubbles::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = rowAt(help->pos().y() + verticalScrollBar()->value());
        if (row >= 0 && row < rowCount() && m_rows[size_t(row)].layout) {
            const QPointF local = help->pos() - rowRect(row).topLeft();
            const auto &hits = m_rows[size_t(row)].layout->hits;
            // Searched from the last hit back, so where two overlap the later one gives its tip.
            for (qsizetype i = hits.size() - 1; i >= 0; --i) {
                if (!hits[i].tip.isEmpty() && hits[i].rect.contains(local)) {
                    QToolTip::showText(help->globalPos(), hits[i].tip, viewport());
                    return true;
                }
            }
        }
        QToolTip::hideText();
        return true;
    }
    // The viewport is a widget of its own, so its Leave event is passed on to clear the hovered
    // row.
    if (event->type() == QEvent::Leave)
        leaveEvent(event);
    return QAbstractScrollArea::viewportEvent(event);
}
