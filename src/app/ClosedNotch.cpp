#include "app/ClosedNotch.h"

#include "look/Characters.h"
#include "look/TabularText.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

ClosedMark ClosedMark::forTimer(const CountdownTimer &timer)
{
    ClosedMark mark;
    mark.kind = Kind::timer;
    mark.timer = timer;
    return mark;
}

ClosedMark ClosedMark::forMeeting(const Meeting &meeting)
{
    ClosedMark mark;
    mark.kind = Kind::meeting;
    mark.meeting = meeting;
    return mark;
}

ClosedMark ClosedMark::forMedia(const QString &title)
{
    ClosedMark mark;
    mark.kind = Kind::media;
    mark.mediaTitle = title;
    return mark;
}

ClosedMark ClosedMark::forAwake(const std::optional<QDateTime> &until)
{
    ClosedMark mark;
    mark.kind = Kind::awake;
    mark.awakeUntil = until;
    return mark;
}

bool operator==(const ClosedMark &a, const ClosedMark &b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case ClosedMark::Kind::timer: return a.timer == b.timer;
    case ClosedMark::Kind::meeting: return a.meeting == b.meeting;
    case ClosedMark::Kind::media: return a.mediaTitle == b.mediaTitle;
    case ClosedMark::Kind::awake: return a.awakeUntil == b.awakeUntil;
    }
    return false;
}

std::optional<ClosedMark> runningTimerMark(const QList<CountdownTimer> &timers)
{
    const CountdownTimer *first = nullptr;
    for (const CountdownTimer &timer : timers) {
        if (timer.endsAt && (!first || *timer.endsAt < *first->endsAt))
            first = &timer;
    }
    if (!first)
        return std::nullopt;
    return ClosedMark::forTimer(*first);
}

QString minutesText(const QDateTime &date, const QDateTime &now)
{
    const double seconds = now.msecsTo(date) / 1000.0;
    const qint64 minutes = std::max<qint64>(1, static_cast<qint64>(std::ceil(seconds / 60.0)));
    return QString::number(minutes) + QLatin1Char('m');
}

std::optional<QString> closedMarkText(const ClosedMark &mark, const QDateTime &now)
{
    switch (mark.kind) {
    case ClosedMark::Kind::meeting:
        return std::nullopt;
    case ClosedMark::Kind::timer: {
        const double left = mark.timer.timeLeft(now);
        return QString::number(static_cast<qint64>(std::ceil(left / 60.0))) + QLatin1Char('m');
    }
    case ClosedMark::Kind::media:
        return std::nullopt;
    case ClosedMark::Kind::awake:
        if (!mark.awakeUntil)
            return std::nullopt;
        return minutesText(*mark.awakeUntil, now);
    }
    return std::nullopt;
}

std::optional<QString> closedMarkName(const ClosedMark &mark, bool hasNotch, bool showsNames,
                                      const std::optional<QString> &artist)
{
    if (hasNotch || !showsNames)
        return std::nullopt;
    switch (mark.kind) {
    case ClosedMark::Kind::meeting:
        return mark.meeting.title;
    case ClosedMark::Kind::timer:
        return mark.timer.title.isEmpty() ? QStringLiteral("Timer") : mark.timer.title;
    case ClosedMark::Kind::media:
        if (artist && !artist->isEmpty())
            return mark.mediaTitle + QStringLiteral(" \u2014 ") + *artist;
        return mark.mediaTitle;
    case ClosedMark::Kind::awake:
        return QStringLiteral("Keeping awake");
    }
    return std::nullopt;
}

QDateTime minuteAnchor(const ClosedMark &mark, const QDateTime &now)
{
    if (mark.kind != ClosedMark::Kind::timer || !mark.timer.endsAt)
        return now;
    const QDateTime &end = *mark.timer.endsAt;
    const double left = std::max(0.0, now.msecsTo(end) / 1000.0);
    const qint64 wholeMinutes = static_cast<qint64>(std::ceil(left / 60.0));
    return end.addSecs(-60 * wholeMinutes);
}

