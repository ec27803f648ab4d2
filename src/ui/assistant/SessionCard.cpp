/*
 * Lists team chats above outside agent sessions in one scrolling column, or an empty text when
 * there are neither. Sessions arrive through setSessions, called directly or by the monitor that
 * follow connects; team chats are read from the chat at each rebuild. Both ways lead to rebuild,
 * which lays the column out again and reuses the rows whose keys are still listed. Show and hide
 * events tell the monitor whether its list is on screen.
 */
#include "ui/assistant/SessionCard.h"

#include "assistant/AgentChat.h"
#include "assistant/AgentMonitor.h"
#include "look/Theme.h"
#include "team/TeamChatList.h"
#include "ui/assistant/TeamChatRow.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/FadingEdges.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/ThemedText.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 10;
constexpr int kSpacing = 6;
constexpr int kTeamChats = 4;
constexpr double kFade = 12;

QLabel *heading(const QString &text, QWidget *parent)
{
    QLabel *label = themedLabel(text, 10, QFont::DemiBold, Theme::textFaint(), parent);
    label->setContentsMargins(6, 0, 6, 2);
    return label;
}

// A chat without an id is keyed by its place, such as "#2" for the third one listed, so its row
// belongs to the position rather than to the conversation.
QString teamKey(const ChatConversation &conversation, int index)
{
    return conversation.id ? conversation.id->toString() : QStringLiteral("#") + QString::number(index);
}

} // namespace

QList<ChatConversation> listedTeamChats(const QList<ChatConversation> &chats)
{
    QList<ChatConversation> sorted = chats;
    sortConversations(sorted);
    QList<ChatConversation> listed;
    for (const ChatConversation &chat : std::as_const(sorted)) {
        // Skipped before counting, so an empty chat does not use up one of the four places.
        if (chat.messages.isEmpty())
            continue;
        listed.append(chat);
        if (listed.size() == kTeamChats)
            break;
    }
    return listed;
}

