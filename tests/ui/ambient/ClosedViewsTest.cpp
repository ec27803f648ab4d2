/*
 * Checks what the closed notch shows: the timer mark and its minutes, the agent glyphs, the glow,
 * the notice bubbles and the status chip. Agent state is set up through files: the fixture writes
 * a session file, has the watcher read it at once, and the test then looks at the model's
 * closedNotch() or at the views fed by it. Time comes from the fixture's clock, which moves only
 * when a test sets or advances it or waits on it, so waits can be compared to the millisecond.
 */
#include "FakeAgents.h"
#include "SessionFixtures.h"
#include "ShellTestSupport.h"

#include "assistant/AgentChat.h"
#include "assistant/AgentMonitor.h"
#include "assistant/CodexWatcher.h"

#include "app/TabArrangement.h"
#include "look/TabularText.h"
#include "look/Theme.h"
#include "store/TimerStore.h"
#include "team/TeamRoom.h"
#include "ui/TabPages.h"
#include "ui/ambient/AgentGlyphs.h"
#include "ui/ambient/AgentStatusChip.h"
#include "ui/ambient/ClosedMarkIcon.h"
#include "ui/ambient/ClosedMarkText.h"
#include "ui/ambient/GlyphSpinner.h"
#include "ui/ambient/LiveActivityView.h"
#include "ui/ambient/MarqueeText.h"
#include "ui/ambient/NoticeBubble.h"
#include "ui/ambient/OrbitGlow.h"
#include "ui/notch/NotchRootView.h"

#include <QTimeZone>

namespace {

using namespace sessionfixtures;

// Both helpers leave the model already updated, so a test can assert right after the call without
// running the event loop.
class ClosedViewsTest : public ShellTest
{
protected:
    // A Claude Code session of the person's, as its live file says.
    void claude(AppModel &m, const QString &status, const QString &waitingFor = {})
    {
        m.agents().setHandlerCheck([](const QString &) { return true; });
        QJsonObject fields = live("a", ownPid(), status, "/home/p/ombrel");
        // The key is left out altogether unless a reason is given, so a busy session's file says
        // nothing about waiting.
        if (!waitingFor.isEmpty())
            fields.insert("waitingFor", waitingFor);
        // The file name and the session id are the same on each call, so a second call changes the
        // state of the one session instead of adding another.
        writeLive("a.json", fields);
        m.agents().claude().rescan();
    }
    // Writes a rollout of two lines, the session head and a started task. No end of the task
    // follows, so the session counts as still working.
    void codexWorks(AppModel &m)
    {
        const QString path = rolloutPath(uuidLike(1));
        writeBytes(path, sessionHead() + "\n" + event("task_started") + "\n");
        // The file system stamps the file with real time, while the model goes by the test's
        // clock. Without this the rollout could look old or lie in the future.
        setModified(path, clock.now());
        m.agents().codex().update({path});
    }
};

// The minutes are rounded up from the time left: 359 s shows 6m, and 5m comes when exactly 300 s
// are left, 59 s after the start.
TEST_F(ClosedViewsTest, ATimersMinutesTurnOverWhenItsCountChangesNotOnTheWallClock)
{
    const QTimeZone utc = QTimeZone::utc();
    clock.set(QDateTime(QDate(2025, 3, 4), QTime(11, 59, 31), utc));
    AppModel &m = makeModel();
    m.roots().timers().start(QStringLiteral("Tea"), 359); // ends at 12:05:30
    // There is a mark to take because the timer has just been started; without one the optional
    // would be empty.
    const ClosedMark mark = *m.closedNotch().closedMark();
    ClosedMarkText text(m, mark);
    EXPECT_EQ(text.text(), "6m");
    EXPECT_EQ(text.nextRefreshIn(), 59000) << "the next change is at 12:00:30";
    // 330 s are left here, which still rounds up to 6, though the wall clock has just changed its
    // minute.
    clock.advance(29000); // 12:00:00, the top of the wall-clock minute
    EXPECT_EQ(text.text(), "6m");
    clock.advance(30000); // 12:00:30
    EXPECT_EQ(text.text(), "5m");
    EXPECT_EQ(text.nextRefreshIn(), 60000);
    EXPECT_EQ(clock.pendingCount() > 0, true) << "one single shot for the next minute, never a poll";
}

// A timer and a working agent share one row: icon and glyphs on the left, minutes on the right.
TEST_F(ClosedViewsTest, TheClosedIslandShowsTheTimerItsMinutesAndTheGlow)
{
    AppModel &m = makeModel();
    ASSERT_TRUE(m.geometry().islandStyle && !m.geometry().hasNotch) << "a screen without a notch: the island";
    m.roots().timers().start(QStringLiteral("Tea"), 1500);
    claude(m, "busy");
    ASSERT_TRUE(m.closedNotch().agentActivity().claudeWorking);

    // The timer and the session exist before the view, so the first layout already has to hold
    // both.
    NotchRootView root(m, makeTabPage);
    showAt(root, QSize(748, 260));
    LiveActivityView *activity = root.activity();
    ASSERT_NE(activity, nullptr);
    EXPECT_TRUE(activity->isIslandRow());
    auto *icon = activity->leftGroup()->findChild<ClosedMarkIcon *>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->symbol(), "timer");
    EXPECT_EQ(icon->color(), Theme::accent());
    auto *glyphs = activity->leftGroup()->findChild<AgentGlyphs *>();
    ASSERT_NE(glyphs, nullptr);
    // Only Claude has a session here, so there is no second spinner for Codex.
    ASSERT_EQ(glyphs->spinners().size(), 1);
    EXPECT_TRUE(glyphs->spinners().first()->isAnimating());
    auto *minutes = activity->rightGroup()->findChild<ClosedMarkText *>();
    ASSERT_NE(minutes, nullptr);
    EXPECT_EQ(minutes->text(), "25m");
    ASSERT_NE(activity->name(), nullptr);
    EXPECT_EQ(activity->name()->text(), "Tea") << "the island shows the timer's name";

