/*
 * Shows the current team chat's settings in a 330-wide scrolling panel. The constructor lays out
 * the fixed parts once; refresh then fills in the path, button title, switch and member rows, and
 * sizes the scroll area to fit. Signals from the chat and the room lead back to refresh. Edits to
 * the switch go the other way: setCrossCheck writes into the room's state, saves, then refreshes
 * to show what was really stored.
 */
#include "ui/team/TeamConversationInfo.h"

#include "assistant/AgentChat.h"
#include "look/Theme.h"
#include "team/TeamRoom.h"
#include "ui/controls/NotchSwitch.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/team/NewChat.h"
#include "ui/team/ProjectChip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,33);"));
    return line;
}

QLabel *selectable(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    setLabelColor(label, color);
    // Paths, commands and session ids must show literally; QLabel's default format guesses and
    // could render text that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TeamConversationInfo::TeamConversationInfo(AgentChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
{
    setObjectName(QStringLiteral("teamConversationInfo"));
    setFixedWidth(330);
    // Matches the cap in refresh, so the two numbers have to change together.
    setMaximumHeight(440);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(16);
    column->addWidget(themedLabel(QStringLiteral("Conversation Info"), 14, QFont::DemiBold, Theme::text(), content));

    auto *project = new QVBoxLayout;
    project->setSpacing(8);
    auto *projectTitle = new QHBoxLayout;
    projectTitle->setSpacing(5);
    auto *folderIcon = new SymbolButton(QStringLiteral("folder"), 12, QSize(14, 14), content);
    folderIcon->setColor(Theme::text());
    // A button class used as a plain picture; it lets the mouse through so it can't be pressed.
    folderIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    projectTitle->addWidget(folderIcon);
    projectTitle->addWidget(themedLabel(QStringLiteral("Project"), 12, QFont::DemiBold, Theme::text(), content));
    projectTitle->addStretch(1);
    project->addLayout(projectTitle);
    m_path = selectable(QString(), Theme::font(11), Theme::secondaryText(), content);
    m_path->setObjectName(QStringLiteral("infoFolderPath"));
    project->addWidget(m_path);
    m_folderButton = new PillButton(QStringLiteral("Choose Folder…"), QStringLiteral("folder"), false,
                                    [this] { chooseChatFolder(m_chat, this, ChatProvider::team); }, content);
    project->addWidget(m_folderButton, 0, Qt::AlignLeft);
    column->addLayout(project);
    column->addWidget(divider(content));

    auto *cross = new QHBoxLayout;
    auto *crossText = new QVBoxLayout;
    crossText->setSpacing(2);
    crossText->addWidget(themedLabel(QStringLiteral("Cross-check finished work"), 12, QFont::DemiBold, Theme::text(), content));
    auto *crossHint = themedLabel(
        QStringLiteral("When one changes files, another kind reviews and runs the tests. Issues go back to be fixed."), 11,
        QFont::Normal, Theme::secondaryText(), content);
    crossHint->setWordWrap(true);
    crossText->addWidget(crossHint);
    cross->addLayout(crossText, 1);
    m_switch = new NotchSwitch(content);
    m_switch->setObjectName(QStringLiteral("crossCheckSwitch"));
    // toggled would also follow state changes made by code, and refresh sets this switch itself.
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool on) { setCrossCheck(on); });
    cross->addWidget(m_switch, 0, Qt::AlignTop);
    column->addLayout(cross);
    column->addWidget(divider(content));

    m_members = new QWidget(content);
    m_members->setObjectName(QStringLiteral("infoMembers"));
    m_memberList = new QVBoxLayout(m_members);
    m_memberList->setContentsMargins(0, 0, 0, 0);
    m_memberList->setSpacing(12);
    column->addWidget(m_members);
    column->addStretch(1);

    auto *outer = new QVBoxLayout(this);
    // With no margins the scroll area is as wide as the panel, so refresh can measure the content
    // with width().
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = content;
    m_scroll = quietScrollArea(content, this);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    connect(&chat, &AgentChat::teamChatsChanged, this, &TeamConversationInfo::refresh);
    connect(&chat, &AgentChat::roomsBusyChanged, this, &TeamConversationInfo::refresh);
    // refresh links the current room too, but with UniqueConnection, so this first room is not
    // linked twice.
    connect(&chat.currentRoom(), &TeamRoom::changed, this, &TeamConversationInfo::refresh);
    refresh();
}

