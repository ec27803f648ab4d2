/*
 * Shows one conversation as a row of the chat list. The constructor builds the widgets once;
 * refresh() then fills them from m_conversation, the row's own copy, and from what the chat
 * reports at that moment. Selection and busy state are not stored, so a change in either shows
 * only after refresh() or setConversation() is called. Clicks and menu actions go to AgentChat by
 * the conversation's id, and a conversation without an id ignores them.
 */
#include "ui/team/ChatRow.h"

#include "agents/MessageText.h"
#include "assistant/AgentChat.h"
#include "look/Theme.h"
#include "team/TeamChatList.h"
#include "team/TeamRoom.h"
#include "ui/controls/DarkMenu.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/team/ChatFaces.h"
#include "ui/team/PreviewLines.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

ChatRow::ChatRow(AgentChat &chat, const ChatConversation &conversation, QWidget *parent)
    : HoverRow(12, parent)
    , m_chat(chat)
    , m_conversation(conversation)
{
    setObjectName(QStringLiteral("chatRow"));
    QHBoxLayout *row = contentLayout();
    row->setContentsMargins(8, 7, 8, 7);
    row->setSpacing(10);
    // The faces pull each member's working state through this function instead of being told, so
    // refresh() only has to ask them to read it again.
    m_faces = new ChatFaces(members(), 38, [this](const TeamMember &m) { return memberWorking(m); }, this);
    row->addWidget(m_faces, 0, Qt::AlignVCenter);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->setContentsMargins(0, 0, 0, 0);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(4);
    m_title = new ElidedLabel(this);
    m_title->setTextFont(Theme::font(13, QFont::DemiBold));
    m_title->setColor(Theme::text());
    titleLine->addWidget(m_title, 1);
    titleLine->addSpacing(4);
    m_time = themedLabel(QString(), 10.5, QFont::Normal, Theme::tertiaryText(), this);
    m_time->setObjectName(QStringLiteral("chatRowTime"));
    // Never cut: the title gives way.
    m_time->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    titleLine->addWidget(m_time);
    m_pin = new SymbolButton(QStringLiteral("pin.fill"), 8.5, QSize(10, 12), this);
    m_pin->setColor(Theme::tertiaryText());
    // The pin is a button used as a picture: mouse events pass through it, so a click on it still
    // selects the chat.
    m_pin->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pin->setFocusPolicy(Qt::NoFocus);
    titleLine->addWidget(m_pin);
    text->addLayout(titleLine);
    // Two lines at most, wrapped inside a long unbroken run too, so it never widens the row.
    m_preview = new PreviewLines(2, this);
    m_preview->setObjectName(QStringLiteral("chatRowPreview"));
    m_preview->setTextFont(Theme::font(11.5));
    m_preview->setColor(Theme::secondaryText());
    text->addWidget(m_preview);
    m_folderRow = new QWidget(this);
    auto *folderLine = new QHBoxLayout(m_folderRow);
    folderLine->setContentsMargins(0, 0, 0, 0);
    folderLine->setSpacing(3);
    auto *folderIcon = new SymbolButton(QStringLiteral("folder"), 10, QSize(12, 12), m_folderRow);
    folderIcon->setColor(Theme::tertiaryText());
    folderIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    folderLine->addWidget(folderIcon);
    m_folder = new ElidedLabel(m_folderRow);
    m_folder->setTextFont(Theme::font(10));
    m_folder->setColor(Theme::tertiaryText());
    folderLine->addWidget(m_folder, 1);
    text->addWidget(m_folderRow);
    row->addLayout(text, 1);

    connect(this, &HoverRow::clicked, this, [this] {
        if (m_conversation.id)
            m_chat.selectTeamChat(*m_conversation.id);
    });
    refresh();
}

void ChatRow::setConversation(const ChatConversation &conversation)
{
    m_conversation = conversation;
    // The faces get the new members before refresh(), which only rereads who is working and would
    // leave the old faces in place.
    m_faces->setMembers(members());
    refresh();
}