    // The parts sit inside the island, which is as wide as the model reckons.
    const QRectF body = root.body().frame(root.width());
    for (QWidget *part : {activity->leftGroup(), activity->rightGroup()}) {
        // A group's geometry is relative to the activity view, while the body frame is in the
        // root's coordinates, so the activity's position is added before comparing.
        const QRect r = part->geometry().translated(activity->pos());
        // A collapsed group could lie inside the body and still show nothing, hence the least
        // width.
        EXPECT_GT(r.width(), 10);
        EXPECT_TRUE(body.contains(r));
    }
    auto *orbit = qobject_cast<OrbitGlow *>(root.glow());
    ASSERT_NE(orbit, nullptr);
    EXPECT_EQ(orbit->config().tints, QList<NotchGlowTint>{NotchGlowTint::claude()});
    // The glow follows the visible body, so the gap counted in the target's height is taken off.
    EXPECT_EQ(orbit->config().size, QSizeF(root.targetBody().width, root.targetBody().height - root.targetBody().gap));

    // Opening takes down the closed views. They are asked for again through the root, and the
    // pointers taken above are not used any more.
    m.interfaceState().setIsExpanded(true);
    settle();
    EXPECT_EQ(root.activity(), nullptr);
    EXPECT_EQ(root.glow(), nullptr) << "no glow while open";
}

