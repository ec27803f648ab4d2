/*
 * Keeps a column of chat rows in step with the chat's team conversations. fill() matches rows to
 * conversations by id, reusing a row where it can so that the widget survives updates and
 * reordering. Lighter changes skip that work: refreshRows() updates the rows in place, and signals
 * from a single room touch that room's row alone. Both paths end in watchRooms(), which connects
 * to rooms that have appeared since the last call.
 */
#include "ui/team/TeamChatListView.h"

#include "assistant/AgentChat.h"
#include "look/Theme.h"
#include "team/TeamChatList.h"
#include "team/TeamRoom.h"
#include "ui/controls/GlassCircle.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/team/ChatRow.h"
#include "ui/team/NewChat.h"
#include "ui/controls/PopoverGuard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

TeamChatListView::TeamChatListView(AgentChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
{
    setObjectName(QStringLiteral("teamChatList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 36, 0, 0);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 0, 14, 0);
    header->addWidget(themedLabel(QStringLiteral("Chats"), 15, QFont::Bold, Theme::text(), this));
    header->addStretch(1);
    auto *newChat = new SymbolButton(QStringLiteral("square.and.pencil"), 13, QSize(30, 30), this);
    newChat->setObjectName(QStringLiteral("newChatButton"));
    newChat->setColor(Theme::text());
    newChat->setToolTip(QStringLiteral("New chat: one of them, or a group"));
    newChat->setCursor(Qt::PointingHandCursor);
    GlassCircle::apply(newChat);
    m_newChat = newChat;
    header->addWidget(newChat);
    column->addLayout(header);

    m_composing = new GuardedPopover(newChat, [this](QWidget *popover) -> QWidget * {
        return new NewChat(m_chat, [this] { m_composing->setShown(false); }, popover);
    });
    connect(newChat, &QAbstractButton::clicked, m_composing, &GuardedPopover::toggle);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("teamChatRows"));
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(8, 0, 8, 8);
    m_rows->setSpacing(2);
    // The stretch keeps the rows at the top. fill() inserts at indexes counted from 0, so it stays
    // the last item.
    m_rows->addStretch(1);
    column->addWidget(quietScrollArea(content, this), 1);

    connect(&m_chat, &AgentChat::teamChatsChanged, this, &TeamChatListView::fill);
    connect(&m_chat, &AgentChat::roomsBusyChanged, this, &TeamChatListView::refreshRows);
    fill();
}

QList<ChatRow *> TeamChatListView::rows() const
{
    return m_order;
}

void TeamChatListView::fill()
{
    // This is a list of its own, so sorting it leaves the chat's state in its order.
    QList<ChatConversation> chats = m_chat.state().teamChats();
    sortConversations(chats);
    QHash<QUuid, ChatRow *> kept;
    QList<ChatRow *> order;
    for (const ChatConversation &c : std::as_const(chats)) {
        const QUuid id = c.id.value_or(QUuid());
        // take() removes the row from m_byID, so after the loop the map holds just the rows whose
        // chats are gone.
        ChatRow *row = m_byID.take(id);
        if (row)
            row->setConversation(c);
        else
            row = new ChatRow(m_chat, c);
        kept.insert(id, row);
        order.append(row);
    }
    // Rows of chats that are gone; deleted later, since a row's own menu may have asked.
    for (ChatRow *gone : std::as_const(m_byID)) {
        m_rows->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_byID = kept;
    m_order = order;
    // Inserting a widget that is already in the layout moves it. With rows A, B, C and C now
    // first, C goes to 0, then A to 1 and B to 2; new rows get their parent here.
    for (int i = 0; i < order.size(); ++i)
        m_rows->insertWidget(i, order[i]);
    watchRooms();
}

void TeamChatListView::refreshRows()
{
    // The order stays as it is, since a change of busy state does not go through the sort in
    // fill().
    for (ChatRow *row : std::as_const(m_order))
        row->refresh();
    watchRooms();
}

void TeamChatListView::watchRooms()
{
    // A room's members start and stop working without the chat list changing.
    for (const auto &[id, room] : m_chat.rooms().all()) {
        // The set of ids limits each room to one pair of connections, however often this runs;
        // otherwise every refresh would add another.
        if (m_watched.contains(id))
            continue;
        m_watched.insert(id);
        // The row is looked up by id at each signal instead of being captured, because fill() may
        // have deleted it since; an unknown id gives null and is skipped.
        connect(room.get(), &TeamRoom::changed, this, [this, id] {
            if (ChatRow *row = m_byID.value(id))
                row->refresh();
        });
        // A streamed reply changes that chat's preview only.
        connect(room.get(), &TeamRoom::replyGrew, this, [this, id] {
            // The row is handed the conversation anew, since refresh() alone takes no new
            // conversation.
            if (ChatRow *row = m_byID.value(id))
                row->setConversation(m_chat.teamChatByID(id));
        });
    }
}

void TeamChatListView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.18f));
}
