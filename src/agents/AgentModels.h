#pragma once

#include "agents/ChatProvider.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

// What the two command-line agents offer and what the person chose: models, efforts, the words
// that carry the choice into a turn, the agents' usage limits and the Codex files they are read
// from. Plain functions over the settings suite and the agents' own files.
namespace AgentModels {

struct Limit final
{
    QString name;
    double used = 0;
    std::optional<QDateTime> resetsAt;

    friend bool operator==(const Limit &, const Limit &) = default;
};

struct Usage final
{
    QList<Limit> limits;
    QDateTime at;
    std::optional<QString> plan;
    std::optional<bool> blocked;

    friend bool operator==(const Usage &, const Usage &) = default;
};

struct CodexModel final
{
    QString slug;
    QString name;
    std::optional<QString> detail;
    QStringList efforts;
};

struct Choice final
{
    QString id;
    QString title;
    std::optional<QString> detail;

    friend bool operator==(const Choice &, const Choice &) = default;
};

// "chatGPT" for the Codex side, "claude" for every other provider.
QString side(ChatProvider provider);

// The Codex home: "NotchCodexRoot" from the standard defaults, else ~/.codex.
QString codexRoot();
QList<CodexModel> codexModels();
// A top-level key of config.toml; a trailing "# comment" after the value is dropped.
std::optional<QString> codexConfigValue(const QString &key);

QList<Choice> modelChoices(ChatProvider provider, const QHash<QString, QString> &latest);
QString claudeModelName(const QString &id);
QStringList efforts(ChatProvider provider);
QString effortTitle(const QString &id);

QString chosenModel(ChatProvider provider);
void setModel(const QString &model, ChatProvider provider);
QString chosenEffort(ChatProvider provider);
void setEffort(const QString &effort, ChatProvider provider);
QStringList modelArguments(ChatProvider provider);
// What the model and effort menus show: the chosen one's title, else what the agent uses.
QString effortLabel(ChatProvider provider);
QString modelLabel(ChatProvider provider, const QHash<QString, QString> &latest,
                   const std::optional<QString> &reported);

// The "claudeLatest" map of the settings suite (empty when missing or of another type).
QHash<QString, QString> savedClaudeLatest();
// The stamp of an executable: resolved path, size and modification time joined by "|".
QString executableStamp(const QString &path);
// Reads the table of newest model ids out of the executable, in bounded chunks (never mapped:
// an update replacing the file while it is read must not crash the app).
QHash<QString, QString> latestPerFamily(const QString &executable);
// Calls back on the receiver's thread, at once with the saved map when the stamp is unchanged,
// else after a background scan that found something.
void loadClaudeLatest(const QString &executable, QObject *receiver,
                      std::function<void(const QHash<QString, QString> &)> done);

bool isModelError(const QString &text);
std::optional<QString> nextCodexModel(const QSet<QString> &tried);

// Usage limits from one Claude Code "rate_limit_event" line.
std::optional<Usage> claudeUsage(const QJsonObject &event, const QDateTime &now);
QString windowName(qint64 minutes);
QString formatTokens(qint64 count);

// Codex session logs: the newest usage record (of that session when given) within the last
// seven day folders, and the context fraction of one session.
std::optional<Usage> codexUsage(const std::optional<QString> &sessionID, const QDateTime &now);
std::optional<double> codexContextUse(const QString &sessionID, const QDateTime &now);
// A log time: ISO 8601 with or without fractions, "Z" or an offset.
std::optional<QDateTime> parseLogTime(const QString &text);

} // namespace AgentModels

QJsonObject toJson(const AgentModels::Limit &limit);
bool fromJson(const QJsonValue &value, AgentModels::Limit &limit, QString &error);
QJsonObject toJson(const AgentModels::Usage &usage);
bool fromJson(const QJsonValue &value, AgentModels::Usage &usage, QString &error);
