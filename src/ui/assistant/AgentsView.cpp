/*
 * Builds the two chat tabs around ChatCard. The agents tab puts the card on the model's chat and
 * adds a session list whose clicks start a carry-on in that same chat; the assistant tab puts the
 * card on the model's helper alone. The callbacks hold references into the model, so it must
 * outlive both views.
 */
#include "ui/assistant/AgentsView.h"

#include "app/AppModel.h"
#include "assistant/AgentChat.h"
#include "assistant/AgentMonitor.h"
#include "assistant/ChatCarryOn.h"
#include "ui/assistant/SessionCard.h"
#include "ui/assistant/ChatCard.h"

#include <QHBoxLayout>

namespace {
constexpr int kSpacing = 10;
constexpr int kRecentWidth = 220;
} // namespace

AgentsView::AgentsView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_card(new ChatCard(model.chat(), [&model] {
        // Tested at each call, so the window opener can be set after this view is built.
        if (model.openTeamWindow)
            model.openTeamWindow();
    }, this))
{
    setObjectName(QStringLiteral("agentsView"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    // The stretch gives the chat what the fixed list leaves: in a 600 wide view, 600 - 220 - 10 =
    // 370.
    row->addWidget(m_card, 1);
    // The recent outside sessions (and the team chats); carrying one on continues it here.
    AgentChat &chat = model.chat();
    auto *recent = new SessionCard(
        QStringLiteral("Recent"), QString::fromLatin1(SessionCard::emptyText),
        [&chat](const AgentSession &session) { chat.carryOn().start(session, chat.provider() == ChatProvider::team); },
        [&chat](const AgentSession &session) { chat.carryOn().start(session, true); }, &chat, model.services().urlOpener.get(),
        this);
    recent->setFixedWidth(kRecentWidth);
    // The card tells the monitor while its list is on screen.
    recent->follow(model.agents());
    m_recent = recent;
    row->addWidget(m_recent);
    m_card->setMotionGate([&model] { return model.interfaceState().isExpanded(); });
}

AssistantView::AssistantView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_card(new ChatCard(model.helper(), [] {}, this))
{
    setObjectName(QStringLiteral("assistantView"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_card);
    // Read through a function, so the card sees the current expanded state and not the one at
    // construction.
    m_card->setMotionGate([&model] { return model.interfaceState().isExpanded(); });
}
