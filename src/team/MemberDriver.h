#pragma once

#include "agents/AgentRun.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AgentProcess;
class QObject;

// What the room asks of each member's driver, whichever agent it runs.
class MemberDriver
{
public:
    virtual ~MemberDriver() = default;

    virtual std::optional<QString> status() const = 0;
    virtual std::optional<QDateTime> startedAt() const = 0;
    // When the agent last said anything; none for agents that only answer at the end.
    virtual std::optional<QDateTime> heardAt() const { return std::nullopt; }
    // A turn runs; the room is busy while any member's does.
    virtual bool isWorking() const = 0;
    // Its process is there, working or idle; the person's request ends only when none is.
    virtual bool hasProcess() const = 0;
    // Ends the run whatever it does (the person stopped the room).
    virtual void terminate() = 0;

protected:
    using RunHandlers = AgentRun::Handlers;

    // Starts one run of an agent as a child of `owner` (see AgentRun::start). Null when it could
    // not start.
    static AgentProcess *startRun(QObject *owner, const QString &program, const QStringList &arguments,
                                  const QString &folder, const QMap<QString, QString> &environment,
                                  RunHandlers handlers);
};
