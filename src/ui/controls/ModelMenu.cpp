/*
 * Offers the models of one provider in a pill's menu and hands the pick to the shared AgentChat.
 * Picking an entry does not touch the label here: the label is rebuilt by refresh() when the chat
 * signals a change. Label and tick are both read from the chat's state each time, so the widget
 * itself keeps only the provider and the model last used.
 */
#include "ui/controls/ModelMenu.h"

#include "agents/AgentModels.h"
#include "assistant/AgentChat.h"
#include "assistant/AgentReadiness.h"
#include "assistant/UsageTexts.h"

#include <QActionGroup>
#include <QMenu>

ModelMenu::ModelMenu(AgentChat &chat, ChatProvider provider, std::optional<QString> used, QWidget *parent)
    : AgentMenuPill(QStringLiteral("cpu"), parent)
    , m_chat(chat)
    , m_provider(provider)
    , m_used(std::move(used))
{
    setObjectName(QStringLiteral("modelMenu"));
    const QString name = providerName(provider);
    setToolTip(QStringLiteral("The model ") + name + QStringLiteral(" answers with. Applies to the next message."));
    setAccessibleName(name + QStringLiteral(" model"));
    connect(&chat, &AgentChat::chosenModelChanged, this, &ModelMenu::refresh);
    connect(&chat, &AgentChat::claudeLatestChanged, this, &ModelMenu::refresh);
    refresh();
}

QString ModelMenu::providerName(ChatProvider provider)
{
    return provider.title();
}

void ModelMenu::setUsed(const std::optional<QString> &used)
{
    m_used = used;
    refresh();
}

void ModelMenu::showEvent(QShowEvent *event)
{
    AgentMenuPill::showEvent(event);
    // Asked again at each show, for providers other than ChatGPT; the label follows once
    // claudeLatestChanged is signalled.
    if (m_provider != ChatProvider::chatGPT)
        m_chat.agents().refreshClaudeLatest();
}

void ModelMenu::refresh()
{
    // Choices are looked up under two keys only: a provider other than ChatGPT reads the Claude
    // entry. fillMenu() must use the same lookup, or the tick and the label would disagree.
    const QString chosen = m_chat.state().chosenModel().value(m_provider == ChatProvider::chatGPT ? ChatProvider::chatGPT : ChatProvider::claude);
    // A choice outranks the last used model, which is passed on only while nothing is chosen.
    setLabel(AgentModels::modelLabel(m_provider, m_chat.state().claudeLatest(), chosen.isEmpty() ? m_used : std::nullopt));
}

void ModelMenu::fillMenu(QMenu &menu)
{
    const QString chosen = m_chat.state().chosenModel().value(m_provider == ChatProvider::chatGPT ? ChatProvider::chatGPT : ChatProvider::claude);
    // The menu owns the group, so both go together. A QActionGroup is exclusive by default, which
    // keeps one entry ticked at a time.
    auto *group = new QActionGroup(&menu);
    auto add = [&](const QString &title, const QString &value) {
        QAction *action = menu.addAction(title);
        action->setCheckable(true);
        action->setChecked(value == chosen);
        action->setData(value);
        group->addAction(action);
        // The value is captured by copy: the parameter is a reference and may name a temporary, as
        // it does for the first entry.
        connect(action, &QAction::triggered, this, [this, value] { m_chat.agents().chooseModel(value, m_provider); });
    };
    QString first = QStringLiteral("Claude Code's default");
    if (m_provider == ChatProvider::chatGPT) {
        first = QStringLiteral("Same as the ChatGPT app");
        // The configured model is named in brackets only when the configuration gives one;
        // otherwise the plain title stays.
        if (const auto configured = AgentModels::codexConfigValue(QStringLiteral("model")))
            first += QStringLiteral(" (") + AgentModels::claudeModelName(*configured) + QLatin1Char(')');
    }
    // Its value is empty, which equals the state of nothing chosen, so this entry is ticked until
    // a model is picked.
    add(first, QString());
    for (const AgentModels::Choice &choice : AgentModels::modelChoices(m_provider, m_chat.state().claudeLatest())) {
        QString title = choice.title;
        if (choice.detail) {
            if (const auto clause = UsageTexts::modelDetailClause(*choice.detail, choice.title))
                title += QStringLiteral(" \u00b7 ") + *clause;
        }
        add(title, choice.id);
    }
}
