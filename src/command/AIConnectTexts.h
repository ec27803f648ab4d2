#pragma once

#include "command/AIConnect.h"

#include <QString>
#include <QStringList>

#include <optional>

// How the AI connection's targets are named and described to the person.
namespace AIConnectTexts {

QString name(AIConnect::Target target);
// The line under a target's name for its status.
QString hint(AIConnect::Target target, AIConnect::Status status);
// The identifiers of the applications whose icon stands for the target, first found wins.
QStringList appIdentifiers(AIConnect::Target target);
// The section's footer: the problem, else what to do with or without a client present.
QString footer(const std::optional<QString> &problem, bool anyClientFound);
// Disconnect shows while connected, the command is in place and no target is off.
bool offersDisconnect(bool isConnected, bool hasCommand, const QList<AIConnect::Status> &statuses);

} // namespace AIConnectTexts
