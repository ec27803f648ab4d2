/*
 * Scrolls a long list of rows while keeping widgets just for those near the view. setRows and
 * updateRow give the content; relayout works out offsets from measured or estimated heights, makes
 * and measures the rows near the viewport and deletes those far away. The hidden vertical scroll
 * bar holds the position, and moving it leads back to relayout, with m_laying stopping re-entry.
 * Then trackSpot tells m_tracker how the view moved, and its answer decides whether new content
 * keeps the end in view or the round button appears.
 */
#include "ui/assistant/ChatList.h"

#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/controls/BubbleShape.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int kScrollIdleMs = 180;

} // namespace

// The round go-to-latest button.
class LatestButton final : public QAbstractButton
{
public:
    // The widget is 2 points larger than the circle, which starts at y = 2, and the unseen dot
    // sticks out on the right: in compact form the circle ends at x = 24 and the dot at 25, inside
    // a width of 26.
    LatestButton(bool compact, QWidget *parent)
        : QAbstractButton(parent)
        , m_compact(compact)
    {
        setObjectName(QStringLiteral("goToLatest"));
        setAccessibleName(QStringLiteral("Go to the latest message"));
        setCursor(Qt::PointingHandCursor);
        const int side = compact ? 24 : 32;
        setFixedSize(side + 2, side + 2);
    }

    bool unseen = false;

protected:
    // Clicks count within the round shape alone. In compact form the centre is (12, 14) with
    // radius 12, so the corner (0, 2) gives 144 + 144 = 288 > 144 and misses.
    bool hitButton(const QPoint &pos) const override
    {
        const QPointF d = QPointF(pos) - circle().center();
        const qreal r = circle().width() / 2;
        return d.x() * d.x() + d.y() * d.y() <= r * r;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF c = circle();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 42, 50, 220));
        p.drawEllipse(c);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Theme::edge().brush(c), 1));
        p.drawEllipse(c.adjusted(0.5, 0.5, -0.5, -0.5));
        const qreal glyph = symbolBoxSize(m_compact ? 10 : 12);
        paintSymbol(p, QRectF(c.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)),
                    QStringLiteral("chevron.down"), Theme::text());
        if (unseen) {
            const qreal d = m_compact ? 7 : 9;
            p.setPen(Qt::NoPen);
            p.setBrush(personBubbleBlue());
            p.drawEllipse(QRectF(c.right() - d + 1, c.top() - 1 + 1, d, d));
        }
    }

private:
    QRectF circle() const
    {
        const int side = m_compact ? 24 : 32;
        return QRectF(0, 2, side, side);
    }

    bool m_compact;
};

ChatList::ChatList(bool compact, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_compact(compact)
    , m_button(new LatestButton(compact, this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));
    verticalScrollBar()->setSingleStep(20);
    m_scrollEnd.setSingleShot(true);
    m_scrollEnd.setInterval(kScrollIdleMs);
    // A pause of 180 ms after the last wheel event counts as the end of the scroll; the tracker
    // may then change its answer, so it is read again.
    connect(&m_scrollEnd, &QTimer::timeout, this, [this] {
        m_tracker.phaseChanged(false);
        setAtBottom(m_tracker.atBottom());
    });
    connect(m_button, &QAbstractButton::clicked, this, &ChatList::goToLatest);
    m_button->hide();
}

ChatList::~ChatList() = default;

void ChatList::setRows(QList<ChatListRow> rows)
{
    m_rowsGiven += rows.size();
    // old points into m_entries, so that list has to stay untouched until the loop is done. Keys
    // have to be unique, as m_built holds one widget for each.
    QHash<QString, const Entry *> old;
    for (const Entry &e : m_entries)
        old.insert(e.row.key, &e);
    QList<Entry> next;
    next.reserve(rows.size());
    QSet<QString> keys;
    for (ChatListRow &row : rows) {
        Entry entry;
        keys.insert(row.key);
        if (const Entry *was = old.value(row.key)) {
            // The measurement is carried over before takeContent, which may void it. The row is
            // moved away last, because takeContent still reads it.
            entry.height = was->height;
            entry.width = was->width;
            takeContent(entry, was->row.revision, row);
        }
        entry.row = std::move(row);
        next.append(std::move(entry));
    }
    // Widgets of rows that are gone have to be deleted here, since relayout visits just the
    // present entries and would leave them on screen.
    for (auto it = m_built.begin(); it != m_built.end();) {
        if (!keys.contains(it.key())) {
            delete it.value();
            it = m_built.erase(it);
        } else {
            ++it;
        }
    }
    m_entries = std::move(next);
    relayout();
}

