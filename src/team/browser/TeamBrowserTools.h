#pragma once

#include <QJsonArray>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

// The seven browser tools the team's members call, as definitions, and the page scripts they run
// and what a script's outcome tells the member.
class TeamBrowserTools
{
public:
    // The most of a page's text a member gets back.
    static constexpr qint64 pageTextLimit = 6000;

    static const QJsonArray &toolList();
    static QString jsLiteral(const QString &text);
    static QString clickScript(const QString &target);
    static QString typeScript(const QString &target, const QString &text, bool submit);
    // The code wrapped so that a throw comes back as {"error": …} and a value as {"value": …}.
    static QString wrappedScript(const QString &code);
    // A script's outcome as the reply a member gets: a value, or the error a throw gave.
    static std::pair<QString, bool> scriptReply(const QVariant &result, const std::optional<QString> &error);
};
