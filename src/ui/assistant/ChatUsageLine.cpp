/*
 * Keeps one UsageLine child in step with the chat. footerUsage works out which agents and tokens
 * to show, and refresh replaces the child when that answer differs from the one last built. The
 * chat's signals lead to refresh, and so does the closing of the line's own panel.
 */
#include "ui/assistant/ChatUsageLine.h"

#include "assistant/AgentChat.h"
#include "assistant/UsageTexts.h"
#include "team/TeamRoom.h"
#include "ui/controls/UsageLine.h"

#include <QHBoxLayout>

namespace {

constexpr qreal kScale = 0.85;

} // namespace

FooterUsage footerUsage(AgentChat &chat)
{
    FooterUsage usage;
    if (chat.provider() == ChatProvider::team) {
        usage.providers = UsageTexts::usageProviders(chat.currentRoom().state().members());
    } else {
        usage.providers = {chat.provider().cliProvider()};
        usage.tokens = chat.state().conversation(chat.provider()).tokens;
    }
    // Only the team branch can leave the list empty, since the other one puts in exactly one
    // provider.
    if (usage.providers.isEmpty())
        usage.providers = {ChatProvider::claude, ChatProvider::chatGPT};
    return usage;
}

ChatUsageLine::ChatUsageLine(AgentChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
{
    setObjectName(QStringLiteral("chatUsageLine"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (auto signal : {&AgentChat::providerChanged, &AgentChat::conversationsChanged, &AgentChat::teamChatsChanged})
        connect(&chat, signal, this, &ChatUsageLine::refresh);
    refresh();
}

void ChatUsageLine::refresh()
{
    const FooterUsage usage = footerUsage(m_chat);
    // A change met while the panel shows is not stored in m_usage, so the call after closing still
    // sees the difference.
    if (m_line && (usage == m_usage || m_line->isShowing()))
        return;
    m_usage = usage;
    delete m_line;
    m_line = new UsageLine(m_chat, usage.providers, false, usage.tokens, this);
    m_line->setScale(kScale);
    // A change that came while the panel showed is taken up once it closes.
    connect(m_line, &UsageLine::showingChanged, this, [this](bool showing) {
        // Queued because refresh deletes m_line, which is still emitting this signal.
        if (!showing)
            QMetaObject::invokeMethod(this, &ChatUsageLine::refresh, Qt::QueuedConnection);
    });
    layout()->addWidget(m_line);
    m_line->show();
}