// Changes one row by key without giving the whole list again. False means that no row has this key
// and nothing was changed.
bool ChatList::updateRow(ChatListRow row)
{
    // The row that grows is nearly always the last one.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        Entry &entry = m_entries[i];
        if (entry.row.key != row.key)
            continue;
        ++m_rowsGiven;
        takeContent(entry, entry.row.revision, row);
        entry.row = std::move(row);
        relayout();
        return true;
    }
    return false;
}

void ChatList::takeContent(Entry &entry, quintptr shown, const ChatListRow &row)
{
    if (shown == row.revision)
        return;
    // A width of -1 marks the height as out of date. A built widget may take the new content
    // through refresh; without one, or when it returns false, the widget is deleted and relayout
    // makes it anew if it is near the view.
    entry.width = -1;
    if (QWidget *w = m_built.value(row.key)) {
        if (!row.refresh || !row.refresh(w)) {
            delete w;
            m_built.remove(row.key);
        }
    }
}

void ChatList::setTopInset(int inset)
{
    if (inset == m_top)
        return;
    m_top = inset;
    relayout();
}

void ChatList::setFadedTop(int band)
{
    if (band == m_fadedTop)
        return;
    m_fadedTop = band;
    updateMask();
    relayout();
}

int ChatList::room() const
{
    // The top inset and the faded band start at the same edge, so the larger one counts: a height
    // of 600 with 100, 40 and a bottom of 60 leaves 440.
    return std::max(1, viewport()->height() - std::max(m_top, m_fadedTop) - m_bottom);
}

void ChatList::updateMask()
{
    const int h = viewport()->height();
    if ((m_fadedTop <= 0 && m_bottom <= 0) || h <= 0) {
        viewport()->setGraphicsEffect(nullptr);
        return;
    }
    // Rows scrolled up under the top fade out and vanish in the upper half of the band; rows
    // scrolled down under the bottom inset end where it starts, a few points of fade above it.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(viewport()->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(viewport());
        effect->setOpacity(1);
    }
    QLinearGradient mask(0, 0, 0, h);
    // Stops are fractions of the height. With a height of 600, a band of 60 and a bottom inset of
    // 60, rows are invisible down to 30, at 40% at 48 and full at 60; they start to fade at 534
    // and are gone at 540.
    const qreal band = std::min<qreal>(1, qreal(m_fadedTop) / h);
    if (m_fadedTop > 0) {
        mask.setColorAt(0, Qt::transparent);
        mask.setColorAt(band * 0.5, Qt::transparent);
        mask.setColorAt(band * 0.8, QColor(0, 0, 0, int(0.4 * 255)));
    }
    mask.setColorAt(band, Qt::black);
    if (m_bottom > 0) {
        // The clamps to band keep the stops in order when the viewport is too low for both insets.
        const qreal end = std::max(band, 1 - qreal(m_bottom) / h);
        const qreal fade = std::max(band, end - 6.0 / h);
        mask.setColorAt(fade, Qt::black);
        mask.setColorAt(end, Qt::transparent);
        mask.setColorAt(1, Qt::transparent);
    } else {
        mask.setColorAt(1, Qt::black);
    }
    effect->setOpacityMask(QBrush(mask));
    if (viewport()->graphicsEffect() != effect)
        viewport()->setGraphicsEffect(effect);
}

void ChatList::setBottomInset(int inset)
{
    if (inset == m_bottom)
        return;
    m_bottom = inset;
    updateMask();
    relayout();
    if (atBottom())
        scrollToEnd();
    updateButton();
}

