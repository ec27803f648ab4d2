/*
 * Decides what the closed notch shows and turns that into sizes, hover areas and glow colours. The
 * free functions compute from plain values: the text, name and widths of a mark, and the shape
 * that follows from the items and the notch's facts. The ClosedNotch methods read the model,
 * gather its state in closedItems() and pass it to those functions. Nothing is cached here, so
 * each call reflects the model as it is at that moment. Drawing sizes and hover areas share the
 * same width functions, and a change to one of these moves both.
 */
#include "app/ClosedNotch.h"

#include "app/AppModel.h"
#include "app/Updates.h"
#include "assistant/AgentChat.h"
#include "assistant/AgentMonitor.h"
#include "team/TeamRoom.h"
#include "tools/meetings/CalendarStore.h"
#include "tools/media/NowPlaying.h"
#include "tools/toggles/QuickToggles.h"
#include "ambient/PetHome.h"
#include "look/Characters.h"
#include "look/TabularText.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

// Each of these makers fills the field that belongs to its kind and leaves the others at their
// defaults. Code that reads a mark must therefore look at the kind first.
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

// Compares the kind, then just the field that kind uses. Two media marks with the same title are
// equal even if the artist differs, since a mark does not hold the artist.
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

// Picks the running timer that ends soonest. A timer without an end time is not counted as
// running, and of two with the same end the earlier in the list wins.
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
    // Rounds up, so 61 seconds read "2m", and never goes below one: a date already past still
    // reads "1m".
    const qint64 minutes = std::max<qint64>(1, static_cast<qint64>(std::ceil(seconds / 60.0)));
    return QString::number(minutes) + QLatin1Char('m');
}

std::optional<QString> closedMarkText(const ClosedMark &mark, const QDateTime &now)
{
    switch (mark.kind) {
    case ClosedMark::Kind::meeting:
        // A meeting's text needs the calendar, which this function does not have;
        // ClosedNotch::closedMarkText() asks the calendar for it before coming here.
        return std::nullopt;
    case ClosedMark::Kind::timer: {
        const double left = mark.timer.timeLeft(now);
        // Rounded up like minutesText() but without its floor of one: 61 seconds left read "2m",
        // and none left reads "0m".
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
    // Beside a real notch, or with names turned off, no mark has a name, whatever its kind.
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

// Gives the moment from which one-minute steps meet the changes of the timer's text. With the end
// at 10:05:00 and now at 10:02:30, 150 seconds are left, which round up to 3 minutes, so the
// anchor is 10:02:00; the next step, 10:03:00, is when "3m" becomes "2m". For a timer past its end
// the anchor is the end itself. Other marks have no such rhythm and get `now`.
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
    // The small subtraction keeps floating-point noise from adding a point: a width of
    // 24.0000000001 gives 24, not 25.
    return static_cast<int>(std::ceil(width - 1e-9));
}

namespace {

double petWidth(const ClosedItems &items)
{
    return items.animals >= 2 ? 58 : 36;
}

} // namespace

// The pet does not count here. With a pet alone the edge handle keeps its least size, and it may
// still be tucked away.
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
    // Each agent icon, the mark and the mark's text take one row. A timer with its text and one
    // agent icon make n = 3, so 24 + 51 + 14 = 89 high, or 122 with the pet. A single row comes to
    // 41 and is raised to 58.
    const int n = items.shownAgentIcons() + (items.mark ? 1 : 0) + (items.mark && items.markText ? 1 : 0);
    double height = 24 + 17.0 * n + 7.0 * std::max(n - 1, 0);
    if (items.petInNotch)
        height += 33;
    return {width, std::max(height, least)};
}

// Gives the room needed on one side of the notch: icons and pet on the left, text and wave on the
// right. The wider side counts for both, because closedShape() adds the result twice to keep the
// notch centred. A timer reading "12m" with one agent icon needs 34 on the left and 22.5 on the
// right, so the result is 46 in island style and 54 otherwise.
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
    // With nothing to show the padding is left out too, so the notch keeps its plain width.
    if (w == 0)
        return 0;
    return w + (islandStyle ? 12 : 20);
}

