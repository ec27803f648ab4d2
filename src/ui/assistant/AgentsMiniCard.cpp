/*
 * Fills the widget edge to edge with one session card that follows the model's agents. The two
 * session handlers are left empty and the chat is null, unlike the card in AgentsView.
 */
#include "ui/assistant/AgentsMiniCard.h"

#include "app/AppModel.h"
#include "ui/assistant/SessionCard.h"

#include <QVBoxLayout>

AgentsMiniCard::AgentsMiniCard(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_card(new SessionCard(QStringLiteral("Agents"), QString::fromLatin1(SessionCard::emptyText), {}, {}, nullptr,
                             model.services().urlOpener.get(), this))
{
    setObjectName(QStringLiteral("agentsMiniCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);
    m_card->follow(model.agents());
}
