#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class AgentProcess;
class QObject;

// One run of a command-line agent, started the same way for the chat and for a team's members.
namespace AgentRun {

// A run's end reaches its owner this long after the process ended, so lines still in the pipe
// come first.
constexpr int endDelayMs = 200;

struct Handlers final
{
    // The owner's run now: lines of an older run are dropped. Unset: every line is handed on.
    std::function<AgentProcess *()> current;
    std::function<void(const QByteArray &line)> line;
    std::function<void(const QString &text)> errorText;
    // Reached only while the owner lives.
    std::function<void(AgentProcess *process)> ended;
};

// Starts `program` as a child of `owner` and wires it to `handlers`. Null, with the reason in
// `error` when given, when it could not start.
AgentProcess *start(QObject *owner, const QString &program, const QStringList &arguments, const QString &folder,
                    const QStringList &environment, Handlers handlers, QString *error = nullptr);

// "KEY=value" lines of an environment.
QStringList environmentList(const QMap<QString, QString> &environment);

} // namespace AgentRun
