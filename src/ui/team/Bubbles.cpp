#include "ui/team/Bubbles.h"

#include "assistant/AgentChat.h"
#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "platform/Clock.h"
#include "platform/FileReveal.h"
#include "platform/UrlOpener.h"
#include "team/FileClick.h"
#include "team/MarkdownMedia.h"
#include "team/PictureLoader.h"
#include "team/TeamAvatar.h"
#include "team/TeamRoom.h"
#include "team/TeamText.h"
#include "team/TranscriptLabels.h"
#include "team/TranscriptRuns.h"
#include "team/VoiceRecorder.h"
#include "ui/assistant/ApprovalCard.h"
#include "agents/MessageText.h"
#include "ui/assistant/ChatRules.h"
#include "ui/assistant/InlineMarkdown.h"
#include "ui/controls/SelectableText.h"
#include "ui/team/BubbleShape.h"
#include "ui/team/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxWidth = 796;
constexpr int kRowSpacing = 3;
constexpr qreal kFadeSeconds = 0.45;
constexpr qint64 kSettleMs = 500;

const QColor &white(qreal alpha)
{
    static QHash<int, QColor> cache;
    const int key = int(alpha * 1000);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QColor::fromRgbF(1, 1, 1, float(alpha)));
    return *it;
}

const QColor &mentionBlue()
{
    static const QColor c = QColor::fromRgbF(0.78f, 0.92f, 1.f);
    return c;
}

const QStringList &tapbackEmoji()
{
    static const QStringList list{QStringLiteral("❤️"), QStringLiteral("👍"), QStringLiteral("👎"),
                                  QStringLiteral("😂"), QStringLiteral("‼️"), QStringLiteral("❓")};
    return list;
}

