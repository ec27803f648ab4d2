/*
 * Finds the link to join a meeting by in an event's texts. `joinLink` goes through the texts in
 * order, `findLinks` cuts each into candidate URLs, and `isMeetingLink` checks each candidate
 * against the host table until one fits. The table and the patterns are built on first use and
 * then only read.
 */
#include "tools/meetings/JoinLinks.h"

#include <QRegularExpression>

namespace JoinLinks {

const QStringList &meetingHosts()
{
    static const QStringList hosts = {
        QStringLiteral("zoom.us"),
        QStringLiteral("meet.google.com"),
        QStringLiteral("teams.microsoft.com"),
        QStringLiteral("teams.live.com"),
        QStringLiteral("webex.com"),
        QStringLiteral("whereby.com"),
        QStringLiteral("meet.jit.si"),
        QStringLiteral("facetime.apple.com"),
        QStringLiteral("chime.aws"),
        QStringLiteral("gotomeeting.com"),
        QStringLiteral("bluejeans.com"),
        QStringLiteral("around.co"),
        QStringLiteral("meet.around.co"),
        QStringLiteral("app.slack.com/huddle"),
    };
    return hosts;
}

QList<QUrl> findLinks(const QString &text)
{
    // A scheme'd link runs to the next space or closing bracket; a bare one is a dotted host of
    // letters, digits and hyphens (last label alphabetic), optionally followed by a path.
    static const QRegularExpression link(QStringLiteral(
        R"((?:\b(https?)://[^\s<>"'()\[\]]+)|(?:(?<![\w@.\-/])((?:[a-z0-9](?:[a-z0-9\-]*[a-z0-9])?\.)+[a-z]{2,})(/[^\s<>"'()\[\]]*)?))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trailing(QStringLiteral(R"([.,;:!?]+$)"));
    QList<QUrl> links;
    auto matches = link.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        QString found = match.captured(0);
        // Punctuation that ends a sentence would otherwise become part of the path: "zoom.us/j/1."
        // has to give "/j/1".
        found.remove(trailing);
        // Group 1 is the scheme and is empty for a bare host. Without a scheme `QUrl` would read
        // the host as a path and `host()` would be empty.
        if (match.capturedLength(1) == 0)
            found.prepend(QStringLiteral("https://"));
        const QUrl url(found, QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty())
            links.append(url);
    }
    return links;
}

bool isMeetingLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    // Host and path are lowered to match the table, which is in lower case.
    const QString path = url.path().toLower();
    for (const QString &pattern : meetingHosts()) {
        const qsizetype slash = pattern.indexOf(QLatin1Char('/'));
        // "app.slack.com/huddle" splits into the host and "/huddle"; entries without a slash are
        // all host.
        const QString patternHost = slash < 0 ? pattern : pattern.left(slash);
        // A host that merely contains a service's name ("zoom.us.example.org") is not that service.
        if (host != patternHost && !host.endsWith(QLatin1Char('.') + patternHost))
            continue;
        // A host match alone is not enough for such an entry; other pages on the same host are
        // passed over.
        if (slash >= 0 && !path.startsWith(pattern.mid(slash)))
            continue;
        return true;
    }
    return false;
}

std::optional<QUrl> joinLink(const QString &url, const QString &location, const QString &notes)
{
    for (const QString &text : {url, location, notes}) {
        if (text.isEmpty())
            continue;
        // A link that is no meeting link does not end the search, so a web page in the URL field
        // still lets the location or notes supply the answer.
        for (const QUrl &link : findLinks(text)) {
            if (isMeetingLink(link))
                return link;
        }
    }
    return std::nullopt;
}

} // namespace JoinLinks