// The root is shown before anything works, so the glow has to come from a change and not from the
// first layout.
TEST_F(ClosedViewsTest, TeamMembersAtWorkLightTheClosedNotchAndItGoesDarkWhenTheyStop)
{
    AppModel &m = makeModel();
    NotchRootView root(m, makeTabPage);
    showAt(root, QSize(748, 260));
    ASSERT_EQ(root.glow(), nullptr) << "nothing works yet";

    AgentChat &chat = m.chat();
    // The member's command lasts 30 s, so it is still running when the glow is checked, and the
    // stop below has to end it early.
    chat.newTeamChat({TeamMember::make(TeamMember::Kind::custom, {}, QString("Helper"), QString("sleep 30"))}, std::nullopt);
    TeamRoom &room = chat.currentRoom();
    room.send("take your time", false, TeamRoom::Everyone{}, std::nullopt, {});
    // The member is a real process that starts in its own time, so the test waits for the state
    // instead of advancing by a fixed amount.
    ASSERT_TRUE(waitUntil(clock, [&] { return !room.glowTints().isEmpty(); })) << "the member works";
    // Lets queued updates reach the root view before its glow is read.
    QCoreApplication::processEvents();
    auto *orbit = qobject_cast<OrbitGlow *>(root.glow());
    ASSERT_NE(orbit, nullptr) << "the island glows while the team works";
    EXPECT_EQ(orbit->config().tints, QList<NotchGlowTint>{NotchGlowTint::chatGPT()});

    room.stop();
    // The member's end is read on the room's clock, a moment after its process goes.
    ASSERT_TRUE(waitUntil(clock, [&] { return !room.isBusy() && !room.state().hasProcess(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(root.glow(), nullptr) << "and goes dark once they stop";
}

// A bubble is its text's width plus 38, and a symbol adds 21 more. The tone picks the symbol, but
// one given with the notice wins over it.
TEST_F(ClosedViewsTest, NoticeBubblesTakeTheirTextsWidthUpTo460AndTwoLines)
{
    const Notice plain{QStringLiteral("Saved"), Notice::Tone::normal, std::nullopt};
    EXPECT_EQ(NoticeBubble::widthFor(plain), closedLabelWidth(plain.text, 12) + 38);
    EXPECT_FALSE(NoticeBubble::symbolFor(plain));
    const Notice attention{QStringLiteral("Tea is ready"), Notice::Tone::attention, std::nullopt};
    EXPECT_EQ(NoticeBubble::symbolFor(attention), QStringLiteral("bell.fill"));
    EXPECT_EQ(NoticeBubble::widthFor(attention), closedLabelWidth(attention.text, 12) + 21 + 38);
    EXPECT_EQ(NoticeBubble::symbolFor({QString(), Notice::Tone::success, std::nullopt}),
              QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(NoticeBubble::symbolFor({QString(), Notice::Tone::success, QStringLiteral("timer")}),
              QStringLiteral("timer"));

    // 20 characters repeated 20 times make 400, enough to reach both the width limit and the line
    // limit.
    const Notice longOne{QString(QStringLiteral("a word that goes on ")).repeated(20), Notice::Tone::normal, std::nullopt};
    NoticeBubble bubble(longOne);
    EXPECT_EQ(bubble.width(), 460);
    ASSERT_EQ(bubble.lines().size(), 2) << "a third line is cut";
    EXPECT_TRUE(bubble.lines().at(1).endsWith(QChar(0x2026)));
    EXPECT_GT(bubble.height(), NoticeBubble(plain).height()) << "a second line makes it taller";
    EXPECT_EQ(NoticeBubble(plain).height(), 30);
}

// The new-tabs toast for many tabs is longer than two lines: its end, where to add them, stays
// whole, and the list of tabs gives way after a whole name.
TEST_F(ClosedViewsTest, ALongNewTabsToastKeepsWhereToGo)
{
    // Twelve tabs make the list long enough that the toast cannot fit in two lines.
    QList<NotchTab> tabs;
    for (const NotchTab tab : {NotchTab::calculator, NotchTab::translate, NotchTab::textGrab, NotchTab::toggles,
                               NotchTab::breaks, NotchTab::note, NotchTab::todos, NotchTab::pet, NotchTab::assistant,
                               NotchTab::downloads, NotchTab::mirror, NotchTab::shortcuts})
        tabs.append(tab);
    const QString text = TabArrangement::newTabsText(tabs, {});
    ASSERT_TRUE(text.endsWith(QStringLiteral(" \u00B7 add them in Customize Notch"))) << text.toStdString();
    const NoticeBubble bubble(Notice{text, Notice::Tone::normal, std::nullopt});
    ASSERT_EQ(bubble.lines().size(), 2);
    const QString last = bubble.lines().at(1);
    EXPECT_TRUE(last.endsWith(QStringLiteral("\u2026 \u00B7 add them in Customize Notch"))) << last.toStdString();
    // The line break takes the place of a space, so joining with one gives back the running text,
    // which can then be compared with the full toast.
    const QString shown = bubble.lines().join(QLatin1Char(' '));
    // What stands before the ellipsis must be an unchanged start of the full text, and the next
    // thing in that text must be the comma after a name.
    const QString kept = shown.left(shown.indexOf(QChar(0x2026)));
    EXPECT_TRUE(text.startsWith(kept)) << shown.toStdString();
    EXPECT_TRUE(text.mid(kept.size()).startsWith(QStringLiteral(", "))) << "cut after a whole name: " << shown.toStdString();
    // The lines are measured in the bubble's font; another size or weight would make the widths
    // below meaningless.
    const QFont font = layoutFont(12, QFont::DemiBold);
    for (const QString &line : bubble.lines())
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), bubble.width() - 28) << line.toStdString();

    // Where a text has no such end, it is cut after its last whole word.
    const QString words = QStringLiteral("a word that goes on ").repeated(20).trimmed();
    const NoticeBubble plainLong(Notice{words, Notice::Tone::normal, std::nullopt});
    ASSERT_EQ(plainLong.lines().size(), 2);
    ASSERT_TRUE(plainLong.lines().at(1).endsWith(QChar(0x2026)));
    // Dropping the ellipsis leaves the kept words. The character that follows them in the full
    // text must be a space, or the cut fell inside a word.
    const QString before = plainLong.lines().join(QLatin1Char(' ')).chopped(1);
    EXPECT_TRUE(words.startsWith(before) && words.at(before.size()) == QLatin1Char(' ')) << before.toStdString();
}

TEST_F(ClosedViewsTest, TheChipSaysWhatAWaitingSessionNeedsAndNarrowShowsOnlyTheGlyphs)
{
    AppModel &m = makeModel();
    // The chip is made before any agent is there, so it has to notice the sessions that come
    // later.
    AgentStatusChip chip(m);
    EXPECT_FALSE(chip.isVisibleTo(nullptr)) << "nothing at all without agents";
    claude(m, "waiting", "permission prompt");
    codexWorks(m);
    ASSERT_EQ(m.closedNotch().agentActivity().claudeWaiting, AgentActivity::Waiting::approval);
    ASSERT_TRUE(m.closedNotch().agentActivity().codexWorking);
    showAt(chip, chip.sizeHint());
    EXPECT_EQ(chip.text(), "Claude needs approval");
    EXPECT_EQ(chip.textColor(), Theme::amber());
    EXPECT_TRUE(chip.showsText());
    // Claude's spinner comes first and Codex's second.
    const QList<GlyphSpinner *> spinners = chip.findChild<AgentGlyphs *>()->spinners();
    ASSERT_EQ(spinners.size(), 2);
    EXPECT_FALSE(spinners.at(0)->isAnimating()) << "Claude waits at rest";
    EXPECT_TRUE(spinners.at(1)->isAnimating()) << "Codex spins";
    // The smallest size has room for the glyphs alone, so the text goes while the state stays the
    // same.
    chip.resize(chip.minimumSizeHint());
    EXPECT_FALSE(chip.showsText());

    // Rewrites the same session without its waiting reason, which takes the chip from the amber
    // request back to a working verb.
    claude(m, "busy");
    ASSERT_FALSE(m.closedNotch().agentActivity().claudeNeedsYou());
    // The verb depends on the time and the seed, so the seed is pinned to make it predictable.
    chip.setSeed(0);
    EXPECT_EQ(chip.text(), AgentChip::verb(clock.now(), 0));
    const QString first = chip.text();
    clock.advance(4000);
    EXPECT_EQ(chip.text(), AgentChip::verb(clock.now(), 0)) << "a new verb every 4 s";
    // Comparing with verb() alone would also hold if the verb stood still, so the change itself is
    // checked too.
    EXPECT_NE(chip.text(), first);
}

} // namespace
