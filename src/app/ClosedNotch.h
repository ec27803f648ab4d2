#pragma once

#include "ambient/AgentSigns.h"
#include "ambient/GlowTint.h"
#include "store/CountdownTimer.h"
#include "tools/meetings/Meeting.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class AppModel;

// What the closed notch shows first: the meeting near its start (the calendar's live meeting),
// the running timer, the playing track (now playing), keep-awake (the quick toggles).
struct ClosedMark final
{
    enum class Kind { meeting, timer, media, awake };

    Kind kind = Kind::timer;
    Meeting meeting;                      // meeting: the live meeting
    CountdownTimer timer;                 // timer: the running timer that ends first
    QString mediaTitle;                   // media: the playing track's title
    std::optional<QDateTime> awakeUntil;  // awake: its end, none for an open-ended keep-awake

    static ClosedMark forMeeting(const Meeting &meeting);
    static ClosedMark forTimer(const CountdownTimer &timer);
    static ClosedMark forMedia(const QString &title);
    static ClosedMark forAwake(const std::optional<QDateTime> &until);

    // Same case and equal value of that case.
    friend bool operator==(const ClosedMark &a, const ClosedMark &b);
};

// The running timer (endsAt set) that ends first; on equal ends the one listed first.
std::optional<ClosedMark> runningTimerMark(const QList<CountdownTimer> &timers);

// Whole minutes from now until `date`, rounded up, at least 1, followed by "m".
QString minutesText(const QDateTime &date, const QDateTime &now);

// The short text beside the mark: minutes left for a timer ("0m" once it is up) and for a
// keep-awake with an end; none for media and for an open-ended keep-awake. A meeting's text is
// the calendar's countdown, which the model gives.
std::optional<QString> closedMarkText(const ClosedMark &mark, const QDateTime &now);

// The name of what runs, shown in a drawn island: only without a real notch and with names on.
// The track's artist follows a media title when there is one.
std::optional<QString> closedMarkName(const ClosedMark &mark, bool hasNotch, bool showsNames,
                                      const std::optional<QString> &artist = std::nullopt);

// The moment from which the mark's text is refreshed every minute: for a running timer the last
// time its whole-minute count changed, for everything else now.
QDateTime minuteAnchor(const ClosedMark &mark, const QDateTime &now);

// The width of `text` in the system font, semibold, with digits of one width, at `size` points,
// rounded up to a whole point. Needs the GUI application object.
int closedLabelWidth(const QString &text, double size);

// What stands beside or inside the closed notch, as the widths below need it.
struct ClosedItems final
{
    std::optional<ClosedMark> mark;
    std::optional<QString> markText;
    std::optional<QString> markName;
    bool agentsActive = false;
    int agentIcons = 0;       // Claude and Codex icons wanted; they show only while agents are active
    bool petInNotch = false;
    int animals = 0;
    bool mediaWave = true;
    bool assistantBusy = false;

    int shownAgentIcons() const { return agentsActive ? agentIcons : 0; }
    bool isMedia() const { return mark && mark->kind == ClosedMark::Kind::media; }
    bool showsActivity() const { return agentsActive || mark.has_value() || petInNotch; }
};

// Anything to mark on the edge handle or beside a system island: a mark, agents at work or the
// assistant busy (the pet alone is not).
bool hasClosedExtras(const ClosedItems &items);
// The edge handle's strip: 36 wide; 17 per item (the agents' glyphs, the mark, its text) and 7
// between them, 12 above and below, 33 more with the pet, at least 58 high.
QSizeF closedExtrasSize(const ClosedItems &items);

// The width added on each side of a notch.
double closedSides(const ClosedItems &items, bool islandStyle);

struct IslandLayout final
{
    double icons = 0;
    double name = 0;
    double text = 0;
    double total = 0;
    friend bool operator==(const IslandLayout &, const IslandLayout &) = default;
};

// The parts of a drawn island; `labelWidth` measures a text at a size (closedLabelWidth in the
// app).
using LabelWidth = double (*)(const QString &text, double size);
IslandLayout closedIslandLayout(const ClosedItems &items, LabelWidth labelWidth);

// The capsule beside the system island, for a notch `notchHeight` high.
double islandExtrasWidth(const ClosedItems &items, double notchHeight, bool drawnIsland,
                         LabelWidth labelWidth);

struct ClosedShape final
{
    double width = 0;
    double height = 0;
    double topRadius = 0;
    double bottomRadius = 0;
    friend bool operator==(const ClosedShape &, const ClosedShape &) = default;
};

// The geometry's values the closed shape reads.
struct ClosedNotchFacts final
{
    double notchWidth = 0;
    double notchHeight = 0;
    bool islandStyle = false;
    bool hasNotch = false;
    bool systemIsland = false;

    bool isDrawnIsland() const { return islandStyle && !hasNotch; }
};

ClosedShape closedShape(const ClosedItems &items, const ClosedNotchFacts &facts, LabelWidth labelWidth);

// The closed notch of the running model: what it shows, its body, where the pointer opens it
// and the glow round it. Reads the model's members on every call.
class ClosedNotch final
{
public:
    explicit ClosedNotch(AppModel &model);

    std::optional<ClosedMark> closedMark() const;
    std::optional<QString> closedMarkText(const ClosedMark &mark) const;
    bool showsClosedActivity() const;
    // The closed notch's items as the widths of the closed shape read them.
    ClosedItems closedItems() const;
    // The body of the closed notch: width, height and the two radii.
    ClosedShape closedShape() const;
    // Where resting the pointer opens the closed notch (global coordinates): over the notch and
    // what stands beside it, 1 point above the screen's top, and over the notice bubble while
    // one shows; at a screen edge, the strip of the handle.
    QRectF closedHoverRect() const;
    // Over the assistant's orb beside the closed notch, while it shows.
    std::optional<QRectF> closedSideRect() const;

    // The coding agents outside the app, as the closed notch shows them.
    AgentActivity agentActivity() const;
    // The glow round the closed notch: the agents' and team chats' tints, claude in front while
    // a timer runs, update in front while an unseen update waits; at most two; none with the glow
    // off or beside a system island.
    QList<NotchGlowTint> glowTints() const;
    // The same, else the playing track's colour while the media wave shows.
    QList<NotchGlowTint> glowColors() const;

private:
    AppModel &m_model;
};