void ChatList::setFollowKey(const QList<int> &key)
{
    if (m_hasKey && key == m_key)
        return;
    // The first key is a baseline, so filling the list for the first time doesn't count as news. A
    // later change scrolls down when the view is at the end, and otherwise marks the button.
    const bool first = !m_hasKey;
    m_key = key;
    m_hasKey = true;
    if (first)
        return;
    if (atBottom())
        scrollToEnd();
    else
        m_unseen = true;
    updateButton();
}

void ChatList::setPersonWrote(int count)
{
    if (count == m_personWrote)
        return;
    // A negative m_personWrote means that no count was given yet, so the first one doesn't scroll.
    const bool first = m_personWrote < 0;
    m_personWrote = count;
    if (first)
        return;
    // Sending always brings the list down, even when the person had scrolled up.
    setAtBottom(true);
    scrollToEnd();
}

bool ChatList::latestButtonShown() const
{
    return !m_button->isHidden();
}

void ChatList::goToLatest()
{
    scrollToEnd();
    setAtBottom(true);
}

void ChatList::scrollToEnd()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

int ChatList::rowHeight(const Entry &entry) const
{
    // Until a row is measured its estimate stands in, so offsets exist even for rows that have no
    // widget.
    return entry.width >= 0 ? entry.height : entry.row.estimate;
}

void ChatList::measure(Entry &entry, QWidget *widget, int width)
{
    ++m_measures;
    // fit gets the room before the height is read, so a row that adapts to it is measured in its
    // adapted form.
    if (entry.row.fit)
        entry.row.fit(widget, m_room);
    entry.height = std::max(0, widget->hasHeightForWidth() ? widget->heightForWidth(width)
                                                           : widget->sizeHint().expandedTo(widget->minimumSize()).height());
    entry.width = width;
}

void ChatList::relayout(bool scrolled)
{
    // Setting the bar's range or value can call scrollContentsBy, which would start another layout
    // in the middle of this one.
    if (m_laying)
        return;
    m_laying = true;
    const int width = std::max(1, viewport()->width() - 2 * m_padding);
    const int viewportHeight = viewport()->height();
    // While following, content that changes keeps the end in view; a scroll goes where it goes.
    const bool follow = atBottom() && !scrolled;
    QScrollBar *bar = verticalScrollBar();

    // Rows measured at another width are measured again when next built, and so are rows that
    // fit the room when it changed.
    const int room = this->room();
    const bool roomChanged = room != m_room;
    m_room = room;
    for (Entry &e : m_entries)
        if (e.width >= 0 && (e.width != width || (roomChanged && e.row.fit)))
            e.width = -1;

    auto offsets = [this] {
        QList<int> list;
        list.reserve(m_entries.size());
        int y = m_top;
        for (const Entry &e : m_entries) {
            list.append(y);
            y += rowHeight(e) + m_spacing;
        }
        // Rows of 40 and 60 with spacing 8, top 100 and bottom 50 start at 100 and 148; y ends at
        // 216, so m_content is 216 - 100 - 8 = 108 and m_total is 258.
        m_content = y - m_top - (m_entries.isEmpty() ? 0 : m_spacing);
        m_total = m_top + m_content + m_bottom;
        return list;
    };

    QList<int> at = offsets();
    // Build and measure what lies near the viewport; while following, the window is the end.
    for (int pass = 0; pass < 3; ++pass) {
        // Real heights replace estimates and shift the rows below, which can bring others into the
        // window, so a pass that changed a height is followed by another, up to three.
        const int max = std::max(0, m_total - viewportHeight);
        bar->setRange(0, max);
        bar->setPageStep(viewportHeight);
        if (follow)
            bar->setValue(max);
        // Half a viewport is added on each side: at 1000 with a height of 400, rows touching 800
        // to 1600 are built.
        const int top = bar->value() - viewportHeight / 2;
        const int bottom = bar->value() + viewportHeight + viewportHeight / 2;
        bool changed = false;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            Entry &e = m_entries[i];
            const int y = at[i], h = rowHeight(e);
            if (y + h < top || y > bottom)
                continue;
            QWidget *w = m_built.value(e.row.key);
            if (!w) {
                w = e.row.make();
                w->setParent(viewport());
                m_built.insert(e.row.key, w);
                // A new widget has not been through fit yet, so even a row with a known height is
                // measured again.
                e.width = -1;
            }
            if (e.width < 0) {
                const int before = rowHeight(e);
                measure(e, w, width);
                changed |= e.height != before;
            }
        }
        if (!changed)
            break;
        at = offsets();
    }
    const int max = std::max(0, m_total - viewportHeight);
    bar->setRange(0, max);
    if (follow)
        bar->setValue(max);

    // Place the built rows; drop those far from view.
    const int value = bar->value();
    // Rows are kept over a wider stretch than they are built in, 600 to 1800 for the same numbers,
    // so scrolling a little back and forth doesn't delete and remake them.
    const int keepTop = value - viewportHeight, keepBottom = value + 2 * viewportHeight;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        Entry &e = m_entries[i];
        QWidget *w = m_built.value(e.row.key);
        if (!w)
            continue;
        const int y = at[i], h = rowHeight(e);
        if (y + h < keepTop || y > keepBottom) {
            delete w;
            m_built.remove(e.row.key);
            continue;
        }
        w->setGeometry(m_padding, y - value, width, h);
        if (w->isHidden())
            w->show();
    }
    m_laying = false;
    trackSpot();
    updateButton();
}

