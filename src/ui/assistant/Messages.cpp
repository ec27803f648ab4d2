/*
 * Turns the chat's state into rows for a ChatList. refresh rebuilds the whole set on the chat's
 * change signals, while replyGrew tries to replace one row and falls back to refresh when the
 * trailing row changes or the list refuses the update. Both build message rows through messageRow
 * and judge the trailing row through trailingRow, and m_trailing remembers what refresh last
 * showed so that replyGrew can compare. The rows carry closures that create or update widgets
 * later, so these hold shared or copied data and a plain pointer to the chat, which has to outlive
 * them.
 */
#include "ui/assistant/Messages.h"

#include "assistant/AgentChat.h"
#include "assistant/AgentReadiness.h"
#include "assistant/AgentTurn.h"
#include "ui/controls/ApprovalCard.h"
#include "ui/assistant/ChatList.h"
#include "ui/controls/ChatRules.h"
#include "ui/assistant/MessageView.h"


#include <memory>
#include <QVBoxLayout>

namespace {

constexpr int kFadeBelowInset = 14;

// Before a row was ever measured: about a line per 60 characters.
int estimate(const ChatMessage &message)
{
    if (message.role == ChatRole::handoff)
        return 0;
    // 130 characters with one line break count as 1 + 2 + 1 = 4 lines, so the estimate is 12 + 17
    // * 4 = 80.
    const int lines = 1 + int(message.text.size() / 60) + int(message.text.count(QLatin1Char('\n')));
    return 12 + 17 * lines;
}

// A reply growing inside its old buffer keeps the address, so the size is mixed in as well. The
// shift by one leaves the lowest bit for signIn, so that gaining or losing the offer alone changes
// the value.
quintptr revisionOf(const ChatMessage &message, bool signIn)
{
    // Texts that did not change share their data, so this is cheap and exact enough: a new
    // value only makes the row look again.
    return quintptr(message.text.constData()) ^ (quintptr(message.text.size()) << 1) ^ (signIn ? 1u : 0u)
        ^ (quintptr(message.files ? message.files->size() : 0) << 20);
}

} // namespace

