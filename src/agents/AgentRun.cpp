/*
 * Starts an agent process and passes its lines, error text and end to the owner's handlers. The
 * owner is the context of each connection, so they stop when it is destroyed.
 */
#include "agents/AgentRun.h"

#include "agents/AgentProcess.h"
#include "platform/Clock.h"

#include <QPointer>

AgentProcess *AgentRun::start(QObject *owner, const QString &program, const QStringList &arguments,
                              const QString &folder, const QStringList &environment, Handlers handlers,
                              QString *error)
{
    auto *process = new AgentProcess(owner);
    if (!process->start(program, arguments, folder, environment, error)) {
        delete process;
        return nullptr;
    }
    QObject::connect(process, &AgentProcess::lines, owner, [handlers, process](const QList<QByteArray> &lines) {
        for (const QByteArray &line : lines) {
            // Asked before each line, since handling one may make the owner switch runs; the rest
            // of the batch is then dropped.
            if (handlers.current && handlers.current() != process)
                return;
            handlers.line(line);
        }
    });
    QObject::connect(process, &AgentProcess::errorText, owner, handlers.errorText);
    QObject::connect(process, &AgentProcess::ended, owner, [owner, handlers, process] {
        // The delayed call is not tied to the owner's life by a connection, so it checks this
        // pointer first.
        QPointer<QObject> self(owner);
        Clock::instance().schedule(endDelayMs, [self, handlers, process] {
            if (self)
                handlers.ended(process);
        });
    });
    return process;
}

QStringList AgentRun::environmentList(const QMap<QString, QString> &environment)
{
    QStringList list;
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        list << it.key() + QLatin1Char('=') + it.value();
    return list;
}
