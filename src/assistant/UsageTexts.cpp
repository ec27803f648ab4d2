/*
 * Turns usage limits, plan names, model details and dates into short texts for display. For a
 * provider's line, lineText asks fractionLeft, which passes the limits through normalised and goes
 * by the fullest one; percent then clamps and rounds what is left. Nothing is stored, and the
 * current time is a parameter, so texts about time depend only on their arguments and the system's
 * locale and time zone.
 */
#include "assistant/UsageTexts.h"

#include "agents/MessageText.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace UsageTexts {

// Once the reset time has passed, the stored figure belongs to a window that is over, so the limit
// counts as unused and loses its reset time.
AgentModels::Limit normalised(const AgentModels::Limit &limit, const QDateTime &now)
{
    if (limit.resetsAt && *limit.resetsAt < now)
        return {limit.name, 0, std::nullopt};
    return limit;
}

// Limits used to 0.3 and 0.8 give 0.2 left. Null means no figures are known, which differs from 0,
// nothing left. The result is not clamped here.
std::optional<double> fractionLeft(const QMap<ChatProvider, AgentModels::Usage> &usage, ChatProvider provider,
                                   const QDateTime &now)
{
    const auto it = usage.constFind(provider);
    if (it == usage.cend() || it->limits.isEmpty())
        return std::nullopt;
    std::optional<double> tightest;
    for (const AgentModels::Limit &limit : it->limits) {
        const double used = normalised(limit, now).used;
        if (!tightest || used > *tightest)
            tightest = used;
    }
    return 1 - *tightest;
}

double clampedLeft(double left)
{
    // Tested first, because clamp would hand a NaN straight through.
    if (!std::isfinite(left))
        return 0;
    return std::clamp(left, 0.0, 1.0);
}

QString percent(double left)
{
    return QString::number(qint64(std::round(clampedLeft(left) * 100)));
}

QString lineName(ChatProvider provider)
{
    return provider == ChatProvider::chatGPT ? QStringLiteral("Codex") : provider.title();
}

QString panelName(ChatProvider provider)
{
    return provider.title();
}

QString lineText(const QMap<ChatProvider, AgentModels::Usage> &usage, ChatProvider provider, const QDateTime &now)
{
    if (const auto left = fractionLeft(usage, provider, now))
        return lineName(provider) + QLatin1Char(' ') + percent(*left) + QStringLiteral("% left");
    return lineName(provider) + QStringLiteral(": shows after its first reply");
}

// Only a space starts a new word: "TEAM plus" gives "Team Plus", but "prolite" has none and needs
// its own case.
QString planName(const QString &plan)
{
    const QString id = plan.toLower();
    if (id == QLatin1String("prolite"))
        return QStringLiteral("Pro Lite");
    if (id == QLatin1String("free"))
        return QStringLiteral("Free");
    if (id == QLatin1String("go"))
        return QStringLiteral("Go");
    QString result = id;
    bool wordStart = true;
    for (QChar &c : result) {
        if (wordStart && c.isLetter())
            c = c.toUpper();
        wordStart = c.isSpace();
    }
    return result;
}

QString resetText(const QDateTime &date, const QDateTime &now)
{
    const QLocale locale;
    // Both sides are compared as local dates, so "tomorrow" follows the person's calendar, not
    // UTC.
    const QDateTime local = date.toLocalTime();
    const QString time = shortTimeOfDay(local.time());
    const QDate today = now.toLocalTime().date();
    if (local.date() == today)
        return QStringLiteral("at ") + time;
    if (local.date() == today.addDays(1))
        return QStringLiteral("tomorrow at ") + time;
    return locale.dayName(local.date().dayOfWeek(), QLocale::LongFormat) + QStringLiteral(" at ") + time;
}

// Claude comes first whatever the order of members, and several members of one kind give one
// entry.
QList<ChatProvider> usageProviders(const QList<TeamMember> &members)
{
    QList<ChatProvider> providers;
    auto has = [&](TeamMember::Kind kind) {
        return std::any_of(members.cbegin(), members.cend(), [&](const TeamMember &m) { return m.kind == kind; });
    };
    if (has(TeamMember::Kind::claude))
        providers.append(ChatProvider::claude);
    if (has(TeamMember::Kind::codex))
        providers.append(ChatProvider::chatGPT);
    return providers;
}

std::optional<QString> modelDetailClause(const QString &detail, const QString &title)
{
    QString clause = detail;
    // Each cut works on what the last one left: "Good at code; slower. New" becomes "Good at code;
    // slower", then "Good at code".
    for (const char *cut : {". ", ", ", "; "}) {
        const qsizetype at = clause.indexOf(QLatin1String(cut));
        if (at >= 0)
            clause = clause.left(at);
    }
    qsizetype start = 0;
    qsizetype end = clause.size();
    auto trimmed = [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char(' '); };
    while (start < end && trimmed(clause.at(start)))
        ++start;
    while (end > start && trimmed(clause.at(end - 1)))
        --end;
    clause = clause.mid(start, end - start);
    // A clause that only starts by repeating the title adds nothing beside it, so there is none.
    if (clause.isEmpty() || clause.toLower().startsWith(title.toLower()))
        return std::nullopt;
    const QStringList words = clause.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Six words or more become five and an ellipsis; five stay whole.
    if (words.size() >= 6)
        return words.mid(0, 5).join(QLatin1Char(' ')) + QChar(0x2026);
    return clause;
}

} // namespace UsageTexts

namespace UsageTexts {

// Divisions round down, so 119 seconds give "1 minute ago". A time in the future gives negative
// seconds and reads "now". Months count 30 days and years 365, so 360 days are "12 months ago".
QString updatedText(const QDateTime &at, const QDateTime &now)
{
    const qint64 seconds = at.secsTo(now);
    auto ago = [](qint64 n, const char *unit) {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(unit) + (n == 1 ? QString() : QStringLiteral("s"))
               + QStringLiteral(" ago");
    };
    QString when;
    if (seconds < 1)
        when = QStringLiteral("now");
    else if (seconds < 60)
        when = ago(seconds, "second");
    else if (seconds < 3600)
        when = ago(seconds / 60, "minute");
    else if (seconds < 86'400)
        when = ago(seconds / 3600, "hour");
    else if (seconds < 2 * 86'400)
        when = QStringLiteral("yesterday");
    else if (seconds < 7 * 86'400)
        when = ago(seconds / 86'400, "day");
    else if (seconds < 14 * 86'400)
        when = QStringLiteral("last week");
    else if (seconds < 30 * 86'400)
        when = ago(seconds / (7 * 86'400), "week");
    else if (seconds < 60 * 86'400)
        when = QStringLiteral("last month");
    else if (seconds < 365 * 86'400)
        when = ago(seconds / (30 * 86'400), "month");
    else if (seconds < 2 * 365 * 86'400)
        when = QStringLiteral("last year");
    else
        when = ago(seconds / (365 * 86'400), "year");
    return QStringLiteral("Updated ") + when;
}

} // namespace UsageTexts
