#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One Claude Code or Codex session that the person ran outside the app.
struct AgentSession final
{
    enum class App { claude, chatGPT };
    enum class State { needsApproval = 0, needsAnswer = 1, working = 2, newReply = 3, idle = 4 };

    QString id;
    App app = App::claude;
    QString title;
    QString project;
    State state = State::idle;
    QDateTime lastActivity;
    std::optional<QUrl> link;
    std::optional<QString> resumeID;
    std::optional<QString> cwd;

    friend bool operator==(const AgentSession &, const AgentSession &) = default;
};

// Both session lists' order: by state (approval, answer, working, new reply, idle), then newest
// activity first; stable.
void sortByListOrder(QList<AgentSession> &sessions);
