#pragma once

#include "agents/ChatRecords.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The Assistant's profile: starter suggestions, its instructions and command line, the tool
// uses it allows by itself, and the plain titles of the ones it asks about.
namespace OmbrelHelper {

struct Suggestion final
{
    QString id;
    QString label;
    QString prompt;
    QString symbol;
    bool needsFile = false;

    friend bool operator==(const Suggestion &, const Suggestion &) = default;
};

const QList<Suggestion> &catalogue();
// Every suggestion, the personas' own first (each group in a new random order).
QList<Suggestion> suggestions(const QStringList &personas);

QString systemPrompt();
// The entries of the shared command table the Assistant may also run without asking.
const QStringList &readOnlyPrefixes();
// Those of them that look at the computer's processes, sockets, network or system services:
// confined they would see only the sandbox and answer wrongly, so they ask and run as they are.
const QStringList &hostViewPrefixes();
// The folders beyond the home folder it may read: ~/Applications, /opt, /media/<user>, /mnt,
// each only when it exists (the agent refuses a folder that does not).
QStringList extraFolders();
QStringList arguments(const ChatConversation &conversation, const QString &mcpConfig);

bool autoAllows(const QString &tool, const QJsonObject &input);
bool isRiskyNotchCall(const QJsonObject &input);
QString describe(const QString &tool, const QJsonObject &input, const std::optional<QString> &description);
QString describeNotchCall(const QJsonObject &input);
QString promptWithFiles(const QString &text, const QStringList &files);

} // namespace OmbrelHelper
