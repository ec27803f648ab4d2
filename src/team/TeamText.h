#pragma once

#include "agents/TeamMember.h"
#include "team/ProjectFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <variant>

// Short texts of the team chat views and the "@" mentions of the person's messages and draft.

// "59s", "1m" / "1m 0s", "1h 0m"; "0s" below zero.
QString elapsedLabel(double seconds, bool withSeconds);
// How long a member worked on a reply: "59s", "1m 0s", "2h 5m".
QString workedLabel(qint64 ms);
// Longest first (in characters as the person sees them); equal lengths keep their order.
void sortLongestFirst(QStringList &names);
// How many leading characters of the name the query matches, ignoring case; 0 for no match.
int matchedPrefixLength(const QString &name, const QString &query);

// The [start, end) ranges of "@" mentions in a message: an "@" at the start or after white space,
// up to the longest member name it begins with, else up to the next white space.
QList<std::pair<int, int>> mentionRanges(const QString &text, const QStringList &names);

// What the person types after the last "@" of the draft, when it starts a mention; the draft at
// which the list was closed by Esc gives none until it changes.
std::optional<QString> mentionQuery(const QString &draft, const std::optional<QString> &closedAt = {});

using MentionCandidate = std::variant<TeamMember, ProjectFiles::Entry>;
// Members whose name begins with the query (not one typed out in full), then matching project
// files when there is a folder; at most 14.
QList<MentionCandidate> mentionCandidates(const QString &query, const QList<TeamMember> &members,
                                          const QString &folder);
// Replaces what follows the last "@" with the candidate and one space.
QString pickMention(const QString &draft, const MentionCandidate &candidate);
