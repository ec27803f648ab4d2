#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// What the closed notch shows of the coding agents that run outside the app, as the agent
// activity monitor reports it. A plain value; the model holds the current one.
struct AgentActivity final
{
    enum class Waiting { approval, question };
    enum class Kind { claude, chatGPT };

    bool claudeWorking = false;
    // The first live Claude session that needs approval, else the first that needs an answer.
    std::optional<Waiting> claudeWaiting;
    bool codexWorking = false;
    // The agent app that has just finished.
    std::optional<Kind> finished;
    QStringList workingClaudeProjects;

    bool claudeNeedsYou() const { return claudeWaiting.has_value(); }
    // Working or waiting agents; a finished mark alone does not count.
    bool agentsActive() const { return claudeWorking || codexWorking || claudeNeedsYou(); }
    bool isActive() const { return claudeWorking || claudeNeedsYou() || codexWorking || finished.has_value(); }
    bool showsClaude() const;
    bool showsChatGPT() const;
    // The glyphs shown while agents are active (Claude and ChatGPT).
    int shownGlyphs() const { return agentsActive() ? int(showsClaude()) + int(showsChatGPT()) : 0; }

    friend bool operator==(const AgentActivity &, const AgentActivity &) = default;
};

// The status chip's texts.
namespace AgentChip {

// The 184 working verbs, in their fixed order.
const QStringList &verbs();
// The verb of the 4-second period `date` falls in, staggered by `seed`, followed by "…".
QString verb(const QDateTime &date, int seed);
// A waiting Claude session's question, else who has just finished.
QString statusText(const AgentActivity &activity);
// One line per working Claude project, then Codex when it works.
QString tooltip(const AgentActivity &activity);
// The chip shows at all.
bool shows(const AgentActivity &activity);
// The chip shows a verb (an agent works and no session waits), else the status text.
bool showsVerb(const AgentActivity &activity);

inline constexpr int verbSeconds = 4;

} // namespace AgentChip
