#include "team/MemberDriver.h"

#include "assistant/AgentProcess.h"
#include "platform/Clock.h"

#include <QPointer>

AgentProcess *MemberDriver::startRun(QObject *owner, const QString &program, const QStringList &arguments,
                                     const QString &folder, const QMap<QString, QString> &environment,
                                     RunHandlers handlers)
{
    QStringList envList;
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        envList << it.key() + QLatin1Char('=') + it.value();
    auto *process = new AgentProcess(owner);
    if (!process->start(program, arguments, folder, envList, nullptr)) {
        delete process;
        return nullptr;
    }
    QObject::connect(process, &AgentProcess::lines, owner, [handlers, process](const QList<QByteArray> &lines) {
        for (const QByteArray &line : lines) {
            if (handlers.current() != process)
                return;
            handlers.line(line);
        }
    });
    QObject::connect(process, &AgentProcess::errorText, owner, handlers.errorText);
    QObject::connect(process, &AgentProcess::ended, owner, [owner, handlers, process] {
        QPointer<QObject> self(owner);
        Clock::instance().schedule(200, [self, handlers, process] {
            if (self)
                handlers.ended(process);
        });
    });
    return process;
}