QFont monoFont(qreal size)
{
    QFont font = Theme::font(size);
    font.setFamilies({QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    return font;
}

std::shared_ptr<QTextDocument> makeDoc(const QFont &font, qreal lineSpacing = 0)
{
    auto doc = std::make_shared<QTextDocument>();
    doc->setDocumentMargin(0);
    doc->setDefaultFont(font);
    doc->setUndoRedoEnabled(false);
    if (lineSpacing > 0) {
        QTextCursor cursor(doc.get());
        QTextBlockFormat format;
        format.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
        cursor.setBlockFormat(format);
    }
    return doc;
}

std::shared_ptr<QTextDocument> styledDoc(const StyledText &styled, const QFont &font, qreal lineSpacing = 0)
{
    auto doc = makeDoc(font, lineSpacing);
    QTextCursor cursor(doc.get());
    insertStyled(cursor, styled);
    return doc;
}

std::shared_ptr<QTextDocument> plainDoc(const QString &text, const QFont &font)
{
    auto doc = makeDoc(font);
    QTextCursor(doc.get()).insertText(text);
    return doc;
}

// Sets the wrap width and gives the width the text really takes.
QSizeF fit(QTextDocument &doc, qreal width)
{
    doc.setTextWidth(std::max<qreal>(1, width));
    return {std::min<qreal>(std::ceil(doc.idealWidth()), width), std::ceil(doc.size().height())};
}

qreal textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

qreal lineHeight(const QFont &font)
{
    return std::ceil(QFontMetricsF(font).height());
}

// The member's face as the avatars draw it; the transcript's faces carry no working decoration
// at these sizes.
void defaultAvatar(QPainter &p, const QRectF &rect, const std::optional<TeamMember> &member, bool)
{
    p.save();
    p.translate(rect.topLeft());
    TeamAvatarLook::resolve(member).paint(p, std::min(rect.width(), rect.height()));
    p.restore();
}

void setHints(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

} // namespace

// --- Row layouts -------------------------------------------------------------------------------

struct Bubbles::Layout
{
    struct Item
    {
        enum Type { Fill, Dashed, Doc, Text, Symbol, Picture, Placeholder, Avatar, Hairline };
        Type type = Fill;
        QRectF rect;
        QPainterPath path;
        QColor color;
        std::shared_ptr<QTextDocument> doc;
        int stream = -1;
        QString text;
        QFont font;
        int flags = 0;
        QString source;
        std::optional<TeamMember> member;
        bool working = false;
        bool hoverOnly = false;
    };
    enum class Action { none, url, file, reveal, sendNow, drop, react, copy, toggle, openChat, voice };
    struct Hit
    {
        QRectF rect;
        Action action = Action::none;
        QString arg;
        QStringList args;
        QString tip;
        bool hoverOnly = false;
        std::shared_ptr<QTextDocument> doc; // links inside
    };

    QList<Item> items;
    QList<Hit> hits;
    QHash<QString, QRectF> spots;
    QStringList texts;
    QSet<QString> sources;
    QList<int> streamCounts;
    bool tail = false;
    int height = 0;

    void add(Item item) { items.append(std::move(item)); }
    void addText(const QRectF &rect, const QString &text, const QFont &font, const QColor &color,
                 int flags = Qt::AlignLeft | Qt::AlignVCenter)
    {
        Item item;
        item.type = Item::Text;
        item.rect = rect;
        item.text = text;
        item.font = font;
        item.color = color;
        item.flags = flags;
        items.append(item);
        texts.append(text);
    }
    void addSymbol(const QRectF &rect, const QString &name, const QColor &color, bool hoverOnly = false)
    {
        Item item;
        item.type = Item::Symbol;
        item.rect = rect;
        item.source = name;
        item.color = color;
        item.hoverOnly = hoverOnly;
        items.append(item);
    }
    int addDoc(const QPointF &at, std::shared_ptr<QTextDocument> doc, const QColor &color, bool streams)
    {
        Item item;
        item.type = Item::Doc;
        item.rect = QRectF(at, QSizeF(doc->textWidth(), doc->size().height()));
        item.doc = doc;
        item.color = color;
        if (streams) {
            item.stream = int(streamCounts.size());
            streamCounts.append(doc->characterCount() - 1);
        }
        texts.append(doc->toPlainText());
        Hit hit;
        hit.rect = item.rect;
        hit.doc = doc;
        hits.append(hit);
        items.append(item);
        return item.stream;
    }
};

struct Bubbles::Row
{
    Kind kind = Kind::person;
    ChatMessage message;
    QString memberID; // typing rows
    bool startsRun = false;
    bool endsRun = false;
    size_t key = 0;
    int height = 0;
    std::unique_ptr<Layout> layout;
    QPixmap cache;
    struct Stream
    {
        int shown = -1;
        QList<std::pair<int, qint64>> arrivals;
        qint64 last = 0;
    };
    QList<Stream> streams;
};

namespace {

// What one row needs to be laid out again for.
size_t keyOf(const ChatMessage &m, bool starts, bool ends, size_t extra)
{
    size_t seed = qHash(m.text);
    seed = qHashMulti(seed, m.id, int(m.role), starts, ends, extra, m.queued.value_or(false), m.queued.has_value(),
                      m.workedMs.value_or(-1));
    if (m.files)
        seed = qHashMulti(seed, *m.files);
    if (m.audio)
        seed = qHashMulti(seed, *m.audio);
    if (m.reactions)
        seed = qHashMulti(seed, *m.reactions);
    if (m.handoff)
        seed = qHashMulti(seed, int(m.handoff->state), m.handoff->report.value_or(QString()), m.handoff->title);
    return seed;
}

} // namespace

Bubbles::Bubbles(AgentChat &chat, bool compact, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_chat(chat)
    , m_compact(compact)
    , m_pictures(new PictureLoader(this))
    , m_avatar(defaultAvatar)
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

    m_measureTimer.setInterval(0);
    connect(&m_measureTimer, &QTimer::timeout, this, &Bubbles::measureSome);
    m_typingTimer.setInterval(1000);
    connect(&m_typingTimer, &QTimer::timeout, this, [this] {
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
    connect(m_pictures, &PictureLoader::loaded, this, [this](const QString &source) {
        for (int i = 0; i < rowCount(); ++i) {
            Row &row = m_rows[size_t(i)];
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
    m_openers.set(opener, reveal);
}

void Bubbles::setAvatarPainter(AvatarPainter painter)
{
    m_avatar = painter ? std::move(painter) : AvatarPainter(defaultAvatar);
    viewport()->update();
}

void Bubbles::setInsets(int top, int bottom)
{
    if (top == m_topInset && bottom == m_bottomInset)
        return;
    m_topInset = top;
    m_bottomInset = bottom;
    // The rows fade out under the header and the composer drawn over them.
    auto *effect = new QGraphicsOpacityEffect(viewport());
    const qreal h = std::max(1, viewport()->height());
    QLinearGradient mask(0, 0, 0, h);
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
    viewport()->setGraphicsEffect(top > 0 || bottom > 0 ? effect : nullptr);
    if (top == 0 && bottom == 0)
        delete effect;
    relayoutGeometry();
    updateScroll(m_atEnd);
}

// --- Reading the chat ----------------------------------------------------------------------

void Bubbles::refresh()
{
    const ChatConversation conversation = m_chat.teamChat();
    TeamRoom &room = this->room();
    if (m_room != &room) {
        disconnect(m_roomConnection);
        m_room = &room;
        m_roomConnection = connect(&room, &TeamRoom::changed, &m_roomTimer, qOverload<>(&QTimer::start));
    }
    const auto authorOf = [&room](const ChatMessage &m) -> std::optional<QString> {
        if (const auto a = room.author(m))
            return a->id;
        return std::nullopt;
    };
    const QList<TranscriptRow> shown = transcriptRows(conversation.messages, authorOf);
    const auto pending = room.pendingApproval();

    std::vector<Row> next;
    next.reserve(size_t(shown.size()) + 4);
    QHash<QUuid, size_t> old;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].kind != Kind::typing && m_rows[i].kind != Kind::approval)
            old.insert(m_rows[i].message.id, i);
    QHash<QString, size_t> oldTyping;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].kind == Kind::typing)
            oldTyping.insert(m_rows[i].memberID, i);

    int personWrote = 0;
    for (const TranscriptRow &r : shown) {
        const ChatMessage &m = conversation.messages.at(r.index);
        Row row;
        switch (m.role) {
        case ChatRole::assistant: row.kind = Kind::agent; break;
        case ChatRole::error: row.kind = m.isNote.value_or(false) ? Kind::note : Kind::error; break;
        case ChatRole::handoff: row.kind = Kind::handoff; break;
        default: row.kind = Kind::person; ++personWrote; break;
        }
        row.startsRun = r.startsRun;
        row.endsRun = r.endsRun;
        size_t extra = m_openBriefs.contains(m.id) ? 1 : 0;
        if (row.kind == Kind::agent && r.endsRun)
            extra = qHashMulti(extra, room.isWorking(m.memberID.value_or(QString())));
        row.key = keyOf(m, r.startsRun, r.endsRun, extra);
        row.message = m;
        const auto found = old.constFind(m.id);
        if (found != old.cend()) {
            Row &prior = m_rows[*found];
            row.streams = std::move(prior.streams);
            row.height = prior.height;
            if (prior.key == row.key) {
                row.layout = std::move(prior.layout);
                row.cache = std::move(prior.cache);
            }
        }
        next.push_back(std::move(row));
    }

    const std::optional<QString> waiting = pending ? std::optional<QString>(pending->first.id) : std::nullopt;
    for (const TeamMember &member : room.members()) {
        if (!room.isWorking(member.id) || member.id == waiting)
            continue;
        Row row;
        row.kind = Kind::typing;
        row.memberID = member.id;
        row.key = qHashMulti(0, member.id, member.name, room.memberStatus(member.id).value_or(QString()));
        const auto found = oldTyping.constFind(member.id);
        if (found != oldTyping.cend())
            row.height = m_rows[*found].height;
        next.push_back(std::move(row));
    }
    if (pending) {
        Row row;
        row.kind = Kind::approval;
        row.memberID = pending->first.id;
        next.push_back(std::move(row));
        const QString cardKey = pending->first.id + QLatin1Char('\n') + pending->second.id;
        if (!m_card || m_cardKey != cardKey) {
            // The card may be inside its own button's click: it goes once that returns.
            if (m_card) {
                m_card->hide();
                m_card->deleteLater();
            }
            const QString memberID = pending->first.id;
            QPointer<Bubbles> self(this);
            m_card = new ApprovalCard(
                pending->second, pending->first.name, [self] { if (self) self->room().allowAll(); },
                [self, memberID](bool allow) { if (self) self->room().answer(memberID, allow); }, viewport());
            m_cardKey = cardKey;
            m_card->show();
        }
    } else if (m_card) {
        m_card->hide();
        m_card->deleteLater();
        m_card = nullptr;
        m_cardKey.clear();
    }

    const bool wrote = personWrote > m_personWrote;
    m_personWrote = personWrote;
    const bool keepEnd = m_atEnd || wrote;
    m_rows = std::move(next);
    for (Row &row : m_rows)
        if (row.height == 0)
            row.height = row.kind == Kind::person || row.kind == Kind::agent
                ? 30 + 18 * int(1 + row.message.text.size() / 70)
                : 24;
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

// --- Geometry ----------------------------------------------------------------------------------

int Bubbles::contentWidth() const
{
    const int w = viewport()->width();
    if (m_compact)
        return std::max(0, w - 8);
    return std::max(0, std::min(kMaxWidth, w - 36));
}

int Bubbles::rowLeft() const
{
    return (viewport()->width() - contentWidth()) / 2;
}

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
    const QSignalBlocker blocker(bar);
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    // A row above the view that got its real height keeps what is shown in place.
    if (!m_atEnd && m_tops[row] + r.height - delta <= bar->value())
        bar->setValue(bar->value() + delta);
}

int Bubbles::rowAt(int contentY) const
{
    const auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), contentY);
    return int(it - m_tops.cbegin()) - 1;
}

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
        Row::Stream &s = r.streams[i];
        s.arrivals.removeIf([now](const auto &a) { return now - a.second >= qint64(kFadeSeconds * 1000); });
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
        for (int i = first; i < rowCount() && m_tops[i] < top + viewport()->height(); ++i) {
            if (!m_rows[size_t(i)].layout) {
                measure(i);
                changed = true;
            }
        }
        if (!changed)
            break;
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
    if (done == 0)
        m_measureTimer.stop();
    placeCard();
    viewport()->update();
}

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