// Works on a copy of the conversation, which counts only once it is stored back. For a room with
// no chat nothing is stored, and refresh returns the switch to the room's value: turned off while
// crossCheck is unset, it shows on again.
void TeamConversationInfo::setCrossCheck(bool on)
{
    TeamRoom &room = m_chat.currentRoom();
    ChatConversation conversation = room.state().conversation();
    conversation.crossCheck = on;
    const TeamChat *owner = room.chat();
    if (owner) {
        room.state().storeConversation(conversation);
        m_chat.save();
    }
    refresh();
}

// UniqueConnection keeps repeated calls from stacking links to one room. Rooms shown earlier stay
// linked, but their signals only cause another read of the current one.
void TeamConversationInfo::refresh()
{
    TeamRoom &room = m_chat.currentRoom();
    // The room of whichever chat is current now.
    connect(&room, &TeamRoom::changed, this, &TeamConversationInfo::refresh, Qt::UniqueConnection);
    const ChatConversation current = m_chat.state().teamChat();
    m_path->setText(current.folder.value_or(QString()));
    m_path->setVisible(current.folder.has_value());
    m_folderButton->setTitle(current.folder ? QStringLiteral("Change Folder…") : QStringLiteral("Choose Folder…"));
    // Locked while the room works; roomsBusyChanged brings refresh back to unlock it.
    m_folderButton->setEnabled(!room.isBusy());
    // A conversation with no stored choice counts as on.
    m_switch->setOn(room.state().conversation().crossCheck.value_or(true));

    // takeAt only takes the item out of the layout. The old block is still a child of m_members
    // and would stay on screen unless deleted.
    while (QLayoutItem *item = m_memberList->takeAt(0)) {
        delete item->widget();
        delete item->layout();
        delete item;
    }
    m_memberList->addWidget(themedLabel(QStringLiteral("Tools & Sessions"), 12, QFont::DemiBold, Theme::text(), m_members));
    for (const TeamMember &member : room.state().members()) {
        auto *block = new QWidget(m_members);
        block->setProperty("memberID", member.id);
        auto *lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(3);
        lines->addWidget(themedLabel(member.name, 12, QFont::Medium, Theme::text(), block));
        lines->addWidget(themedLabel(memberKindLabel(member.kind), 11, QFont::Normal, Theme::secondaryText(), block));
        if (member.command && !member.command->isEmpty()) {
            QLabel *command = selectable(*member.command, monospacedFont(10.5), Theme::secondaryText(), block);
            command->setObjectName(QStringLiteral("memberCommand"));
            lines->addWidget(command);
        }
        if (member.sessionID) {
            QLabel *session = selectable(*member.sessionID, monospacedFont(10.5), Theme::tertiaryText(), block);
            session->setObjectName(QStringLiteral("memberSession"));
            lines->addWidget(session);
        }
        m_memberList->addWidget(block);
    }
    // As tall as its content, up to 440; past that it scrolls.
    QLayout *layout = m_content->layout();
    // Makes the layout count the rows just added before it is measured.
    layout->activate();
    // Wrapped labels grow taller as they get narrower, so the height is asked for at the panel's
    // fixed width. Content wanting 300 gets 300; content wanting 620 gets 440 and scrolls.
    const int wanted = layout->hasHeightForWidth() ? layout->heightForWidth(width()) : layout->sizeHint().height();
    m_scroll->setFixedHeight(std::min(440, wanted));
}
