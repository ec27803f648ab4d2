#pragma once

#include "team/browser/BrowserPage.h"

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Which browser tool calls run without the person's OK, the question when they don't, and the
// sites the person allowed in this run (process-wide).
class TeamBrowserPolicy
{
public:
    static QSet<QString> approvedSites;
    static const QStringList &networkWords();
    static std::optional<QString> browserToolName(const QString &name);
    static std::optional<QUrl> toolURL(const QString &name, const QJsonObject &arguments);
    static bool canRunWithoutAsking(const QString &name, const QJsonObject &arguments, const QString &folder);
    static QString approvalText(const QString &name, const QJsonObject &arguments);
    static void rememberApproval(const QString &name, const QJsonObject &arguments);
    static bool hasNetworkWords(const QString &code);
    static QString site(const QString &host);
    static bool isLocal(const QUrl &url, const QString &folder);
    // Whether the engine may send a request: to this computer's own servers, to a site allowed in
    // this run, or for a page out on the web where the browser was sent. A page of this computer
    // reaches nothing else, whatever in it starts the request.
    static bool requestAllowed(const BrowserRequest &request);
    // A file URL that a page whose reads are kept to `folder` may load.
    static bool fileReadAllowed(const QUrl &url, const QString &folder);
};