void Bubbles::placeCard()
{
    if (!m_card)
        return;
    for (int i = 0; i < rowCount(); ++i) {
        if (m_rows[size_t(i)].kind != Kind::approval)
            continue;
        const QRect r = rowRect(i);
        const int w = std::min(420, contentWidth() - 36);
        m_card->setGeometry(r.x() + 36, r.y() + 6, w, r.height() - 6);
        return;
    }
}

void Bubbles::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int top = m_topInset, bottom = m_bottomInset;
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
    m_atEnd = bar->value() >= bar->maximum() - 40;
    measureVisible();
    placeCard();
    viewport()->update();
}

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
    if (!r.layout || !r.layout->spots.contains(name))
        return {};
    return r.layout->spots.value(name).translated(rowRect(row).topLeft()).toAlignedRect();
}

QStringList Bubbles::rowTexts(int row) const
{
    const Row &r = m_rows[size_t(row)];
    return r.layout ? r.layout->texts : QStringList();
}

bool Bubbles::rowHasTail(int row) const
{
    const Row &r = m_rows[size_t(row)];
    return r.layout && r.layout->tail;
}

bool Bubbles::rowFading(int row) const
{
    const Row &r = m_rows[size_t(row)];
    return std::any_of(r.streams.cbegin(), r.streams.cend(), [](const Row::Stream &s) { return !s.arrivals.isEmpty(); });
}

// --- Building rows -----------------------------------------------------------------------------

namespace {

using Layout = Bubbles::Layout;
using Item = Layout::Item;
using Hit = Layout::Hit;
using Action = Layout::Action;

struct Builder
{
    Layout &out;
    PictureLoader &pictures;
    bool compact;

    void fill(const QPainterPath &path, const QColor &color)
    {
        Item item;
        item.type = Item::Fill;
        item.path = path;
        item.color = color;
        item.rect = path.boundingRect();
        out.add(item);
    }

    void hit(const QRectF &rect, Action action, const QString &arg = {}, const QString &tip = {},
             const QStringList &args = {}, bool hoverOnly = false)
    {
        Hit h;
        h.rect = rect;
        h.action = action;
        h.arg = arg;
        h.args = args;
        h.tip = tip;
        h.hoverOnly = hoverOnly;
        out.hits.append(h);
    }

    // A picture at a fixed height: the size it takes, its rectangle placed at `at`.
    QSizeF pictureSize(const QString &source, qreal height, qreal maxWidth, bool local)
    {
        const bool loaded = pictures.state(source) == PictureLoader::State::loaded;
        return PictureLoader::frame(loaded ? pictures.image(source).size() : QSize(), height, maxWidth, local);
    }

    void picture(const QRectF &rect, const QString &source, const QString &name)
    {
        Item item;
        item.rect = rect;
        item.source = source;
        item.type = pictures.state(source) == PictureLoader::State::loaded ? Item::Picture : Item::Placeholder;
        out.add(item);
        out.sources.insert(source);
        out.spots.insert(name, rect);
    }

    void photoLabel(const QPointF &at, const QString &label)
    {
        const QFont font = Theme::font(11);
        const qreal h = lineHeight(font);
        out.addSymbol(QRectF(at.x(), at.y(), h, h), QStringLiteral("photo"), Theme::tertiaryText());
        out.addText(QRectF(at.x() + h + 4, at.y(), textWidth(font, label) + 2, h), label, font, Theme::tertiaryText());
    }

    // One shown picture of a reply; returns its height.
    qreal shownPicture(const QPointF &at, const QString &alt, const QString &target, qreal height, qreal maxWidth,
                       int index)
    {
        const QString name = QStringLiteral("picture:%1").arg(index);
        const QUrl url(target);
        if (target.startsWith(QStringLiteral("http"), Qt::CaseInsensitive) && url.isValid() && !url.host().isEmpty()) {
            const QSizeF size = pictureSize(target, height, std::min<qreal>(500, maxWidth), false);
            const QRectF rect(at, size);
            picture(rect, target, name);
            hit(rect, Action::url, target, alt.isEmpty() ? target : alt);
            return size.height();
        }
        const QFileInfo info(target);
        const QString label = alt.isEmpty() ? info.fileName() : alt;
        // Only what decodes as a picture gets a picture view.
        if (info.isFile() && pictures.state(target) != PictureLoader::State::failed) {
            const QSizeF size = pictureSize(target, height, std::min<qreal>(500, maxWidth), true);
            const QRectF rect(at, size);
            picture(rect, target, name);
            hit(rect, Action::file, target, label);
            return size.height();
        }
        photoLabel(at, label);
        return lineHeight(Theme::font(11));
    }

    // Words and code of a reply, cut at fences; returns the size used.
    QSizeF richText(const QPointF &at, const QString &text, qreal size, qreal maxWidth, bool streams, int &pictureIndex)
    {
        const QStringList blocks = RichText::blocks(text);
        qreal y = at.y();
        qreal used = 0;
        bool first = true;
        const auto gap = [&] {
            if (!first)
                y += 6;
            first = false;
        };
        for (qsizetype b = 0; b < blocks.size(); ++b) {
            if (b % 2 == 1) {
                gap();
                auto doc = plainDoc(RichText::codeText(blocks[b]), monoFont(size - 1.5));
                doc->setTextWidth(std::max<qreal>(1, maxWidth - 20));
                const qreal h = std::ceil(doc->size().height()) + 16;
                fill(continuousRoundedRect(QRectF(at.x(), y, maxWidth, h), 10), QColor(0, 0, 0, int(0.32 * 255)));
                out.addDoc(QPointF(at.x() + 10, y + 8), doc, Theme::text(), streams);
                used = maxWidth;
                y += h;
                continue;
            }
            for (const MarkdownMedia::Part &part : MarkdownMedia::parts(blocks[b])) {
                if (part.kind == MarkdownMedia::Part::Kind::picture) {
                    gap();
                    const qreal h = shownPicture(QPointF(at.x(), y), part.text, part.target, size < 13 ? 120 : 180,
                                                 maxWidth, pictureIndex++);
                    const QRectF last = out.items.last().rect;
                    used = std::max(used, last.right() - at.x());
                    y += h;
                    continue;
                }
                const QString words = part.text.trimmed();
                if (words.isEmpty())
                    continue;
                gap();
                auto doc = styledDoc(inlineMarkdown(MarkdownMedia::fileLinks(words)), Theme::font(size), 2);
                const QSizeF s = fit(*doc, maxWidth);
                out.addDoc(QPointF(at.x(), y), doc, Theme::text(), streams);
                used = std::max(used, s.width());
                y += s.height();
            }
        }
        return {used, y - at.y()};
    }