FollowTracker::Spot ChatList::spot() const
{
    const int value = verticalScrollBar()->value();
    // The distance from the view's lower edge to the end: a total of 1000, seen from 500 with a
    // height of 400, gives 100. Content shorter than the viewport would go negative and counts as
    // 0.
    const double fromEnd = double(m_total) - double(value + viewport()->height());
    return {std::max(0.0, fromEnd), double(m_content), double(viewport()->height()), double(m_top + m_bottom)};
}

void ChatList::trackSpot()
{
    const FollowTracker::Spot now = spot();
    if (now == m_spot)
        return;
    const FollowTracker::Spot old = m_spot;
    m_spot = now;
    m_tracker.spotChanged(old, now);
    setAtBottom(m_tracker.atBottom());
}

void ChatList::setAtBottom(bool atBottom)
{
    m_tracker.setAtBottom(atBottom);
    // Reaching the end clears the mark of new messages; leaving it doesn't set one, which is left
    // to setFollowKey.
    if (atBottom)
        m_unseen = false;
    updateButton();
}

void ChatList::updateButton()
{
    const bool show = !atBottom();
    m_button->unseen = m_unseen;
    m_button->setToolTip(m_unseen ? QStringLiteral("New messages · go to the latest") : QStringLiteral("Go to the latest"));
    const int right = m_compact ? 4 : 18;
    // m_bottom lifts the button above the inset: with 60 its lower edge sits 70 above the list's,
    // or 66 in compact form.
    const int below = (m_compact ? 6 : 10) + m_bottom;
    m_button->move(width() - right - m_button->width(), height() - below - m_button->height());
    m_button->setVisible(show);
    if (show)
        m_button->raise();
    m_button->update();
}

void ChatList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateMask();
    relayout();
}

void ChatList::scrollContentsBy(int, int)
{
    // Rows are placed again instead of shifted, since the new position also decides which of them
    // exist. Passing true keeps relayout from pulling a person who scrolls up back to the end.
    if (!m_laying)
        relayout(true);
}

bool ChatList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        // Each wheel event restarts the idle timer, and the base class still gets the event to do
        // the scrolling.
        m_tracker.phaseChanged(true);
        m_scrollEnd.start();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// The jump to the end is queued, so it runs after the current event handling. Tied to this object,
// it is dropped if the list is deleted first.
void ChatList::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // On coming on screen the list starts at its end.
    QMetaObject::invokeMethod(this, [this] {
        setAtBottom(true);
        relayout();
        scrollToEnd();
    }, Qt::QueuedConnection);
}