// Measures the drawn island as up to three groups: icons, name and text. Unlike closedSides(), the
// text is measured through `labelWidth`, so a caller can supply its own measure.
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
    // A long title is held to 120 points, so it cannot stretch the island without limit.
    if (items.markName)
        layout.name = std::min(labelWidth(*items.markName, 12.5), 120.0);

    double sum = 0;
    int parts = 0;
    // Empty groups add neither width nor a gap. Icons of 14, a name of 60 and a text of 22 give 24
    // + 96 + 18 = 138; without the name the sum is 69, which is raised to the least width of 84.
    for (double part : {layout.icons, layout.name, layout.text}) {
        if (part > 0) {
            sum += part;
            ++parts;
        }
    }
    layout.total = parts == 0 ? 84 : std::max(84.0, 24 + sum + 9.0 * (parts - 1));
    return layout;
}

// Width of the separate piece beside a system island. With nothing to show it is as wide as `h`,
// and it never gets narrower than that. A mark with a text 22 wide gives e = 14 + 28 = 42 and so
// 66 at a notch height of 37.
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

// The order of the cases matters. A system island is settled first, since activity must not change
// its shape here; a drawn island then takes its width from its content, and any other notch grows
// by the same amount on both sides. A notch 200 wide with sides of 54 becomes 308.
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

ClosedNotch::ClosedNotch(AppModel &model)
    : m_model(model)
{
}

// One mark shows at a time, and the order of the checks is its rank: live meeting, running timer,
// playing media, then keeping awake. Media also needs its feature on and is skipped at a system
// island, in which case the awake mark can still show.
std::optional<ClosedMark> ClosedNotch::closedMark() const
{
    if (auto meeting = m_model.calendar().liveMeeting())
        return ClosedMark::forMeeting(*meeting);
    if (auto timer = runningTimerMark(m_model.roots().timers().items()))
        return timer;
    const auto &track = m_model.nowPlaying().track();
    if (m_model.features().contains(Feature::media) && !m_model.geometry().systemIsland && track && track->isPlaying)
        return ClosedMark::forMedia(track->title);
    if (m_model.toggles().isAwake())
        return ClosedMark::forAwake(m_model.toggles().awakeUntil());
    return std::nullopt;
}

std::optional<QString> ClosedNotch::closedMarkText(const ClosedMark &mark) const
{
    if (mark.kind == ClosedMark::Kind::meeting)
        return m_model.calendar().countdownText(mark.meeting);
    // The leading :: is needed: without it the name would find this class's own method instead of
    // the free function.
    return ::closedMarkText(mark, Clock::instance().now());
}

bool ClosedNotch::showsClosedActivity() const
{
    return closedItems().showsActivity();
}

// Takes the snapshot that the size, shape and hover functions work from. The mark comes first
// because its text and name derive from it; without a mark both stay empty.
ClosedItems ClosedNotch::closedItems() const
{
    ClosedItems items;
    items.mark = closedMark();
    if (items.mark)
        items.markText = closedMarkText(*items.mark);
    if (items.mark)
        items.markName = closedMarkName(*items.mark, m_model.geometry().hasNotch,
                                        m_model.look().isOn(Look::showsIslandNames),
                                        m_model.nowPlaying().track() ? m_model.nowPlaying().track()->artist : std::nullopt);
    items.mediaWave = m_model.look().isOn(Look::showsMediaWave);
    // An agent that has just finished keeps its resting glyph until the notch opens (or the
    // mark's half hour ends), beside the ones that work or wait.
    items.agentsActive = m_model.agentsActive() || m_model.agents().finished().has_value();
    items.agentIcons = int(m_model.agents().showsClaude()) + int(m_model.agents().showsChatGPT());
    items.assistantBusy = m_model.assistantBusy();
    items.petInNotch = m_model.showsPetInNotch();
    items.animals = int(m_model.pet().animals().size());
    return items;
}

ClosedShape ClosedNotch::closedShape() const
{
    ClosedNotchFacts facts;
    facts.notchWidth = m_model.geometry().notchSize.width();
    facts.notchHeight = m_model.geometry().notchSize.height();
    facts.islandStyle = m_model.geometry().islandStyle;
    facts.hasNotch = m_model.geometry().hasNotch;
    facts.systemIsland = m_model.geometry().systemIsland;
    return ::closedShape(closedItems(), facts, [](const QString &text, double size) {
        return double(closedLabelWidth(text, size));
    });
}

