#pragma once

#include "agents/AgentModels.h"
#include "agents/ChatProvider.h"
#include "agents/TeamMember.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// What the usage line, its panel and the model menu say: plain functions of the stored figures.
namespace UsageTexts {

// A limit whose reset has passed counts as unused until new figures come.
AgentModels::Limit normalised(const AgentModels::Limit &limit, const QDateTime &now);
// The share left of the provider's tightest limit; none without figures.
std::optional<double> fractionLeft(const QMap<ChatProvider, AgentModels::Usage> &usage, ChatProvider provider,
                                   const QDateTime &now);
// The share left held to 0…1 (figures past the limit read 0, never negative).
double clampedLeft(double left);
// "42" for 0.42 left, halves away from zero, always within 0 and 100.
QString percent(double left);
// "Claude 42% left" or "Codex: shows after its first reply".
QString lineText(const QMap<ChatProvider, AgentModels::Usage> &usage, ChatProvider provider, const QDateTime &now);
QString lineName(ChatProvider provider);
QString panelName(ChatProvider provider);
QString planName(const QString &plan);
// "at 3:45 PM", "tomorrow at …", or the weekday: the reset moment in the person's locale.
QString resetText(const QDateTime &date, const QDateTime &now);
// Claude when any member runs Claude Code, then ChatGPT when any runs Codex.
QList<ChatProvider> usageProviders(const QList<TeamMember> &members);
// A short clause from a model's description, unless it only repeats the title.
std::optional<QString> modelDetailClause(const QString &detail, const QString &title);

} // namespace UsageTexts

namespace UsageTexts {
// "Updated 5 minutes ago", "Updated yesterday": how old the figures are, in words.
QString updatedText(const QDateTime &at, const QDateTime &now);
} // namespace UsageTexts
