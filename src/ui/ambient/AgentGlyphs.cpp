/*
 * Keeps a row or column of spinners in step with the agents' activity. The constructor and
 * setActivity() both store the activity and go through rebuild(), which compares four flags with
 * those of the last build and remakes the spinners only when one differs.
 */
#include "ui/ambient/AgentGlyphs.h"

#include "ui/ambient/GlyphSpinner.h"

#include <QBoxLayout>

AgentGlyphs::AgentGlyphs(const AgentActivity &activity, double size, bool vertical, double spacing, QWidget *parent)
    : QWidget(parent)
    , m_activity(activity)
    , m_size(size)
    , m_stack(new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this))
{
    setObjectName(QStringLiteral("agentGlyphs"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(int(std::lround(spacing)));
    m_stack->setAlignment(Qt::AlignCenter);
    rebuild();
}

void AgentGlyphs::setActivity(const AgentActivity &activity)
{
    m_activity = activity;
    rebuild();
}

QList<GlyphSpinner *> AgentGlyphs::spinners() const
{
    return findChildren<GlyphSpinner *>(Qt::FindDirectChildrenOnly);
}

void AgentGlyphs::rebuild()
{
    const bool claude = m_activity.showsClaude();
    const bool chatGPT = m_activity.showsChatGPT();
    const bool claudeSpins = m_activity.claudeWorking;
    const bool chatGPTSpins = m_activity.codexWorking;
    // An activity that changes in other ways leaves the spinners alone, so a running animation
    // isn't thrown back to its start. m_built lets the first call through even when all four flags
    // equal their defaults.
    if (m_built && claude == m_showsClaude && chatGPT == m_showsChatGPT && claudeSpins == m_claudeSpins
        && chatGPTSpins == m_chatGPTSpins)
        return;
    m_built = true;
    m_showsClaude = claude;
    m_showsChatGPT = chatGPT;
    m_claudeSpins = claudeSpins;
    m_chatGPTSpins = chatGPTSpins;
    for (GlyphSpinner *spinner : spinners()) {
        m_stack->removeWidget(spinner);
        // Deleted at once rather than later, so that spinners() and the size hint don't count old
        // glyphs beside new ones. The loop runs over its own list, which the deletion doesn't
        // touch.
        delete spinner;
    }
    const auto add = [this](const GlyphSpinner::Style &style, bool spins) {
        auto *spinner = new GlyphSpinner(style, m_size, spins, this);
        m_stack->addWidget(spinner);
        // Counted at once by the sizes that depend on this row.
        spinner->setVisible(true);
    };
    if (claude)
        add(GlyphSpinner::Style::claude(), claudeSpins);
    if (chatGPT)
        add(GlyphSpinner::Style::chatGPT(), chatGPTSpins);
    m_stack->invalidate();
    updateGeometry();
}