// The area in which the pointer counts as being over the closed notch. It has three forms, tested
// in this order: a handle at a screen edge, the piece beside a system island, and the notch at the
// top.
QRectF ClosedNotch::closedHoverRect() const
{
    const NotchGeometry &g = m_model.geometry();
    const QRectF screen = g.screenFrame;
    const double nw = g.notchSize.width();
    const double nh = g.notchSize.height();
    const bool notice = m_model.notices().current().has_value();

    if (g.edge) {
        const QRectF panel = g.panelFrame(m_model.interfaceState().windowExtra());
        // Only a rim shows of a tucked handle; the handle's marks keep it out.
        const ClosedItems items = closedItems();
        const bool tucked = m_model.look().isOn(Look::edgeHidden) && !m_model.interfaceState().edgeLingering() && !notice
            && !hasClosedExtras(items);
        const QSizeF strip = closedExtrasSize(items);
        // A tucked handle answers to a strip 15 wide; otherwise it is the handle's 36 plus 10. The
        // height has 40 to spare, so a handle of the least height 58 gives 98, centred on the
        // panel.
        const double w = tucked ? 15 : strip.width() + 10;
        const double h = strip.height() + 40;
        // At the right edge the strip is measured back from the screen's far side, so that it
        // touches that edge; at the left it starts at the screen's own x.
        const double x = *g.edge == PanelEdge::right ? screen.x() + screen.width() - w : screen.x();
        return QRectF(x, panel.center().y() - h / 2, w, h);
    }

    const ClosedItems items = closedItems();
    if (g.systemIsland) {
        const double extras = islandExtrasWidth(items, nh, g.islandStyle && !g.hasNotch,
                                                [](const QString &text, double size) {
                                                    return double(closedLabelWidth(text, size));
                                                });
        // Covers the extras to the right of the island, starting 4 points past it, and not the
        // island itself.
        return QRectF(g.centerX + nw / 2 + 4, screen.y() - 1, extras + 10, nh + 7);
    }

    double half = nw / 2;
    if (g.islandStyle && !g.hasNotch) {
        // A drawn island can be narrower than the notch size in the geometry. The max keeps the
        // hover area from shrinking below the notch in that case.
        if (items.showsActivity())
            half += std::max(0.0, (closedShape().width - nw) / 2);
    } else {
        // Here the sides are added in full, as `half` is measured from the centre. With a notch
        // 200 wide and sides of 54, half is 154 and the whole area is 320 wide.
        half += closedSides(items, g.islandStyle);
    }
    const double extra = notice ? 36 : 0;
    // From 1 point above the screen's top down over the notch (and the notice bubble).
    return QRectF(g.centerX - half - 6, screen.y() - 1, 2 * half + 12, nh + extra + 1);
}

// The area of the orb beside the closed notch; there is none unless the Assistant is busy.
std::optional<QRectF> ClosedNotch::closedSideRect() const
{
    if (!m_model.assistantBusy())
        return std::nullopt;
    const NotchGeometry &g = m_model.geometry();
    const QRectF screen = g.screenFrame;
    const double nh = g.notchSize.height(), nw = g.notchSize.width();
    const bool drawnIsland = g.islandStyle && !g.hasNotch;
    // The orb is at most 28 and shrinks with a low notch. At a height of 37 it is 26 on a drawn
    // island (37 - 5 - 6) and 28 elsewhere, where 31 would fit.
    const double orb = std::min(28.0, nh - (drawnIsland ? 5 : 0) - 6);
    if (g.edge) {
        // Over the orb floating above the handle, from the screen edge in.
        const QRectF panel = g.panelFrame(m_model.interfaceState().windowExtra());
        const QSizeF strip = closedExtrasSize(closedItems());
        const double w = strip.width() + 14;
        const double x = *g.edge == PanelEdge::right ? screen.x() + screen.width() - w : screen.x();
        const double bottom = panel.center().y() - strip.height() / 2 - 3;
        return QRectF(x, bottom - (orb + 10), w, orb + 10);
    }
    double x = 0;
    if (g.systemIsland) {
        x = g.centerX + nw / 2
            + islandExtrasWidth(closedItems(), nh, drawnIsland,
                                [](const QString &text, double size) { return double(closedLabelWidth(text, size)); })
            + 12;
    } else {
        const ClosedShape shape = closedShape();
        // Starts from the drawn shape, extras included, so the orb's area moves outward as the
        // notch grows.
        x = g.centerX + shape.width / 2 + shape.topRadius + 4;
    }
    // From 1 point above the screen's top down past the notch.
    return QRectF(x, screen.y() - 1, orb + 10, nh + 7);
}

