/*
 * Shows the chosen effort on a pill and offers the side's efforts in its menu. The choice is kept
 * in AgentModels per side, and m_chosen is a copy that reload refreshes when the chat's model
 * changes or the pill is shown. Both reload and choose end in refreshLabel, which also decides
 * whether the pill is visible.
 */
#include "ui/controls/EffortMenu.h"

#include "agents/AgentModels.h"
#include "assistant/AgentChat.h"

#include <QActionGroup>
#include <QMenu>

namespace {

// Any provider other than ChatGPT shares Claude's efforts and setting.
ChatProvider sideOf(ChatProvider provider)
{
    return provider == ChatProvider::chatGPT ? ChatProvider::chatGPT : ChatProvider::claude;
}

} // namespace

EffortMenu::EffortMenu(AgentChat &chat, ChatProvider provider, QWidget *parent)
    : AgentMenuPill(QStringLiteral("gauge.with.dots.needle.50percent"), parent)
    , m_chat(chat)
    , m_provider(provider)
{
    setObjectName(QStringLiteral("effortMenu"));
    setToolTip(QStringLiteral("How hard ") + (provider == ChatProvider::chatGPT ? QStringLiteral("ChatGPT") : QStringLiteral("Claude"))
               + QStringLiteral(" thinks. Applies to the next message."));
    connect(&chat, &AgentChat::chosenModelChanged, this, &EffortMenu::reload);
    reload();
}

void EffortMenu::reload()
{
    m_chosen = AgentModels::chosenEffort(sideOf(m_provider));
    refreshLabel();
}

void EffortMenu::showEvent(QShowEvent *event)
{
    // Picks up a choice stored while the pill was hidden.
    AgentMenuPill::showEvent(event);
    reload();
}

void EffortMenu::choose(const QString &effort)
{
    m_chosen = effort;
    AgentModels::setEffort(effort, sideOf(m_provider));
    refreshLabel();
}

void EffortMenu::refreshLabel()
{
    const ChatProvider side = sideOf(m_provider);
    const QStringList efforts = AgentModels::efforts(side);
    // A model without efforts shows no menu at all.
    if (efforts.isEmpty()) {
        m_noEfforts = true;
        hide();
        return;
    }
    // Shows the pill again only if this method hid it, so one hidden by its owner stays hidden.
    if (m_noEfforts) {
        m_noEfforts = false;
        show();
    }
    // Empty means the side's default. A stored effort the model doesn't list is shown by its raw
    // value.
    if (m_chosen.isEmpty())
        setLabel(AgentModels::effortLabel(side));
    else
        setLabel(efforts.contains(m_chosen) ? AgentModels::effortTitle(m_chosen) : m_chosen);
}

void EffortMenu::fillMenu(QMenu &menu)
{
    const ChatProvider side = sideOf(m_provider);
    // The group is exclusive by default and goes with the menu.
    auto *group = new QActionGroup(&menu);
    auto add = [&](const QString &title, const QString &value) {
        QAction *action = menu.addAction(title);
        action->setCheckable(true);
        // A stored effort that isn't listed leaves no row checked.
        action->setChecked(value == m_chosen);
        action->setData(value);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, value] { choose(value); });
    };
    // Carries the empty value, so choosing it returns to the default.
    add(side == ChatProvider::chatGPT ? QStringLiteral("Same as the ChatGPT app") : QStringLiteral("Claude Code's default"),
        QString());
    for (const QString &effort : AgentModels::efforts(side))
        add(AgentModels::effortTitle(effort), effort);
}