int closedLabelWidth(const QString &text, double size)
{
    const double width = tabularTextWidth(layoutFont(size, QFont::DemiBold), text);
    return static_cast<int>(std::ceil(width - 1e-9));
}

namespace {

double petWidth(const ClosedItems &items)
{
    return items.animals >= 2 ? 58 : 36;
}

} // namespace

bool hasClosedExtras(const ClosedItems &items)
{
    return items.mark.has_value() || items.agentsActive || items.assistantBusy;
}

QSizeF closedExtrasSize(const ClosedItems &items)
{
    constexpr double width = 36;
    constexpr double least = 58;
    if (!hasClosedExtras(items))
        return {width, least};
    const int n = items.shownAgentIcons() + (items.mark ? 1 : 0) + (items.mark && items.markText ? 1 : 0);
    double height = 24 + 17.0 * n + 7.0 * std::max(n - 1, 0);
    if (items.petInNotch)
        height += 33;
    return {width, std::max(height, least)};
}

double closedSides(const ClosedItems &items, bool islandStyle)
{
    const int n = (items.mark ? 1 : 0) + items.shownAgentIcons();
    double left = n > 0 ? 14.0 * n + 6.0 * (n - 1) : 0;
    if (items.petInNotch)
        left += (left > 0 ? 6 : 0) + petWidth(items);
    double right = 0;
    if (items.mark && items.markText)
        right = 7.5 * characterCount(*items.markText);
    if (items.isMedia() && items.mediaWave)
        right += right > 0 ? 28 : 22;
    const double w = std::max(left, right);
    if (w == 0)
        return 0;
    return w + (islandStyle ? 12 : 20);
}

IslandLayout closedIslandLayout(const ClosedItems &items, LabelWidth labelWidth)
{
    IslandLayout layout;
    if (items.mark)
        layout.icons = items.isMedia() ? 18 : 14;
    const int c = items.shownAgentIcons();
    if (c > 0)
        layout.icons += 14.0 * c + 4.0 * (c - 1) + (layout.icons > 0 ? 6 : 0);
    if (items.petInNotch)
        layout.icons += (layout.icons > 0 ? 6 : 0) + petWidth(items);
    if (items.mark && items.markText)
        layout.text = labelWidth(*items.markText, 12);
    if (items.isMedia() && items.mediaWave)
        layout.text += layout.text > 0 ? 28 : 22;
    if (items.markName)
        layout.name = std::min(labelWidth(*items.markName, 12.5), 120.0);

    double sum = 0;
    int parts = 0;
    for (double part : {layout.icons, layout.name, layout.text}) {
        if (part > 0) {
            sum += part;
            ++parts;
        }
    }
    layout.total = parts == 0 ? 84 : std::max(84.0, 24 + sum + 9.0 * (parts - 1));
    return layout;
}

double islandExtrasWidth(const ClosedItems &items, double notchHeight, bool drawnIsland,
                         LabelWidth labelWidth)
{
    double e = items.mark ? 14 : 0;
    if (items.agentsActive)
        e += 14.0 * items.shownAgentIcons() + (e > 0 ? 6 : 0);
    if (items.mark && items.markText)
        e += labelWidth(*items.markText, 12) + 6;
    const double h = drawnIsland ? notchHeight - 5 : notchHeight;
    return e == 0 ? h : std::max(24 + e, h);
}

ClosedShape closedShape(const ClosedItems &items, const ClosedNotchFacts &facts, LabelWidth labelWidth)
{
    const double nw = facts.notchWidth;
    const double nh = facts.notchHeight;
    if (facts.systemIsland)
        return {nw, 0, 0, 100};
    const bool activity = items.showsActivity();
    if (facts.isDrawnIsland() && activity)
        return {closedIslandLayout(items, labelWidth).total, nh, 6, 100};
    if (activity)
        return {nw + 2 * closedSides(items, facts.islandStyle), nh, 6, facts.islandStyle ? 100.0 : 12.0};
    return {nw, nh, facts.islandStyle ? 6.0 : 0.0, facts.islandStyle ? 100.0 : 12.0};
}