    // Files under a message: pictures in a flow, the rest on one line; returns the height.
    qreal madeFiles(const QPointF &at, const QStringList &files, const QString &folder, qreal maxWidth)
    {
        MadeFileSplit split = splitMadeFiles(files, folder);
        // A file with a picture's name that does not decode is listed with the others.
        for (qsizetype i = split.pictures.size() - 1; i >= 0; --i) {
            if (pictures.state(split.pictures[i]) == PictureLoader::State::failed)
                split.others.prepend(split.pictures.takeAt(i));
        }
        qreal y = at.y();
        const qreal flowWidth = std::min<qreal>(500, maxWidth);
        if (!split.pictures.isEmpty()) {
            const qreal height = split.pictures.size() == 1 ? 180 : 104;
            qreal x = 0, rowH = 0;
            int index = 0;
            for (const QString &path : split.pictures) {
                const QSizeF size = pictureSize(path, height, flowWidth, true);
                if (x > 0 && x + size.width() > flowWidth) {
                    x = 0;
                    y += rowH + 6;
                    rowH = 0;
                }
                const QRectF rect(at.x() + x, y, size.width(), size.height());
                picture(rect, path, QStringLiteral("file:%1").arg(index++));
                hit(rect, Action::file, path, QFileInfo(path).fileName());
                x += size.width() + 6;
                rowH = std::max(rowH, size.height());
            }
            y += rowH;
        }
        if (!split.others.isEmpty()) {
            if (!split.pictures.isEmpty())
                y += 6;
            const QFont font = Theme::font(11);
            const qreal h = lineHeight(font);
            QStringList names;
            for (const QString &path : split.others)
                names.append(QFileInfo(path).fileName());
            const QString line = QFontMetricsF(font).elidedText(names.join(QStringLiteral(" · ")), Qt::ElideRight,
                                                                 maxWidth - h - 4);
            out.addSymbol(QRectF(at.x(), y, h, h), QStringLiteral("doc"), Theme::tertiaryText());
            out.addText(QRectF(at.x() + h + 4, y, textWidth(font, line) + 2, h), line, font, Theme::tertiaryText());
            const QRectF rect(at.x(), y, h + 4 + textWidth(font, line), h);
            hit(rect, Action::reveal, {}, split.others.join(QLatin1Char('\n')), split.others);
            out.spots.insert(QStringLiteral("files"), rect);
            y += h;
        }
        return y - at.y();
    }
};

} // namespace

