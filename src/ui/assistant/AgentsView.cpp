#include "ui/assistant/AgentsView.h"

#include "app/AppModel.h"
#include "assistant/AgentChat.h"
#include "assistant/AgentMonitor.h"
#include "ui/assistant/ChatCard.h"

#include <QHBoxLayout>

namespace {
constexpr int kSpacing = 10;
constexpr int kRecentWidth = 220;
} // namespace

AgentsView::AgentsView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_card(new ChatCard(model.chat(), [] {}, this))
    , m_recent(new QWidget(this))
{
    setObjectName(QStringLiteral("agentsView"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    row->addWidget(m_card, 1);
    // The recent outside sessions' card.
    m_recent->setObjectName(QStringLiteral("recentSlot"));
    m_recent->setFixedWidth(kRecentWidth);
    auto *slot = new QHBoxLayout(m_recent);
    slot->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_recent);
    m_card->setMotionGate([&model] { return model.isExpanded(); });
}

AgentsView::~AgentsView()
{
    m_model.agents().setListVisible(false);
}

void AgentsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The monitor keeps its lists fresh while one is on screen.
    m_model.agents().setListVisible(true);
    m_model.agents().refresh();
}

void AgentsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model.agents().setListVisible(false);
}

AssistantView::AssistantView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_card(new ChatCard(model.helper(), [] {}, this))
{
    setObjectName(QStringLiteral("assistantView"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_card);
    m_card->setMotionGate([&model] { return model.isExpanded(); });
}
