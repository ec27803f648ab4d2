#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Meeting links in event texts: our own link finder and the meeting services' hosts.
namespace JoinLinks {

// The services' hosts, lower case; one carries a path ("app.slack.com/huddle").
const QStringList &meetingHosts();

// The links in free text, in text order: http(s) URLs and bare host names with a known-looking
// top-level part ("zoom.us/j/1"), the latter read as https.
QList<QUrl> findLinks(const QString &text);

// Whether the link is a meeting link: http(s) only, and its host is a service's host or ends
// with "." plus one (the path-carrying host also needs its path to start so).
bool isMeetingLink(const QUrl &url);

// The first meeting link of the event's URL, location and notes, in that order.
std::optional<QUrl> joinLink(const QString &url, const QString &location, const QString &notes);

} // namespace JoinLinks