std::unique_ptr<Bubbles::Layout> Bubbles::build(const Row &row, int width)
{
    auto layout = std::make_unique<Layout>();
    Builder b{*layout, *m_pictures, m_compact};
    TeamRoom &room = this->room();
    const ChatMessage &m = row.message;
    const qreal textSize = m_compact ? 12 : 13.5;
    int pictureIndex = 0;

    switch (row.kind) {
    case Kind::note:
    case Kind::error: {
        const bool note = row.kind == Kind::note;
        const QFont font = Theme::font(11.5, note ? QFont::Medium : QFont::Normal);
        const QColor color = note ? Theme::tertiaryText() : Theme::amber();
        const qreal icon = note ? 0 : lineHeight(font) + 4;
        auto doc = plainDoc(m.text, font);
        const QSizeF s = fit(*doc, width - icon);
        const qreal x = (width - s.width() - icon) / 2;
        if (!note)
            layout->addSymbol(QRectF(x, 6, icon - 4, icon - 4), QStringLiteral("exclamationmark.triangle.fill"), color);
        doc->setDefaultTextOption([] {
            QTextOption o;
            o.setAlignment(Qt::AlignHCenter);
            o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            return o;
        }());
        doc->setTextWidth(s.width());
        layout->addDoc(QPointF(x + icon, 6), doc, color, false);
        layout->height = int(s.height()) + 12;
        break;
    }
    case Kind::person: {
        qreal y = row.startsRun ? 10 : 0;
        const qreal right = width - 4;
        const qreal lead = m_compact ? 32 : 80;
        const bool queued = m.queued.value_or(false);
        if (row.startsRun || queued) {
            if (const auto to = room.member(m.memberID)) {
                const QFont font = Theme::font(10.5);
                const QString text = QStringLiteral("To ") + to->name;
                const qreal w = textWidth(font, text) + 2;
                const QRectF rect(right - 6 - w, y, w, lineHeight(font));
                layout->addText(rect, text, font, Theme::tertiaryText());
                layout->spots.insert(QStringLiteral("addressee"), rect);
                y += rect.height() + 2;
            }
        }
        if (!m.text.isEmpty()) {
            StyledText styled = inlineMarkdown(m.text);
            auto doc = styledDoc(styled, Theme::font(textSize));
            QStringList names;
            for (const TeamMember &member : room.members())
                names.append(member.name);
            for (const auto &[from, to] : mentionRanges(styled.text, names)) {
                QTextCursor cursor(doc.get());
                cursor.setPosition(from);
                cursor.setPosition(to, QTextCursor::KeepAnchor);
                QTextCharFormat format;
                format.setForeground(mentionBlue());
                format.setFontWeight(QFont::Bold);
                cursor.mergeCharFormat(format);
            }
            const qreal maxText = std::min<qreal>(460, right - lead) - 24;
            const QSizeF s = fit(*doc, maxText);
            const QRectF bubble(right - s.width() - 24, y, s.width() + 24, s.height() + 14);
            layout->tail = row.endsRun && !queued;
            const QPainterPath shape = bubbleShape(bubble, layout->tail ? BubbleTail::trailing : BubbleTail::none);
            if (queued) {
                Item border;
                border.type = Item::Dashed;
                border.path = continuousRoundedRect(bubble.adjusted(0.5, 0.5, -0.5, -0.5), 18);
                border.color = personBubbleBlue();
                layout->add(border);
            } else {
                b.fill(shape, personBubbleBlue());
            }
            layout->addDoc(QPointF(bubble.x() + 12, bubble.y() + 7), doc, queued ? Theme::secondaryText() : Qt::white,
                           false);
            layout->spots.insert(QStringLiteral("bubble"), bubble);
            y = bubble.bottom() + 2;
        }
        if (m.files && !m.files->isEmpty()) {
            const qreal avail = right - lead;
            Layout files;
            Builder fb{files, *m_pictures, m_compact};
            const qreal h = fb.madeFiles(QPointF(0, 0), *m.files, QStringLiteral("/"), avail);
            // Right-aligned: move what the file list laid out to the trailing edge.
            qreal w = 0;
            for (const Item &item : files.items)
                w = std::max(w, item.rect.right());
            const QPointF shift(right - w, y);
            for (Item item : files.items) {
                item.rect.translate(shift);
                layout->add(item);
            }
            for (Hit hit : files.hits) {
                hit.rect.translate(shift);
                layout->hits.append(hit);
            }
            for (auto it = files.spots.cbegin(); it != files.spots.cend(); ++it)
                layout->spots.insert(it.key(), it.value().translated(shift));
            layout->texts += files.texts;
            layout->sources += files.sources;
            y += h + 2;
        }
        if (m.audio && !m.audio->isEmpty()) {
            // The recording's player: a play mark and "Voice message", a stop mark while it plays.
            const QFont font = Theme::font(10.5, QFont::Medium);
            const QString title = QStringLiteral("Voice message");
            const qreal icon = symbolBoxSize(10.5);
            const qreal h = std::max(icon, lineHeight(font));
            const qreal w = icon + 4 + textWidth(font, title) + 2;
            const QRectF rect(right - 6 - w, y, w, h);
            const bool playing = m_voiceFile == *m.audio;
            layout->addSymbol(QRectF(rect.x(), rect.center().y() - icon / 2, icon, icon),
                              playing ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"), Theme::tertiaryText());
            layout->addText(QRectF(rect.x() + icon + 4, y, w - icon - 4, h), title, font, Theme::tertiaryText());
            b.hit(rect, Action::voice, *m.audio, QStringLiteral("Play the recording"));
            layout->spots.insert(QStringLiteral("voice"), rect);
            y += h + 2;
        }
        if (queued) {
            const QFont label = Theme::font(10.5, QFont::Medium);
            const QFont pill = Theme::font(10.5, QFont::DemiBold);
            const qreal rowH = 20;
            const qreal icon = lineHeight(label);
            const qreal queuedW = icon + 4 + textWidth(label, QStringLiteral("Queued"));
            const qreal pillW = 8 + icon + 4 + textWidth(pill, QStringLiteral("Interrupt")) + 8;
            qreal x = right - 18 - 8 - pillW - 8 - queuedW;
            const qreal cy = y + rowH / 2;
            layout->addSymbol(QRectF(x, cy - icon / 2, icon, icon), QStringLiteral("clock"), Theme::tertiaryText());
            layout->addText(QRectF(x + icon + 4, y, queuedW - icon - 4 + 2, rowH), QStringLiteral("Queued"), label,
                            Theme::tertiaryText());
            x += queuedW + 8;
            const QRectF pillRect(x, y, pillW, rowH);
            b.fill(continuousRoundedRect(pillRect, rowH / 2), white(0.1));
            Item rim;
            rim.type = Item::Hairline;
            rim.path = continuousRoundedRect(pillRect.adjusted(0.5, 0.5, -0.5, -0.5), rowH / 2);
            rim.rect = pillRect;
            layout->add(rim);
            layout->addSymbol(QRectF(x + 8, cy - icon / 2, icon, icon), QStringLiteral("bolt.fill"), Theme::text());
            layout->addText(QRectF(x + 8 + icon + 4, y, pillW - icon - 16, rowH), QStringLiteral("Interrupt"), pill,
                            Theme::text());
            b.hit(pillRect, Action::sendNow, {}, QStringLiteral("Send it now: they read it at their next step"));
            layout->spots.insert(QStringLiteral("interrupt"), pillRect);
            x += pillW + 8;
            const QRectF drop(x, cy - 9, 18, 18);
            layout->addSymbol(drop.adjusted(4, 4, -4, -4), QStringLiteral("xmark"), Theme::tertiaryText());
            b.hit(drop, Action::drop, {}, QStringLiteral("Don't send"));
            layout->spots.insert(QStringLiteral("drop"), drop);
            y += rowH + 2;
        }
        layout->height = int(std::ceil(std::max<qreal>(y - 2, 1)));
        break;
    }
    case Kind::agent: {
        const qreal top = row.startsRun ? 10 : 0;
        qreal y = top;
        const qreal avatar = m_compact ? 20 : 28;
        const qreal x0 = 4 + avatar + 8;
        const qreal colW = std::max<qreal>(40, width - x0 - (m_compact ? 26 : 60));
        const auto author = room.author(m);
        if (row.startsRun) {
            const QFont font = Theme::font(10.5, QFont::Medium);
            const QString name = author ? author->name : QString();
            const QRectF rect(x0 + 12, y, textWidth(font, name) + 2, lineHeight(font));
            layout->addText(rect, name, font, Theme::tertiaryText());
            layout->spots.insert(QStringLiteral("name"), rect);
            y += rect.height() + 2;
        }
        const QString stripped = strippingFilesLines(m.text);
        bool bubbleShown = false;
        if (!stripped.isEmpty()) {
            // Lay the content out first to learn its width, then put the bubble under it.
            Layout content;
            Builder cb{content, *m_pictures, m_compact};
            const qreal maxText = std::min<qreal>(500, colW) - 24;
            const QSizeF s = cb.richText(QPointF(0, 0), stripped, textSize, maxText, true, pictureIndex);
            const QRectF bubble(x0, y, std::max<qreal>(s.width(), 8) + 24, s.height() + 14);
            layout->tail = row.endsRun;
            b.fill(bubbleShape(bubble, row.endsRun ? BubbleTail::leading : BubbleTail::none), white(0.11));
            const QPointF shift(bubble.x() + 12, bubble.y() + 7);
            for (Item item : content.items) {
                item.rect.translate(shift);
                item.path.translate(shift);
                if (item.stream >= 0)
                    item.stream += int(layout->streamCounts.size());
                layout->add(item);
            }
            layout->streamCounts += content.streamCounts;
            for (Hit hit : content.hits) {
                hit.rect.translate(shift);
                layout->hits.append(hit);
            }
            for (auto it = content.spots.cbegin(); it != content.spots.cend(); ++it)
                layout->spots.insert(it.key(), it.value().translated(shift));
            layout->texts += content.texts;
            layout->sources += content.sources;
            layout->spots.insert(QStringLiteral("bubble"), bubble);
            // The reaction badge on the top trailing corner.
            if (m.reactions && !m.reactions->isEmpty()) {
                const QRectF badge(bubble.right() - 24 + 10, bubble.top() - 12, 24, 24);
                QPainterPath circle;
                circle.addEllipse(badge);
                b.fill(circle, QColor(22, 30, 54));
                Item rim;
                rim.type = Item::Hairline;
                QPainterPath ring;
                ring.addEllipse(badge.adjusted(0.5, 0.5, -0.5, -0.5));
                rim.path = ring;
                rim.rect = badge;
                layout->add(rim);
                layout->addText(badge, m.reactions->first(), Theme::font(12), Qt::white, Qt::AlignCenter);
                layout->spots.insert(QStringLiteral("tapback"), badge);
            }
            const QRectF react(bubble.right() + 6, bubble.center().y() - 12, 24, 24);
            layout->addSymbol(react.adjusted(3, 3, -3, -3), QStringLiteral("face.smiling"), Theme::secondaryText(), true);
            b.hit(react, Action::react, {}, QStringLiteral("Tapback"), {}, true);
            layout->spots.insert(QStringLiteral("react"), react);
            y = bubble.bottom();
            bubbleShown = true;
        }
        const QString folder = m_chat.teamChat().folder.value_or(QString());
        if (m.files && !m.files->isEmpty() && !folder.isEmpty()) {
            if (bubbleShown)
                y += 4;
            y += b.madeFiles(QPointF(x0, y + (bubbleShown ? 0 : 0)), *m.files, folder, colW);
        }
        if (row.endsRun && !m_compact && !room.isWorking(m.memberID.value_or(QString()))) {
            y += 2 + 2;
            const QFont font = Theme::font(10.5);
            const qreal h = std::max<qreal>(16, lineHeight(font));
            qreal x = x0 + 4;
            const bool copied = m_copiedUntil.value(m.id) > m_clock.elapsed();
            const QRectF copy(x, y, 16, 16);
            layout->addSymbol(copy.adjusted(2, 2, -2, -2), copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                              Theme::tertiaryText());
            b.hit(copy, Action::copy, stripped, QStringLiteral("Copy"));
            layout->spots.insert(QStringLiteral("copy"), copy);
            x += 16 + 8;
            QRectF meta = copy;
            if (m.at) {
                const QString when = replyTimeLabel(*m.at, Clock::instance().now());
                const QRectF rect(x, y, textWidth(font, when) + 2, h);
                layout->addText(rect, when, font, Theme::tertiaryText());
                b.hit(rect, Action::none, {}, QLocale().toString(m.at->toLocalTime(), QLocale::ShortFormat));
                x += rect.width() + 8;
                meta = meta.united(rect);
            }
            if (m.workedMs && *m.workedMs >= 1000) {
                const QString worked = QStringLiteral("Worked for ") + workedLabel(*m.workedMs);
                const QRectF rect(x, y, textWidth(font, worked) + 2, h);
                layout->addText(rect, worked, font, Theme::tertiaryText());
                meta = meta.united(rect);
            }
            layout->spots.insert(QStringLiteral("meta"), meta);
            y += h;
        }
        if (row.endsRun) {
            Item item;
            item.type = Item::Avatar;
            item.rect = QRectF(4, y - avatar, avatar, avatar);
            item.member = author;
            layout->add(item);
            layout->spots.insert(QStringLiteral("avatar"), item.rect);
        }
        layout->height = int(std::ceil(std::max(y, top + avatar * (row.endsRun ? 1 : 0))));
        break;
    }
    case Kind::handoff: {
        if (!m.handoff) {
            layout->height = 0;
            break;
        }
        const ChatHandoff &h = *m.handoff;
        const HandoffNames names = handoffNames(h, room.members());
        const QFont font = Theme::font(11.5);
        const QFont bold = Theme::font(11.5, QFont::DemiBold);
        const qreal lh = lineHeight(font);
        struct Piece
        {
            enum Kind { Avatar, Symbol, Text, Button } kind;
            qreal width;
            QString text;
            QFont font;
            QColor color;
            std::optional<TeamMember> member;
            bool working = false;
        };
        QList<Piece> pieces;
        if (names.from)
            pieces.append({Piece::Avatar, 16, {}, font, {}, names.from, false});
        pieces.append({Piece::Symbol, names.opensChat ? 12.0 : 10.0,
                       names.opensChat ? QStringLiteral("bubble.left.and.bubble.right") : QStringLiteral("arrow.right"),
                       font, Theme::tertiaryText(), std::nullopt});
        if (names.to)
            pieces.append({Piece::Avatar, 16, {}, font, {}, names.to, m_compact && h.state == HandoffState::working});
        pieces.append({Piece::Text, textWidth(font, names.header) + 1, names.header, font, Theme::tertiaryText(), std::nullopt});
        pieces.append({Piece::Text, textWidth(bold, h.title) + 1, h.title, bold, Theme::secondaryText(), std::nullopt});
        QString tip;
        switch (h.state) {
        case HandoffState::queued:
            pieces.append({Piece::Symbol, lh, QStringLiteral("clock"), font, Theme::tertiaryText(), std::nullopt});
            pieces.append({Piece::Text, textWidth(font, QStringLiteral("Queued")) + 1, QStringLiteral("Queued"), font,
                           Theme::tertiaryText(), std::nullopt});
            break;
        case HandoffState::working:
            if (names.to && room.isWorking(names.to->id)) {
                if (const auto since = room.startedAt(names.to->id)) {
                    const QString clock = ChatRules::elapsedText(since->secsTo(Clock::instance().now()));
                    const QFont digits = Theme::font(10.5);
                    pieces.append({Piece::Text, textWidth(digits, clock) + 1, clock, digits, Theme::tertiaryText(), std::nullopt});
                }
            }
            break;
        case HandoffState::done:
            pieces.append({Piece::Symbol, lh, QStringLiteral("arrow.turn.down.left"), font, Theme::secondaryText(), std::nullopt});
            tip = QStringLiteral("Result received · open to read");
            break;
        case HandoffState::failed:
            pieces.append({Piece::Symbol, lh, QStringLiteral("exclamationmark.triangle.fill"), font, Theme::amber(), std::nullopt});
            break;
        case HandoffState::interrupted:
            pieces.append({Piece::Symbol, lh, QStringLiteral("pause.circle"), font, Theme::tertiaryText(), std::nullopt});
            pieces.append({Piece::Text, textWidth(font, QStringLiteral("Stopped")) + 1, QStringLiteral("Stopped"), font,
                           Theme::tertiaryText(), std::nullopt});
            break;
        }
        const QFont buttonFont = Theme::font(11, QFont::DemiBold);
        if (!names.button.isEmpty())
            pieces.append({Piece::Button, textWidth(buttonFont, names.button) + 16, names.button, buttonFont, Theme::text(),
                           std::nullopt});
        qreal total = 0;
        for (const Piece &p : pieces)
            total += p.width;
        total += 6 * (pieces.size() - 1);
        qreal x = std::max<qreal>(0, (width - total) / 2);
        const qreal y = 8;
        const qreal rowH = std::max<qreal>(20, lh);
        for (const Piece &p : pieces) {
            const QRectF rect(x, y + (rowH - (p.kind == Piece::Avatar ? 16 : p.kind == Piece::Button ? 20 : lh)) / 2, p.width,
                              p.kind == Piece::Avatar ? 16 : p.kind == Piece::Button ? 20 : lh);
            switch (p.kind) {
            case Piece::Avatar: {
                Item item;
                item.type = Item::Avatar;
                item.rect = rect;
                item.member = p.member;
                item.working = p.working;
                layout->add(item);
                break;
            }
            case Piece::Symbol:
                layout->addSymbol(rect, p.text, p.color);
                break;
            case Piece::Text:
                layout->addText(rect, p.text, p.font, p.color);
                break;
            case Piece::Button: {
                Item rim;
                rim.type = Item::Hairline;
                rim.path = continuousRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 10);
                rim.rect = rect;
                layout->add(rim);
                layout->addText(rect, p.text, p.font, p.color, Qt::AlignCenter);
                layout->spots.insert(QStringLiteral("button"), rect);
                break;
            }
            }
            x += p.width + 6;
        }
        qreal bottom = y + rowH;
        const bool open = m_openBriefs.contains(m.id);
        b.hit(QRectF(0, 0, width, bottom + 8), Action::toggle, {}, open ? QStringLiteral("Hide the brief") : QStringLiteral("Show the brief"));
        if (!names.button.isEmpty())
            b.hit(layout->spots.value(QStringLiteral("button")), Action::openChat, h.chatID->toString(),
                  names.opensChat ? QStringLiteral("Show that chat") : QStringLiteral("Back to the chat that opened this one"));
        if (!tip.isEmpty())
            b.hit(QRectF(0, 0, 0, 0), Action::none, {}, tip);
        if (open) {
            const qreal boxW = std::min<qreal>(460, width);
            const qreal inner = boxW - 20;
            Layout brief;
            Builder bb{brief, *m_pictures, m_compact};
            auto task = plainDoc(h.task, font);
            const QSizeF ts = fit(*task, inner);
            task->setTextWidth(inner);
            brief.addDoc(QPointF(0, 0), task, Theme::secondaryText(), false);
            qreal by = ts.height();
            if (h.report && !h.report->isEmpty()) {
                by += 10;
                Item line;
                line.type = Item::Fill;
                QPainterPath rule;
                rule.addRect(QRectF(0, by, inner, 0.5));
                line.path = rule;
                line.color = Theme::hairline();
                brief.add(line);
                by += 0.5 + 10;
                const QFont heading = Theme::font(10.5, QFont::DemiBold);
                const QString text = h.state == HandoffState::done ? QStringLiteral("Result received") : QStringLiteral("What happened");
                brief.addText(QRectF(0, by, inner, lineHeight(heading)), text, heading, Theme::tertiaryText());
                by += lineHeight(heading) + 10;
                by += bb.richText(QPointF(0, by), *h.report, 11.5, inner, false, pictureIndex).height();
            }
            const QRectF box((width - boxW) / 2, bottom + 4, boxW, by + 20);
            b.fill(continuousRoundedRect(box, 12), white(0.05));
            const QPointF shift(box.x() + 10, box.y() + 10);
            for (Item item : brief.items) {
                item.rect.translate(shift);
                item.path.translate(shift);
                layout->add(item);
            }
            for (Hit hit : brief.hits) {
                hit.rect.translate(shift);
                layout->hits.append(hit);
            }
            layout->texts += brief.texts;
            layout->sources += brief.sources;
            layout->spots.insert(QStringLiteral("brief"), box);
            bottom = box.bottom();
        }
        layout->height = int(std::ceil(bottom + 8));
        break;
    }
    case Kind::typing: {
        const auto member = room.member(row.memberID);
        const qreal top = 8;
        const QFont nameFont = Theme::font(12, QFont::DemiBold);
        const QFont font = Theme::font(12);
        const QString name = member ? member->name : QString();
        const QString status = room.memberStatus(row.memberID).value_or(QStringLiteral("Writing"));
        QString elapsed;
        bool quiet = false;
        if (const auto since = room.startedAt(row.memberID)) {
            const TypingElapsed t = typingElapsed(*since, room.heardAt(row.memberID), Clock::instance().now());
            elapsed = t.text;
            quiet = t.quiet;
        }
        const qreal x0 = 4 + 28 + 8;
        const qreal maxW = std::max<qreal>(60, width - x0 - 60);
        const qreal nameW = textWidth(nameFont, name) + 1;
        const qreal elapsedW = elapsed.isEmpty() ? 0 : textWidth(font, elapsed) + 1;
        const qreal fixed = 24 + nameW + 6 + (elapsed.isEmpty() ? 0 : 6 + elapsedW);
        const QString shownStatus = QFontMetricsF(font).elidedText(status, Qt::ElideMiddle, std::max<qreal>(10, maxW - fixed));
        const qreal statusW = textWidth(font, shownStatus) + 1;
        const QRectF bubble(x0, top, fixed + statusW, 30);
        b.fill(bubbleShape(bubble, BubbleTail::leading), white(0.07));
        layout->tail = true;
        qreal x = bubble.x() + 12;
        layout->addText(QRectF(x, top, nameW, 30), name, nameFont, Theme::text());
        x += nameW + 6;
        layout->addText(QRectF(x, top, statusW, 30), shownStatus, font, Theme::secondaryText());
        x += statusW + 6;
        if (!elapsed.isEmpty()) {
            QFont digits = font;
            layout->addText(QRectF(x, top, elapsedW, 30), elapsed, digits, quiet ? Theme::amber() : Theme::tertiaryText());
        }
        layout->spots.insert(QStringLiteral("bubble"), bubble);
        Item item;
        item.type = Item::Avatar;
        item.rect = QRectF(4, bubble.bottom() - 28, 28, 28);
        item.member = member;
        item.working = true;
        layout->add(item);
        layout->spots.insert(QStringLiteral("avatar"), item.rect);
        layout->height = int(bubble.bottom());
        break;
    }
    case Kind::approval: {
        const int w = std::min(420, width - 36);
        layout->height = (m_card ? m_card->heightForWidth(w) : 0) + 6;
        break;
    }
    }
    return layout;
}

