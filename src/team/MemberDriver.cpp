/*
 * Turns the environment map into the list that AgentRun takes and starts the run there, passing
 * its result back to the driver.
 */
#include "team/MemberDriver.h"

AgentProcess *MemberDriver::startRun(QObject *owner, const QString &program, const QStringList &arguments,
                                     const QString &folder, const QMap<QString, QString> &environment,
                                     RunHandlers handlers)
{
    return AgentRun::start(owner, program, arguments, folder, AgentRun::environmentList(environment),
                           std::move(handlers));
}
