/*
 * Formats durations for the team chat and handles "@" mentions in sent messages and in the draft.
 * For a draft, mentionQuery finds what is being typed, mentionCandidates turns it into a list, and
 * pickMention writes the choice back. The functions keep no state of their own, so the caller
 * holds the draft and the text at which the list was closed.
 */
#include "team/TeamText.h"

#include "look/Characters.h"

#include <algorithm>
#include <cmath>

QString elapsedLabel(double seconds, bool withSeconds)
{
    // Fractions are cut, not rounded, so 59.9 still shows "59s".
    const qint64 n = qint64(std::trunc(seconds));
    if (n < 0)
        return QStringLiteral("0s");
    if (n < 60)
        return QString::number(n) + QLatin1Char('s');
    if (n < 3600) {
        QString out = QString::number(n / 60) + QLatin1Char('m');
        if (withSeconds)
            out += QLatin1Char(' ') + QString::number(n % 60) + QLatin1Char('s');
        return out;
    }
    return QString::number(n / 3600) + QStringLiteral("h ") + QString::number((n / 60) % 60) + QLatin1Char('m');
}

QString workedLabel(qint64 ms)
{
    const qint64 s = ms / 1000;
    // Minutes within the hour: 7500000 ms is 7500 s, the remainder 300 s gives 5, and the label
    // reads "2h 5m".
    const qint64 m = (s % 3600) / 60;
    if (ms < 3600000 && s < 60)
        return QString::number(s) + QLatin1Char('s');
    if (ms < 3600000)
        return QString::number(m) + QStringLiteral("m ") + QString::number(s % 60) + QLatin1Char('s');
    return QString::number(ms / 3600000) + QStringLiteral("h ") + QString::number(m) + QLatin1Char('m');
}

void sortLongestFirst(QStringList &names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return characterCount(a) > characterCount(b); });
}

int matchedPrefixLength(const QString &name, const QString &query)
{
    if (query.isEmpty() || !name.startsWith(query, Qt::CaseInsensitive))
        return 0;
    return int(query.size());
}

QList<std::pair<int, int>> mentionRanges(const QString &text, const QStringList &names)
{
    QStringList sorted = names;
    // The search below stops at the first name that fits, so "Anna" has to be tried before "Ann".
    sortLongestFirst(sorted);
    QList<std::pair<int, int>> ranges;
    for (int at = 0; at < text.size(); ++at) {
        if (text.at(at) != QLatin1Char('@') || (at > 0 && !text.at(at - 1).isSpace()))
            continue;
        const QString rest = text.mid(at + 1);
        int length = -1;
        for (const QString &name : sorted) {
            if (!name.isEmpty() && rest.startsWith(name, Qt::CaseInsensitive)) {
                length = int(name.size());
                break;
            }
        }
        if (length < 0) {
            length = 0;
            while (length < rest.size() && !rest.at(length).isSpace())
                ++length;
        }
        // A lone "@" gives no range. Positions count the "@" itself: "@Ann hi" with the member
        // "Ann" gives {0, 4}.
        if (length > 0)
            ranges.append({at, at + 1 + length});
    }
    return ranges;
}

std::optional<QString> mentionQuery(const QString &draft, const std::optional<QString> &closedAt)
{
    if (closedAt && *closedAt == draft)
        return std::nullopt;
    const qsizetype at = draft.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return std::nullopt;
    const QString q = draft.mid(at + 1);
    // A space or line break ends the mention, so the list does not stay open for the rest of the
    // sentence.
    if (q.contains(QLatin1Char(' ')) || q.contains(QLatin1Char('\n')) || characterCount(q) > 59)
        return std::nullopt;
    if (at > 0 && !draft.at(at - 1).isSpace())
        return std::nullopt;
    // Empty right after a fresh "@", which is not the same as none: mentionCandidates then offers
    // every member that has a name.
    return q;
}

QList<MentionCandidate> mentionCandidates(const QString &query, const QList<TeamMember> &members,
                                          const QString &folder)
{
    const QString lq = query.toLower();
    QList<MentionCandidate> out;
    for (const TeamMember &member : members) {
        const QString name = member.name.toLower();
        if (name.startsWith(lq) && name != lq)
            out.append(member);
    }
    if (!folder.isEmpty()) {
        for (const ProjectFiles::Entry &entry : ProjectFiles::matches(query, folder, 12))
            out.append(entry);
    }
    // Members were added first, so the cut drops files before it drops members.
    if (out.size() >= 15)
        out = out.mid(0, 14);
    return out;
}

QString pickMention(const QString &draft, const MentionCandidate &candidate)
{
    const qsizetype at = draft.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return draft;
    const QString inserted = std::holds_alternative<TeamMember>(candidate)
                                 ? std::get<TeamMember>(candidate).name
                                 : std::get<ProjectFiles::Entry>(candidate).path;
    // Text after the last "@" is replaced: "hi @An" becomes "hi @Anna ". The closing space also
    // makes mentionQuery return none, so the list closes.
    return draft.left(at + 1) + inserted + QLatin1Char(' ');
}