// --- Painting ----------------------------------------------------------------------------------

void Bubbles::paintRow(QPainter &p, Row &row, bool hoverItems, qint64 now)
{
    for (const Item &item : row.layout->items) {
        if (item.hoverOnly != hoverItems)
            continue;
        switch (item.type) {
        case Item::Fill:
            p.fillPath(item.path, item.color);
            break;
        case Item::Dashed: {
            QPen pen(item.color, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setDashPattern({4, 3});
            pen.setMiterLimit(10);
            p.strokePath(item.path, pen);
            break;
        }
        case Item::Hairline: {
            QLinearGradient g(item.rect.topLeft(), item.rect.bottomLeft());
            g.setColorAt(0, white(0.26));
            g.setColorAt(0.55, white(0.085));
            g.setColorAt(1, white(0.13));
            p.strokePath(item.path, QPen(QBrush(g), 1));
            break;
        }
        case Item::Text:
            p.setFont(item.font);
            p.setPen(item.color);
            p.drawText(item.rect, item.flags, item.text);
            break;
        case Item::Symbol:
            paintSymbol(p, item.rect, item.source, item.color);
            break;
        case Item::Avatar:
            m_avatar(p, item.rect, item.member, item.working);
            break;
        case Item::Placeholder:
            p.fillPath(continuousRoundedRect(item.rect, 14), white(0.06));
            break;
        case Item::Picture: {
            const QImage image = m_pictures->image(item.source);
            const QPainterPath clipPath = continuousRoundedRect(item.rect, 14);
            p.save();
            p.setClipPath(clipPath, Qt::IntersectClip);
            p.drawImage(item.rect, image);
            p.restore();
            QLinearGradient g(item.rect.topLeft(), item.rect.bottomLeft());
            g.setColorAt(0, white(0.26));
            g.setColorAt(0.55, white(0.085));
            g.setColorAt(1, white(0.13));
            p.strokePath(continuousRoundedRect(item.rect.adjusted(0.5, 0.5, -0.5, -0.5), 14), QPen(QBrush(g), 1));
            break;
        }
        case Item::Doc: {
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.palette.setColor(QPalette::Text, item.color);
            if (item.stream >= 0 && item.stream < row.streams.size()) {
                const Row::Stream &s = row.streams[item.stream];
                for (qsizetype a = 0; a < s.arrivals.size(); ++a) {
                    const int start = s.arrivals[a].first;
                    const int end = std::min(a + 1 < s.arrivals.size() ? s.arrivals[a + 1].first : s.shown, s.shown);
                    const qreal t = (now - s.arrivals[a].second) / (kFadeSeconds * 1000);
                    if (t >= 1 || start >= end)
                        continue;
                    const qreal u = 1 - std::max<qreal>(t, 0);
                    QAbstractTextDocumentLayout::Selection sel;
                    sel.cursor = QTextCursor(item.doc.get());
                    sel.cursor.setPosition(std::min(start, item.doc->characterCount() - 1));
                    sel.cursor.setPosition(std::min(end, item.doc->characterCount() - 1), QTextCursor::KeepAnchor);
                    QColor c = Theme::text();
                    c.setAlphaF(c.alphaF() * float(1 - u * u));
                    sel.format.setForeground(c);
                    ctx.selections.append(sel);
                }
            }
            p.save();
            p.translate(item.rect.topLeft());
            item.doc->documentLayout()->draw(&p, ctx);
            p.restore();
            break;
        }
        }
    }
}

void Bubbles::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const QRect clip = event->rect();
    const int top = verticalScrollBar()->value();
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
        const bool fading = std::any_of(row.streams.cbegin(), row.streams.cend(),
                                        [](const Row::Stream &s) { return !s.arrivals.isEmpty(); });
        p.save();
        p.translate(rect.topLeft());
        if (fading) {
            setHints(p);
            paintRow(p, row, false, now);
        } else {
            // A row is drawn once per layout and then copied: scrolling and a streaming
            // neighbour cost a blit.
            if (row.cache.isNull() || row.cache.size() != rect.size() * ratio) {
                row.cache = QPixmap(rect.size() * ratio);
                row.cache.setDevicePixelRatio(ratio);
                row.cache.fill(Qt::transparent);
                QPainter cp(&row.cache);
                setHints(cp);
                paintRow(cp, row, false, now);
            }
            p.drawPixmap(0, 0, row.cache);
        }
        if (i == m_hoverRow || i == m_reactingRow) {
            setHints(p);
            paintRow(p, row, true, now);
        }
        p.restore();
    }
    // Rows far out of view give their pictures back.
    const int keepFrom = top - viewport()->height(), keepTo = top + 2 * viewport()->height();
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
        for (Row::Stream &s : row.streams) {
            if (s.arrivals.isEmpty())
                continue;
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
        m_streamTimer.stop();
        viewport()->update();
    }
}