QList<TeamMember> ChatRow::members() const
{
    return m_conversation.members.value_or(QList<TeamMember>());
}

bool ChatRow::isSelected() const
{
    return m_conversation.id == m_chat.state().teamChatID();
}

bool ChatRow::isWorking() const
{
    // The id is tested first because it is dereferenced next. A true result therefore also means
    // the id is set, which memberWorking() relies on.
    return m_conversation.id && m_chat.roomsBusy().contains(*m_conversation.id);
}

bool ChatRow::memberWorking(const TeamMember &member) const
{
    if (!isWorking())
        return false;
    // A busy chat's id may have no entry among the rooms; its members then count as not working.
    const auto found = m_chat.rooms().all().find(*m_conversation.id);
    return found != m_chat.rooms().all().end() && found->second->state().isWorking(member.id);
}

QString ChatRow::title() const
{
    // Any subject that is set wins, even an empty one; the title made from the members is used
    // only when there is none.
    return m_conversation.subject.value_or(teamChatTitle(members()));
}

QString ChatRow::help() const
{
    // A subject hides who takes part, so the tooltip adds the members' title after it. Without a
    // subject the title already is that text.
    if (m_conversation.subject)
        return *m_conversation.subject + QStringLiteral(" · ") + teamChatTitle(members());
    return title();
}

void ChatRow::refresh()
{
    const bool selected = isSelected();
    const QColor selectedFill = QColor::fromRgbF(1, 1, 1, 0.12f);
    // A selected row gets the same fill twice, 12% white, so both of its states look alike; any
    // other row gets 5% white and transparent.
    setFills(selected ? selectedFill : QColor::fromRgbF(1, 1, 1, 0.05f), selected ? selectedFill : QColor(Qt::transparent));
    m_title->setText(title());
    // A working chat shows no time, nor does one that has no update time.
    const bool showTime = !isWorking() && m_conversation.updatedAt.has_value();
    m_time->setText(showTime ? shortStamp(*m_conversation.updatedAt) : QString());
    m_time->setVisible(showTime);
    m_pin->setVisible(m_conversation.pinned.value_or(false));
    m_preview->setText(conversationPreview(members(), m_conversation));
    m_folderRow->setVisible(m_conversation.folder.has_value());
    // Only the last part of the path is shown: "/home/me/site" becomes "site".
    m_folder->setText(m_conversation.folder ? QFileInfo(*m_conversation.folder).fileName() : QString());
    m_faces->refreshWorking();
    setToolTip(help());
    update();
}

QMenu *ChatRow::makeMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    styleDarkMenu(menu);
    const bool pinned = m_conversation.pinned.value_or(false);
    // The id and the pinned state are copied when the menu is built, so its actions fit the labels
    // shown even if setConversation() changes the row while the menu is open.
    const std::optional<QUuid> id = m_conversation.id;
    QAction *pin = menu->addAction(pinned ? QStringLiteral("Unpin Chat") : QStringLiteral("Pin Chat"));
    connect(pin, &QAction::triggered, this, [this, id, pinned] {
        if (id)
            m_chat.setPinned(*id, !pinned);
    });
    QAction *remove = menu->addAction(QStringLiteral("Delete Chat"));
    // Decided when the menu is built; a menu already open does not follow a later change of the
    // busy state.
    remove->setEnabled(!isWorking());
    // Queued, so the deletion runs after the action's signal has returned. Deleting the chat can
    // take this row out of the list, and a menu parented to the row would go with it in the middle
    // of its own signal.
    connect(remove, &QAction::triggered, this, [this, id] {
        if (id)
            m_chat.deleteTeamChat(*id);
    }, Qt::QueuedConnection);
    return menu;
}

void ChatRow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = makeMenu(this);
    // popup() returns at once, so the menu has to delete itself on closing; otherwise each right
    // click would leave another one under the row until the row is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
