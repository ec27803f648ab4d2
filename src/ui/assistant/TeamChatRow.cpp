/*
 * Shows one team chat as a row with a symbol, a title over a preview, a pin and a time. The row
 * keeps its own copy of the conversation, while busy and current are asked of the chat at each
 * refresh(). It does not listen to the chat's signals: besides a change of hover, its owner has to
 * call refresh() or setConversation() to bring it up to date.
 */
#include "ui/assistant/TeamChatRow.h"

#include "agents/MessageText.h"
#include "assistant/AgentChat.h"
#include "look/Theme.h"
#include "team/TeamChatList.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/PlainToolTip.h"
#include "ui/controls/SymbolButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kHeight = 34;
constexpr int kPadding = 6;
constexpr int kSpacing = 8;
constexpr qreal kRadius = 8;

QString rowTitle(const ChatConversation &conversation)
{
    // A subject that is set wins, even an empty one; otherwise the title is made from the members,
    // with a missing list taken as an empty one.
    return conversation.subject ? *conversation.subject : teamChatTitle(conversation.members.value_or(QList<TeamMember>{}));
}

} // namespace

QString teamChatRowHelp(const ChatConversation &conversation)
{
    QString help = rowTitle(conversation);
    if (conversation.folder)
        help += QLatin1Char('\n') + *conversation.folder;
    return help;
}

TeamChatRow::TeamChatRow(AgentChat &chat, const ChatConversation &conversation, QWidget *parent)
    : HoverRow(kRadius, parent)
    , m_chat(chat)
    , m_conversation(conversation)
    , m_symbol(new SymbolButton(QStringLiteral("person.2.fill"), 9.5, QSize(14, 14), this))
    , m_title(new ElidedLabel(this))
    , m_preview(new ElidedLabel(this))
    , m_pin(new SymbolButton(QStringLiteral("pin.fill"), 8, QSize(10, 10), this))
    , m_time(new QLabel(this))
{
    setObjectName(QStringLiteral("teamChatRow"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    QHBoxLayout *row = contentLayout();
    row->setContentsMargins(kPadding, 0, kPadding, 0);
    row->setSpacing(kSpacing);
    // Both icons are buttons and would otherwise keep the press from the row.
    for (SymbolButton *symbol : {m_symbol, m_pin})
        symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pin->setColor(Theme::textFaint());
    row->addWidget(m_symbol);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This stretch and the one below the preview centre the two lines in the row's height.
    column->addStretch();
    column->addWidget(m_title);
    column->addWidget(m_preview);
    column->addStretch();
    m_title->setColor(Theme::textPrimary());
    m_preview->setColor(Theme::textFaint());
    m_preview->setTextFont(Theme::font(10.5));
    // The only part that stretches, so the pin and the time stay at the right end.
    row->addLayout(column, 1);
    row->addWidget(m_pin);
    m_time->setTextFormat(Qt::PlainText);
    m_time->setFont(Theme::font(10.5)); // the system font's digits are of one width
    m_time->setObjectName(QStringLiteral("teamChatTime"));
    row->addWidget(m_time);

    connect(this, &HoverRow::clicked, this, &TeamChatRow::pressed);
    connect(this, &HoverRow::hoveringChanged, this, &TeamChatRow::refresh);
    refresh();
}

bool TeamChatRow::isBusy() const
{
    // A conversation without an id cannot be found among the busy rooms and counts as idle.
    return m_conversation.id && m_chat.roomsBusy().contains(*m_conversation.id);
}

bool TeamChatRow::isCurrent() const
{
    // The id alone is not enough: the team may still have a chosen chat while another provider is
    // shown.
    return m_chat.provider() == ChatProvider::team && m_conversation.id == m_chat.state().teamChatID();
}

QString TeamChatRow::timeText() const
{
    // Work in progress comes before the stored time, which may be old or absent.
    if (isBusy())
        return QStringLiteral("now");
    return m_conversation.updatedAt ? shortStamp(*m_conversation.updatedAt) : QString();
}

void TeamChatRow::setConversation(const ChatConversation &conversation)
{
    m_conversation = conversation;
    refresh();
}

void TeamChatRow::pressed()
{
    // The chat is chosen before the switch, so the team comes up with it already selected. Without
    // an id the press only switches to the team.
    if (m_conversation.id)
        m_chat.selectTeamChat(*m_conversation.id);
    m_chat.setProvider(ChatProvider::team);
}

void TeamChatRow::refresh()
{
    const bool busy = isBusy();
    // The current row wears at rest the fill that others get under the pointer.
    setFills(Theme::hoverFill(), isCurrent() ? Theme::hoverFill() : QColor(Qt::transparent));
    m_symbol->setColor(busy ? Theme::textPrimary() : Theme::textSecondary());
    m_title->setTextFont(Theme::font(12.5, busy ? QFont::Medium : QFont::Normal));
    m_title->setText(rowTitle(m_conversation));
    // Line breaks become spaces, since the preview has a single line.
    m_preview->setText(conversationPreview(m_conversation.members.value_or(QList<TeamMember>{}), m_conversation)
                           .replace(QLatin1Char('\n'), QLatin1Char(' ')));
    m_pin->setVisible(m_conversation.pinned.value_or(false));
    m_time->setText(timeText());
    QPalette palette = m_time->palette();
    // The label takes its text colour from this palette role; the changed copy has to be set again
    // to have an effect.
    palette.setColor(QPalette::WindowText, busy ? Theme::textSecondary() : Theme::textFaint());
    m_time->setPalette(palette);
    setToolTip(plainToolTip(teamChatRowHelp(m_conversation)));
}