// --- The person's actions ----------------------------------------------------------------------

void Bubbles::copyText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void Bubbles::react(const QUuid &id, const QString &emoji)
{
    room().react(id, emoji);
}

QMenu *Bubbles::menuFor(int row)
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    const Row &r = m_rows[size_t(row)];
    const ChatMessage m = r.message;
    QPointer<Bubbles> self(this);
    if (r.kind == Kind::person) {
        auto *menu = new QMenu;
        if (m.queued.value_or(false)) {
            menu->addAction(QStringLiteral("Send Now"), [self, m] { if (self) self->room().deliverQueued(m.id); });
            menu->addAction(QStringLiteral("Don't Send"), [self, m] { if (self) self->room().dropQueued(m.id); });
        }
        menu->addAction(QStringLiteral("Copy"), [self, m] { if (self) self->copyText(m.text); });
        return menu;
    }
    if (r.kind == Kind::agent) {
        auto *menu = new QMenu;
        for (const QString &emoji : tapbackEmoji())
            menu->addAction(emoji, [self, m, emoji] { if (self) self->react(m.id, emoji); });
        menu->addSeparator();
        if (const auto author = room().author(m)) {
            const QString name = author->name;
            menu->addAction(QStringLiteral("Reply to ") + name, [self, name] {
                if (!self)
                    return;
                self->m_chat.setDraft(QLatin1Char('@') + name + QLatin1Char(' ') + self->m_chat.draft());
                Q_EMIT self->replyRequested(name);
            });
        }
        menu->addAction(QStringLiteral("Copy"), [self, m] { if (self) self->copyText(m.text); });
        return menu;
    }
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
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