AgentActivity ClosedNotch::agentActivity() const
{
    AgentActivity activity;
    activity.claudeWorking = m_model.agents().claudeWorking();
    if (const auto waiting = m_model.agents().claudeWaiting()) {
        // A waiting session in any state other than needsApproval is reported as a question.
        activity.claudeWaiting = waiting->state == ClaudeSessions::Live::State::needsApproval
            ? AgentActivity::Waiting::approval
            : AgentActivity::Waiting::question;
    }
    activity.codexWorking = !m_model.agents().chatGPTWorkingIDs().isEmpty();
    if (const auto finished = m_model.agents().finished())
        activity.finished = *finished == AgentMonitor::Kind::claude ? AgentActivity::Kind::claude : AgentActivity::Kind::chatGPT;
    activity.workingClaudeProjects = m_model.agents().workingClaudeProjects();
    return activity;
}

// Collects the glow's colours in order of rank, at most two. Outside agents come first, then the
// team rooms; a running timer and an unseen update are put in front of them afterwards.
QList<NotchGlowTint> ClosedNotch::glowTints() const
{
    if (!m_model.look().isOn(Look::showsGlow) || m_model.geometry().systemIsland)
        return {};
    QList<NotchGlowTint> tints;
    const auto add = [&tints](const NotchGlowTint &tint) {
        if (!tints.contains(tint))
            tints.append(tint);
    };
    // The team members' own sessions glow through their rooms, not as outside agents.
    QSet<QString> ownSessions;
    // Gathered over all the chat's rooms, not just the current one, and before the agents are
    // asked, since both glow checks below need the full set.
    for (const auto &[id, room] : m_model.chat().rooms().all()) {
        for (const TeamMember &member : room->state().members()) {
            if (member.sessionID)
                ownSessions.insert(*member.sessionID);
        }
    }
    if (m_model.agents().claudeGlows(ownSessions))
        add(NotchGlowTint::claude());
    if (m_model.agents().chatGPTGlows(ownSessions))
        add(NotchGlowTint::chatGPT());
    for (const TeamTint tint : m_model.teamGlowTints())
        add(tint == TeamTint::claude ? NotchGlowTint::claude() : NotchGlowTint::chatGPT());
    // The timer shares Claude's tint, so it is added just when that tint is not there yet. With
    // ChatGPT alone glowing, the list becomes Claude, ChatGPT.
    if (runningTimerMark(m_model.roots().timers().items()) && !tints.contains(NotchGlowTint::claude()))
        tints.prepend(NotchGlowTint::claude());
    // Put in front last, so that the cut to two below cannot drop it. With Claude and ChatGPT both
    // glowing, the result is update and Claude.
    if (m_model.updates().waiting() && !m_model.interfaceState().updateSeen())
        tints.prepend(NotchGlowTint::update());
    return tints.mid(0, 2);
}

// Adds the media colour as a fallback: it is used when glowTints() is empty and the mark shown is
// media. A live meeting takes the mark and so leaves no media glow. When the player gives no tint,
// a fixed orange stands in.
QList<NotchGlowTint> ClosedNotch::glowColors() const
{
    QList<NotchGlowTint> tints = glowTints();
    if (!tints.isEmpty())
        return tints;
    const auto mark = closedMark();
    const LookSettings &look = m_model.look();
    if (look.isOn(Look::showsGlow) && look.isOn(Look::showsMediaWave) && mark && mark->kind == ClosedMark::Kind::media) {
        const std::optional<QColor> tint = m_model.nowPlaying().tint();
        return {NotchGlowTint::media(tint.value_or(QColor::fromRgbF(1.0f, 0.58f, 0.24f)))};
    }
    return {};
}
