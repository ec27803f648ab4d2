/*
 * Turns times and hand-off records into the short texts the transcript shows. The two time
 * functions get `now` from the caller and read no clock themselves. handoffNames first settles
 * what kind of hand-off it has, then who stands on each side, and builds the header and button
 * from both. Nothing is kept between calls.
 */
#include "team/TranscriptLabels.h"

#include "team/TeamText.h"

namespace {

std::optional<TeamMember> byID(const QList<TeamMember> &members, const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    for (const TeamMember &m : members)
        if (m.id == *id)
            return m;
    return std::nullopt;
}

std::optional<TeamMember> firstOfKind(const QList<TeamMember> &members, TeamMember::Kind kind)
{
    for (const TeamMember &m : members)
        if (m.kind == kind)
            return m;
    return std::nullopt;
}

QString plural(qint64 n, const char *unit)
{
    return QStringLiteral("%1 %2%3 ago").arg(n).arg(QLatin1String(unit)).arg(n == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

QString replyTimeLabel(const QDateTime &at, const QDateTime &now)
{
    const qint64 d = at.secsTo(now);
    if (d < 60)
        return QStringLiteral("just now");
    const QDate day = at.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    // Compared by local calendar day and ahead of minutes and hours: 23:50 read at 00:10 is
    // "yesterday", not "20 minutes ago".
    if (day.daysTo(today) == 1)
        return QStringLiteral("yesterday");
    if (d < 3600)
        return plural(d / 60, "minute");
    if (d < 86400)
        return plural(d / 3600, "hour");
    const qint64 days = day.daysTo(today);
    if (days < 7)
        return plural(days, "day");
    // Units are cut, not rounded: 30 days give 30 / 7 = 4 weeks, 31 days give 1 month, 364 days
    // give 12 months.
    if (days < 31)
        return plural(days / 7, "week");
    if (days < 365)
        return plural(days / 30, "month");
    return plural(days / 365, "year");
}

TypingElapsed typingElapsed(const QDateTime &since, const std::optional<QDateTime> &heard, const QDateTime &now)
{
    const double worked = since.msecsTo(now) / 1000.0;
    // With nothing heard yet the silence counts as 0, so the quiet note stays off however long the
    // work takes.
    const double quiet = heard ? heard->msecsTo(now) / 1000.0 : 0;
    TypingElapsed out;
    out.text = QStringLiteral("· ") + elapsedLabel(worked, true);
    if (quiet > 90) {
        out.quiet = true;
        out.text += QStringLiteral(" · no word for ") + elapsedLabel(quiet, false);
    }
    return out;
}

HandoffNames handoffNames(const ChatHandoff &h, const QList<TeamMember> &members)
{
    HandoffNames out;
    out.opensChat = h.chatID && !h.toID;
    out.fromOtherChat = h.chatID && h.fromName;
    const bool toClaude = h.to && *h.to == ChatProvider::claude;
    if (!out.fromOtherChat) {
        // When the id finds no member, the provider decides: a hand-off to claude is put down to
        // the first codex member, any other to the first claude one.
        out.from = byID(members, h.fromID);
        if (!out.from)
            out.from = firstOfKind(members, toClaude ? TeamMember::Kind::codex : TeamMember::Kind::claude);
    }
    if (!out.opensChat) {
        out.to = byID(members, h.toID);
        if (!out.to)
            out.to = firstOfKind(members, toClaude ? TeamMember::Kind::claude : TeamMember::Kind::codex);
    }
    const QString fromName = out.from ? out.from->name : QString();
    const QString toName = out.to ? out.to->name : QString();
    if (out.opensChat)
        out.header = fromName + QStringLiteral(" opened a chat with ") + h.toNames.value_or(QStringLiteral("new people"))
            + QLatin1Char(':');
    else if (out.fromOtherChat)
        out.header = *h.fromName + QStringLiteral(" (from another chat) asked ") + toName + QLatin1Char(':');
    else
        out.header = fromName + QStringLiteral(" asked ") + toName + QLatin1Char(':');
    if (h.chatID)
        out.button = out.opensChat ? QStringLiteral("Open") : QStringLiteral("Back");
    return out;
}