Messages::Messages(AgentChat &chat, Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_kind(kind)
    , m_list(new ChatList(true, this))
{
    setObjectName(kind == Kind::agents ? QStringLiteral("messages") : QStringLiteral("assistantMessages"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setSpacing(8);
    m_list->setHorizontalPadding(2);
    // One loop can hold these signals because they share a signature; replyGrew carries arguments
    // and is connected apart, so that growth need not rebuild every row.
    for (auto signal : {&AgentChat::conversationsChanged, &AgentChat::statusChanged, &AgentChat::approvalChanged,
                        &AgentChat::replyingChanged, &AgentChat::needsSignInChanged, &AgentChat::providerChanged,
                        &AgentChat::teamChatsChanged})
        connect(&chat, signal, this, &Messages::refresh);
    connect(&chat, &AgentChat::replyGrew, this, &Messages::replyGrew);
    refresh();
}

void Messages::setBottomInset(int inset)
{
    m_list->setBottomInset(inset);
}

void Messages::setTopInset(int inset)
{
    m_list->setTopInset(inset);
    // Rows scrolled up under the orb fade out and vanish in the upper half of the band.
    if (m_kind == Kind::assistant)
        m_list->setFadedTop(inset + kFadeBelowInset);
}

ChatProvider Messages::shownProvider() const
{
    return m_kind == Kind::assistant ? ChatProvider(ChatProvider::ombrel) : m_chat.provider();
}

bool Messages::offersSignIn(ChatProvider provider, const ChatMessage &message, const ChatMessage *last) const
{
    // Addresses are compared, so message and last have to point into the same list; an equal copy
    // would not match. The agents list passes the offer on for any role, the assistant's only for
    // an error.
    return m_chat.state().needsSignIn().contains(provider) && &message == last
        && (m_kind == Kind::agents || message.role == ChatRole::error);
}

ChatRules::TrailingRow Messages::trailingRow(ChatProvider provider, const ChatMessage *last) const
{
    const bool replying = m_chat.isReplying(provider);
    const bool approval = m_chat.state().approval().has_value();
    return m_kind == Kind::assistant ? ChatRules::assistantTrailingRow(replying, approval, m_chat.state().status(), last)
                                     : ChatRules::trailingRow(replying, provider.runsClaude(), approval, m_chat.state().status(), last);
}

ChatListRow Messages::messageRow(const std::shared_ptr<const QList<ChatMessage>> &messages, qsizetype i, bool signIn)
{
    const ChatMessage &message = messages->at(i);
    ChatListRow row;
    // Each id is turned into text once and kept, since refresh asks for every row's key again on
    // each signal.
    auto key = m_keys.constFind(message.id);
    if (key == m_keys.cend())
        key = m_keys.insert(message.id, message.id.toString(QUuid::WithoutBraces));
    row.key = *key;
    row.revision = revisionOf(message, signIn);
    row.estimate = estimate(message);
    AgentChat *chat = &m_chat;
    // The list may run this after refresh has returned, so the closure keeps the messages alive
    // through the shared pointer and finds its own by index.
    row.make = [messages, i, signIn, chat] {
        std::function<void()> action;
        if (signIn)
            action = [chat] { chat->agents().openSignIn(chat->provider()); };
        return new MessageView(messages->at(i), action);
    };
    row.refresh = [messages, i, signIn](QWidget *w) {
        auto *view = static_cast<MessageView *>(w);
        // The sign-in action is fixed when a view is constructed, so a view with the wrong one is
        // not updated and false is returned.
        if (view->offersSignIn() != signIn)
            return false;
        view->setMessage(messages->at(i));
        return true;
    };
    return row;
}

void Messages::replyGrew(ChatProvider provider, const QUuid &messageID)
{
    if (provider != shownProvider())
        return;
    const ChatConversation conversation = m_chat.state().conversation(provider);
    const QList<ChatMessage> &messages = conversation.messages;
    // Searched from the end, where the newest messages are; the index ends at -1 when the id is
    // unknown.
    qsizetype at = messages.size() - 1;
    while (at >= 0 && messages.at(at).id != messageID)
        --at;
    if (at < 0)
        return;
    const ChatMessage &message = messages.at(at);
    const ChatMessage *last = &messages.last();
    // A reply's first words give it a row and may end the activity line: then every row is
    // looked at again. Otherwise only this row changes; it keeps no copy of the whole
    // conversation, so the chat goes on growing its reply in place.
    if (trailingRow(provider, last) != m_trailing
        || !m_list->updateRow(messageRow(std::make_shared<const QList<ChatMessage>>(QList<ChatMessage>{message}), 0,
                                         offersSignIn(provider, message, last)))) {
        refresh();
        return;
    }
    m_list->setFollowKey(ChatRules::followKey(conversation, m_chat.state().status(), m_chat.state().approval().has_value()));
}

void Messages::refresh()
{
    const ChatProvider provider = shownProvider();
    const ChatConversation conversation = m_chat.state().conversation(provider);
    const QList<ChatMessage> &messages = conversation.messages;
    // This is the last message even when its text is empty and it gets no row; then no row offers
    // to sign in.
    const ChatMessage *last = messages.isEmpty() ? nullptr : &messages.last();

    QList<ChatListRow> rows;
    rows.reserve(messages.size() + 1);
    // The rows' actions read the messages from one shared copy (the list's data is shared, so
    // this copies nothing).
    const auto shared = std::make_shared<const QList<ChatMessage>>(messages);
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const ChatMessage &message = messages[i];
        if (!message.text.isEmpty())
            rows.append(messageRow(shared, i, offersSignIn(provider, message, last)));
    }

    const std::optional<QString> status = m_chat.state().status();
    const std::optional<ChatApproval> &approval = m_chat.state().approval();
    const ChatRules::TrailingRow trailing = trailingRow(provider, last);
    m_trailing = trailing;
    AgentChat *chat = &m_chat;
    if (trailing == ChatRules::TrailingRow::approval) {
        // Copied because the card may be made after the chat's approval has changed. Reading it
        // here relies on ChatRules answering approval only when trailingRow reported one.
        const ChatApproval shown = *approval;
        const QString who = m_kind == Kind::assistant ? QStringLiteral("The Assistant") : QStringLiteral("Claude");
        ChatListRow row;
        // Another request has another id and so its own row, while changed wording under the same
        // id changes the revision.
        row.key = QStringLiteral("approval:") + shown.id;
        row.revision = quintptr(qHash(shown.title) ^ qHash(shown.detail.value_or(QString())));
        row.estimate = 120;
        row.make = [shown, who, chat] {
            return new ApprovalCard(shown, who, {}, [chat](bool allow) { chat->turn().answerApproval(allow); });
        };
        row.fit = [](QWidget *w, int room) { static_cast<ApprovalCard *>(w)->setRoom(room); };
        rows.append(std::move(row));
    } else if (trailing == ChatRules::TrailingRow::activity) {
        const QString text = status.value_or(QStringLiteral("Writing"));
        ChatListRow row;
        // A fixed key lets one row live on while the status changes; the hash of the text tells
        // the list that there is something to update.
        row.key = QStringLiteral("activity");
        row.revision = quintptr(qHash(text));
        row.estimate = 20;
        if (m_kind == Kind::assistant) {
            row.make = [text] { return new Said(text, true, true); };
            row.refresh = [text](QWidget *w) {
                static_cast<Said *>(w)->setText(text);
                return true;
            };
        } else {
            row.make = [text, provider] { return new ActivityRow(provider, text); };
            row.refresh = [text](QWidget *w) {
                static_cast<ActivityRow *>(w)->setText(text);
                return true;
            };
        }
        rows.append(std::move(row));
    }
    m_list->setRows(std::move(rows));
    m_list->setFollowKey(ChatRules::followKey(conversation, status, approval.has_value()));
    m_list->setPersonWrote(ChatRules::personWrote(conversation));
}
