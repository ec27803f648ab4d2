/*
 * Maps each provider to its stored word, its names on screen and the agent that runs it.
 */
#include "agents/ChatProvider.h"

// ChatRecords saves these words and looks them up again on reading, so changing one makes records
// that hold it unreadable.
QString ChatProvider::rawValue() const
{
    switch (m_value) {
    case assistant: return QStringLiteral("assistant");
    case claude: return QStringLiteral("claude");
    case chatGPT: return QStringLiteral("chatGPT");
    case team: return QStringLiteral("team");
    case ombrel: return QStringLiteral("ombrel");
    }
    return {};
}

ChatProvider ChatProvider::cliProvider() const
{
    // The other providers, `assistant` included, come back unchanged.
    return (m_value == team || m_value == ombrel) ? ChatProvider(claude) : *this;
}

bool ChatProvider::runsClaude() const
{
    return m_value == claude || m_value == team || m_value == ombrel;
}

// Not to be mixed up with the stored words: "Assistant" is the title of `ombrel`, while
// `assistant` shows as "Other AI".
QString ChatProvider::title() const
{
    switch (m_value) {
    case assistant: return QStringLiteral("Other AI");
    case claude: return QStringLiteral("Claude");
    case chatGPT: return QStringLiteral("ChatGPT");
    case team: return QStringLiteral("Team");
    case ombrel: return QStringLiteral("Assistant");
    }
    return {};
}

QString ChatProvider::agentName() const
{
    switch (m_value) {
    case assistant: return QStringLiteral("another AI");
    case claude: return QStringLiteral("Claude Code");
    case chatGPT: return QStringLiteral("Codex");
    case team: return QStringLiteral("Claude Code and Codex");
    case ombrel: return QStringLiteral("Claude Code");
    }
    return {};
}