SessionCard::SessionCard(const QString &title, const QString &empty, SessionAction carryOn,
                         SessionAction carryOnAsTeam, AgentChat *chat, UrlOpener *opener, QWidget *parent)
    : QWidget(parent)
    , m_emptyText(empty)
    , m_carryOn(std::move(carryOn))
    , m_carryOnAsTeam(std::move(carryOnAsTeam))
    , m_chat(chat)
    , m_opener(opener)
{
    setObjectName(QStringLiteral("sessionCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    cardBackground(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(kSpacing);

    m_title = themedLabel(title, 12, QFont::DemiBold, Theme::textPrimary(), this);
    m_title->setObjectName(QStringLiteral("sessionCardTitle"));
    m_title->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_title);

    m_content = new QWidget;
    m_list = new QVBoxLayout(m_content);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(1);
    m_scroll = quietScrollArea(m_content, this);
    FadingEdges::apply(m_scroll, kFade);
    layout->addWidget(m_scroll, 1);

    m_empty = themedLabel(empty, 12, QFont::Normal, Theme::textFaint(), this);
    m_empty->setObjectName(QStringLiteral("sessionCardEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    layout->addWidget(m_empty, 1);

    // Made once and kept as children of m_content; rebuild puts them into the column when they are
    // needed and hides them otherwise.
    m_teamHeading = heading(QStringLiteral("Team chats"), m_content);
    m_sessionsHeading = heading(QStringLiteral("Claude Code & Codex"), m_content);
    m_emptySmall = themedLabel(empty, 11, QFont::Normal, Theme::textFaint(), m_content);
    m_emptySmall->setContentsMargins(6, 0, 6, 0);
    m_emptySmall->setWordWrap(true);

    if (m_chat) {
        for (auto signal : {&AgentChat::teamChatsChanged, &AgentChat::roomsBusyChanged, &AgentChat::providerChanged})
            connect(m_chat, signal, this, &SessionCard::rebuild);
    }
    rebuild();
}

SessionCard::~SessionCard()
{
    // Tells the monitor that a list still on screen is going away; without this, the last it heard
    // would be that the list is visible.
    setListShown(false);
}

void SessionCard::follow(AgentMonitor &monitor)
{
    m_monitor = &monitor;
    auto update = [this] {
        if (m_monitor)
            setSessions(m_monitor->sessions());
    };
    connect(&monitor, &AgentMonitor::claudeListChanged, this, update);
    connect(&monitor, &AgentMonitor::chatGPTListChanged, this, update);
    update();
    // A card already on screen got its Show event before there was a monitor, when setListShown
    // returns early, so it is reported here.
    if (isVisible())
        setListShown(true);
}

bool SessionCard::event(QEvent *event)
{
    if (event->type() == QEvent::Show)
        setListShown(true);
    else if (event->type() == QEvent::Hide)
        setListShown(false);
    return QWidget::event(event);
}

void SessionCard::setListShown(bool shown)
{
    // Reports changes only, so a Hide followed by the destructor calls the monitor once.
    if (!m_monitor || shown == m_listShown)
        return;
    m_listShown = shown;
    m_monitor->setListVisible(shown);
    if (shown)
        m_monitor->refresh();
}

void SessionCard::setSessions(const QList<AgentSession> &sessions)
{
    if (sessions == m_sessions)
        return;
    m_sessions = sessions;
    rebuild();
}

QList<SessionRow *> SessionCard::sessionRows() const
{
    QList<SessionRow *> rows;
    // Walks the column rather than m_rows, because a hash has no display order. Headings fail the
    // cast, and spacers have a null widget, which casts to null.
    for (int i = 0; i < m_list->count(); ++i) {
        if (auto *row = qobject_cast<SessionRow *>(m_list->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

QList<TeamChatRow *> SessionCard::teamChatRows() const
{
    QList<TeamChatRow *> rows;
    for (int i = 0; i < m_list->count(); ++i) {
        if (auto *row = qobject_cast<TeamChatRow *>(m_list->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

void SessionCard::rebuild()
{
    const QList<ChatConversation> teams = m_chat ? listedTeamChats(m_chat->state().teamChats()) : QList<ChatConversation>{};
    while (QLayoutItem *item = m_list->takeAt(0))
        delete item; // a row stays, parented to the content

    QHash<QString, TeamChatRow *> teamRows;
    if (!teams.isEmpty()) {
        m_list->addWidget(m_teamHeading);
        for (int i = 0; i < teams.size(); ++i) {
            const QString key = teamKey(teams.at(i), i);
            // take removes from the old map what is reused, so what is left afterwards is gone
            // from the list: with rows A and B and chats B and C, B is reused, C is made and A
            // remains to be deleted.
            TeamChatRow *row = m_teamRows.take(key);
            if (row)
                row->setConversation(teams.at(i));
            else
                row = new TeamChatRow(*m_chat, teams.at(i), m_content);
            teamRows.insert(key, row);
            m_list->addWidget(row);
        }
        m_list->addSpacing(4);
        m_list->addWidget(m_sessionsHeading);
        if (m_sessions.isEmpty())
            m_list->addWidget(m_emptySmall);
    }
    QHash<QString, SessionRow *> rows;
    for (const AgentSession &session : std::as_const(m_sessions)) {
        SessionRow *row = m_rows.take(session.id);
        if (row)
            row->setSession(session);
        else
            row = new SessionRow(session, m_carryOn, m_carryOnAsTeam, m_opener, m_content);
        // A repeated id finds its row already taken, so a fresh one was just made; it is dropped
        // and the first entry stays.
        if (rows.contains(session.id)) {
            delete row; // one row per id
            continue;
        }
        rows.insert(session.id, row);
        m_list->addWidget(row);
    }
    m_list->addStretch();
    // Deleted later because a rebuild may be started from a row's own click, whose handler must
    // finish before the row goes.
    for (TeamChatRow *gone : std::as_const(m_teamRows))
        gone->deleteLater();
    for (SessionRow *gone : std::as_const(m_rows))
        gone->deleteLater();
    m_teamRows = teamRows;
    m_rows = rows;
    for (TeamChatRow *row : std::as_const(m_teamRows)) {
        row->refresh();
        row->show();
    }
    for (SessionRow *row : std::as_const(m_rows))
        row->show();

    const bool listed = !teams.isEmpty() || !m_sessions.isEmpty();
    // Widgets left out of the column are still children of m_content and would show at their old
    // place, so each is hidden explicitly. With team chats but no sessions, the small empty text
    // stands under the second heading; with neither, m_empty replaces the scroll area.
    m_teamHeading->setVisible(!teams.isEmpty());
    m_sessionsHeading->setVisible(!teams.isEmpty());
    m_emptySmall->setVisible(!teams.isEmpty() && m_sessions.isEmpty());
    m_scroll->setVisible(listed);
    m_empty->setVisible(!listed);
}