void Bubbles::openPicker(int row)
{
    const Row &r = m_rows[size_t(row)];
    m_reactingRow = row;
    auto *picker = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    picker->setObjectName(QStringLiteral("tapbackPicker"));
    picker->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QHBoxLayout(picker);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    const QUuid id = r.message.id;
    const QStringList held = r.message.reactions.value_or(QStringList());
    QPointer<Bubbles> self(this);
    for (const QString &emoji : tapbackEmoji()) {
        auto *button = new QToolButton(picker);
        button->setText(emoji);
        button->setFixedSize(34, 34);
        button->setFont(Theme::font(20));
        button->setAutoRaise(true);
        if (held.contains(emoji))
            button->setStyleSheet(QStringLiteral("QToolButton{background:rgba(255,255,255,51);border-radius:17px;}"));
        connect(button, &QToolButton::clicked, picker, [self, picker, id, emoji] {
            if (self)
                self->react(id, emoji);
            picker->close();
        });
    }
    connect(picker, &QObject::destroyed, this, [self] {
        if (self) {
            self->m_reactingRow = -1;
            self->viewport()->update();
        }
    });
    const QRect at = spot(row, QStringLiteral("react"));
    picker->adjustSize();
    picker->move(viewport()->mapToGlobal(QPoint(at.center().x() - picker->width() / 2, at.top() - picker->height() - 4)));
    picker->show();
}

void Bubbles::setRecordingPlayers(RecordingPlayerFactory players)
{
    m_players = std::move(players);
}

// One voice message plays at a time: a click on the playing one stops it, a click on another
// starts that one instead.
void Bubbles::toggleVoice(const QString &file)
{
    const QString was = std::exchange(m_voiceFile, QString());
    if (m_voice) {
        m_voice->stop();
        m_voice.reset();
    }
    if (was != file) {
        m_voice = m_players ? m_players() : nullptr;
        // A missing or unreadable recording plays nothing.
        if (m_voice && m_voice->play(m_chat.voice().voiceFolder() + QLatin1Char('/') + file)) {
            m_voiceFile = file;
            connect(m_voice.get(), &RecordingPlayer::ended, this, [this, file] {
                if (m_voiceFile != file)
                    return;
                m_voiceFile.clear();
                relayoutVoiceRows(file);
            });
        } else {
            m_voice.reset();
        }
    }
    relayoutVoiceRows(was);
    relayoutVoiceRows(file);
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
    const bool hover = row == m_hoverRow || row == m_reactingRow;
    // Later hits lie on top.
    for (qsizetype i = r.layout->hits.size() - 1; i >= 0; --i) {
        const Hit hit = r.layout->hits[i];
        if (!hit.rect.contains(local) || (hit.hoverOnly && !hover))
            continue;
        if (hit.doc) {
            const QString href = hit.doc->documentLayout()->anchorAt(local - hit.rect.topLeft());
            if (href.isEmpty())
                continue;
            const QUrl url(href);
            if (url.isLocalFile())
                m_openers.clickFile(url.toLocalFile());
            else if (SelectableText::opensLink(url))
                m_openers.opener().open(url);
            return;
        }
        switch (hit.action) {
        case Action::none:
            continue;
        case Action::url:
            m_openers.opener().open(QUrl(hit.arg));
            return;
        case Action::file:
            m_openers.clickFile(hit.arg);
            return;
        case Action::reveal: {
            QStringList existing;
            for (const QString &path : hit.args)
                if (QFileInfo::exists(path))
                    existing.append(path);
            m_openers.reveal().reveal(existing);
            return;
        }
        case Action::sendNow:
            room().deliverQueued(r.message.id);
            return;
        case Action::drop:
            room().dropQueued(r.message.id);
            return;
        case Action::react:
            openPicker(row);
            return;
        case Action::copy: {
            copyText(hit.arg);
            const QUuid id = r.message.id;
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
        case Action::openChat:
            m_chat.selectTeamChat(QUuid::fromString(hit.arg));
            return;
        case Action::voice:
            toggleVoice(hit.arg);
            return;
        case Action::toggle: {
            const QUuid id = r.message.id;
            if (!m_openBriefs.remove(id))
                m_openBriefs.insert(id);
            r.layout.reset();
            measure(row);
            viewport()->update();
            return;
        }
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
    if (event->button() == Qt::LeftButton)
        clickAt(event->pos());
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void Bubbles::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(event->pos().y() + verticalScrollBar()->value());
    const int hover = row >= 0 && row < rowCount() && m_rows[size_t(row)].kind == Kind::agent
            && rowRect(row).contains(event->pos())
        ? row
        : -1;
    if (hover != m_hoverRow) {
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
    if (event->type() == QEvent::Leave)
        leaveEvent(event);
    return QAbstractScrollArea::viewportEvent(event);
}
