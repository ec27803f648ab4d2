/*
 * Checks how meetings are laid out and updated in the Meetings page, the Home block and the header
 * pill, and how one row shares its width. Tests build the model first, since connect() works on
 * its calendar: it rewrites the calendar file with the given events, connects it and waits for the
 * result. Views are created before that call and have to follow the change while they live. The
 * test clock stays at 9:05, so an event's own times decide whether it is over, live or still to
 * come. The row layout test needs no model and calls meetingRowLayout() directly.
 */
#include "AppModelFixture.h"
#include "CalendarWait.h"
#include "PageTestSupport.h"

#include "platform/Defaults.h"
#include "look/Theme.h"
#include "tools/meetings/CalendarStore.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/planner/home/HomeBlockView.h"
#include "ui/tools/meetings/MeetingPill.h"
#include "ui/tools/meetings/MeetingRow.h"
#include "ui/tools/meetings/MeetingsView.h"

#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QRegularExpression>
#include <QLabel>

#include <memory>

namespace {

// One calendar event as iCalendar text. The UID is the title with hyphens for spaces, so titles
// within one file should differ, or two events would share an identity. Without a location the
// LOCATION line stays in, with nothing after the colon.
QByteArray event(const char *title, const QDateTime &start, int minutes, const char *location = "")
{
    // Times are written in UTC with a closing Z: 8:00 in Berlin on 10 April becomes
    // 20250410T060000Z.
    const auto stamp = [](const QDateTime &t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1(); };
    return "BEGIN:VEVENT\r\nUID:" + QByteArray(title).replace(' ', '-') + "\r\nSUMMARY:" + title + "\r\nDTSTART:"
           + stamp(start) + "\r\nDTEND:" + stamp(start.addSecs(minutes * 60)) + "\r\nLOCATION:" + location
           + "\r\nEND:VEVENT\r\n";
}

class MeetingsViewTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        // Five minutes past nine puts the sample day in three states: Standup ended at 8:15,
        // Design sync and Pairing began at 9:00, and the rest lies on later days.
        clock.set(berlin(2025, 4, 10, 9, 5));
    }

    void connect(const QByteArray &events)
    {
        // Opening for writing empties the file, so each call replaces the earlier events instead
        // of adding to them. A test can call this several times to move a live view from one day
        // to another.
        QFile file(path("work.ics"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + events + "END:VCALENDAR\r\n");
        file.close();
        connectCalendar(model->calendar(), path("work.ics"));
        ASSERT_TRUE(waitForCalendar(model->calendar()));
        settle();
    }

    static QList<MeetingRow *> rows(const QWidget *parent)
    {
        return parent->findChildren<MeetingRow *>();
    }

    // Seven meetings on four days: three today (Thursday), one tomorrow, one on Saturday and two
    // on Monday. Some have links and some don't, so the tests can tell the effect of a link from
    // that of the time.
    static QByteArray day()
    {
        return event("Standup", berlin(2025, 4, 10, 8, 0), 15, "https://acme.zoom.us/j/1")
               + event("Design sync", berlin(2025, 4, 10, 9, 0), 60, "https://meet.google.com/abc-defg-hij")
               + event("Pairing", berlin(2025, 4, 10, 9, 0), 30)
               + event("Team sync", berlin(2025, 4, 11, 9, 30), 30, "https://acme.zoom.us/j/2")
               + event("Retro", berlin(2025, 4, 12, 15, 0), 60)
               + event("Planning", berlin(2025, 4, 14, 10, 0), 60) + event("Review", berlin(2025, 4, 14, 14, 0), 60);
    }
};

} // namespace

TEST_F(MeetingsViewTest, WithoutACalendarBothFormsAskToConnectOne)
{
    makeModel();
    MeetingsView page(*model);
    ASSERT_TRUE(showPage(page, QSize(700, 220)));
    EXPECT_NE(child(&page, "connectCalendar"), nullptr);
    EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("upcomingCard")), nullptr) << "no Upcoming card without access";

    HomeBlockView block(HomeBlock::meetings, *model, {});
    ASSERT_TRUE(showPage(block, QSize(260, 200)));
    // The block keeps its Home card without a calendar, as that card holds the button to connect
    // one.
    EXPECT_TRUE(hasHomeCard(HomeBlock::meetings));
    EXPECT_NE(child(&block, "connectCalendar"), nullptr);
}

TEST_F(MeetingsViewTest, TheTodayListFollowsTheRowRuleAndJoinOpensTheLink)
{
    makeModel();
    MeetingsView page(*model);
    // The page is shown before there is a calendar, so what follows also checks that it swaps the
    // connect button for the lists by itself.
    ASSERT_TRUE(showPage(page, QSize(700, 220)));
    connect(day());
    EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("connectCalendar")), nullptr);
    const QList<MeetingRow *> today = rows(page.todayCard());
    // The loop below indexes three rows, so a different count has to end the test here.
    ASSERT_EQ(today.size(), 3);
    struct Case
    {
        const char *title;
        bool isNow;
        bool isPast;
        bool joins;
    };
    // Join needs both a link and a meeting that isn't over: Standup has a link but ended at 8:15,
    // and Pairing is running but has no link.
    const Case cases[] = {
        {"Standup", false, true, false}, // ended: no Join any more
        {"Design sync", true, false, true},
        {"Pairing", true, false, false},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(today[i]->meeting().title, QString::fromLatin1(cases[i].title));
        EXPECT_EQ(today[i]->isNow(), cases[i].isNow) << cases[i].title;
        EXPECT_EQ(today[i]->isPast(), cases[i].isPast) << cases[i].title;
        EXPECT_EQ(today[i]->joinButton() != nullptr, cases[i].joins) << cases[i].title;
    }
    JoinButton *join = today[1]->joinButton();
    // The tip names only the link's host, not its path.
    EXPECT_EQ(join->toolTip(), QStringLiteral("Join meet.google.com"));
    QTest::mouseClick(join, Qt::LeftButton, {}, join->rect().center());
    ASSERT_EQ(urlOpener->opened.size(), 1);
    EXPECT_EQ(urlOpener->opened.first(), QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij")));

    auto *upcoming = page.findChild<QWidget *>(QStringLiteral("upcomingCard"));
    ASSERT_NE(upcoming, nullptr) << "the Upcoming card comes with access";
    QStringList labels;
    for (QLabel *label : upcoming->findChildren<QLabel *>(QStringLiteral("dayLabel")))
        labels.append(label->text());
    // Sunday the 13th has no meeting and gets no label, and Monday's two meetings share one.
    EXPECT_EQ(labels, QStringList({"Tomorrow", "Sat, 12 Apr", "Mon, 14 Apr"}));
    // Team sync has a link, so a missing button here comes from the day and not from the lack of a
    // link.
    for (MeetingRow *row : rows(upcoming))
        EXPECT_TRUE(!row->joinButton() && !row->isNow()) << "upcoming rows never join";
}

TEST_F(MeetingsViewTest, TheHomeBlockTellsTomorrowsFirstMeetingOnAnEmptyDay)
{
    makeModel();
    HomeBlockView block(HomeBlock::meetings, *model, {});
    ASSERT_TRUE(showPage(block, QSize(260, 200)));
    // The only event is tomorrow, so today is empty and the block falls back to its line about
    // tomorrow.
    connect(event("Team sync", berlin(2025, 4, 11, 9, 30), 30));
    EXPECT_NE(child(&block, "noMeetings"), nullptr);
    EXPECT_EQ(child<ElidedLabel>(&block, "tomorrowLine")->text(), QStringLiteral("Tomorrow 09:30 \u00b7 Team sync"));
    EXPECT_EQ(child<ElidedLabel>(&block, "miniDate")->text(), QStringLiteral("Thu, 10 Apr"));

    // Too long for the block: cut after a whole word, with an ellipsis, inside the block.
    const QString longTitle = QStringLiteral("Team weekly planning with the design and product groups");
    // Four minutes past midnight is already tomorrow. This call replaces the earlier event, so the
    // line has a single candidate.
    connect(event("Team weekly planning with the design and product groups", berlin(2025, 4, 11, 0, 4), 30));
    // Looked up again after the calendar changed, in case the block has built a new label for it.
    auto *line = child<ElidedLabel>(&block, "tomorrowLine");
    ASSERT_NE(line, nullptr);
    const QString full = QStringLiteral("Tomorrow 00:04 \u00b7 ") + longTitle;
    // text() keeps the full string, while shownText() is the shortened form that is drawn; the
    // checks below compare the two.
    EXPECT_EQ(line->text(), full);
    const QString shown = line->shownText();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Without the ellipsis, what is left must begin the full line and be followed there by a
    // space. A cut inside a word would be followed by a letter.
    const QString kept = shown.chopped(1);
    EXPECT_TRUE(full.startsWith(kept) && full.at(kept.size()) == QLatin1Char(' ')) << "ends on a whole word: "
                                                                                 << shown.toStdString();
    // The cut has to keep more than the title's first word, so a line shortened far too early
    // fails as well.
    EXPECT_GT(kept.size(), QStringLiteral("Tomorrow 00:04 \u00b7 Team").size()) << shown.toStdString();
    EXPECT_LE(QFontMetricsF(line->font()).horizontalAdvance(shown), line->width());
    // The label's right edge in the block's own coordinates. A label that fits its text could
    // still reach past the block.
    EXPECT_LE(line->mapTo(&block, QPoint(line->width(), 0)).x(), block.width()) << "the line stays inside the block";

    // The same block goes from an empty day to a full one, and the line about tomorrow gives way
    // to three rows.
    connect(day());
    EXPECT_EQ(rows(&block).size(), 3);
    EXPECT_TRUE(model->calendar().liveMeeting().has_value());
    for (MeetingRow *row : rows(&block))
        EXPECT_EQ(row->shownTitle(), row->meeting().title) << "a short title shows whole beside Join";
}

// A Home block is about 200 points wide: with a Join button and a locale's long time
// ("11:58 PM") the title still keeps its share and more, the day period going under the clock
// first and the time drawn smaller only where that is not enough; wide rows keep the time at its
// full size on one line.
TEST(MeetingRowLayoutTest, TheTitleKeepsItsShareBesideTheTimeAndJoin)
{
    struct Case
    {
        const char *locale;
        qreal rowWidth;
        bool timeAtFullSize;
        bool stacked;
    };
    // The American time moves its day period under the clock at 201 but fits on one line at 221.
    // The German, Japanese and C times stay on one line even in narrow rows.
    const Case cases[] = {
        {"en_US", 201, true, true}, {"en_US", 221, true, false}, {"en_US", 600, true, false},
        {"de_DE", 201, true, false}, {"ja_JP", 201, true, false},
        {"C", 181, true, false},
    };
    for (const Case &c : cases) {
        // The locale's short time without seconds, as the rows write it.
        const QLocale locale(QString::fromLatin1(c.locale));
        // 23:58 has a two-digit hour in both 12-hour and 24-hour form. The pattern drops the
        // seconds together with the separator before them, so HH:mm:ss becomes HH:mm.
        const QString widest = locale.toString(
            QTime(23, 58), locale.timeFormat(QLocale::ShortFormat).remove(QRegularExpression(QStringLiteral("[:.]?s+"))));
        const MeetingRowLayout layout = meetingRowLayout(c.rowWidth, widest);
        // The width that the time, the title and Join have to share: a row of 201 leaves 201 - 12
        // - 3 - 8, or 178. These numbers have to match the row's own layout.
        const qreal inner = c.rowWidth - 2 * 6 - 3 - 8;
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(int(c.rowWidth)) + " " + widest.toStdString());
        // The title's minimum is a fixed share of the inner width; half a point is allowed for
        // rounding.
        EXPECT_GE(layout.title, MeetingRowLayout::titleShare * inner - 0.5);
        EXPECT_EQ(layout.timeSize == 11.5, c.timeAtFullSize) << layout.timeSize;
        EXPECT_EQ(layout.stacked, c.stacked);
        EXPECT_GE(layout.timeSize, MeetingRowLayout::minTimeSize);
        const QFont timeFont = Theme::font(layout.timeSize, QFont::Medium);
        // A stacked time is two texts in one column, so the clock and the day period are each
        // measured at their own size. An unstacked time has to fit as a whole.
        if (layout.stacked) {
            const ClockAndPeriod parts = splitDayPeriod(widest);
            EXPECT_EQ(parts.clock, QStringLiteral("11:58"));
            EXPECT_EQ(parts.period, QStringLiteral("PM"));
            EXPECT_LE(QFontMetricsF(timeFont).horizontalAdvance(parts.clock), layout.timeColumn) << "the clock fits";
            EXPECT_LE(QFontMetricsF(Theme::font(layout.periodSize, QFont::Medium)).horizontalAdvance(parts.period),
                      layout.timeColumn);
        } else {
            EXPECT_LE(QFontMetricsF(timeFont).horizontalAdvance(widest), layout.timeColumn) << "the time fits its column";
        }
        // Time column, gap of 8, title, gap of 4 and Join's width add up to the inner width. Width
        // taken from one part must therefore turn up in another, with neither overlap nor unused
        // space.
        EXPECT_NEAR(layout.timeColumn + 8 + layout.title + 4 + (std::ceil(QFontMetricsF(Theme::font(11, QFont::DemiBold))
                                                                               .horizontalAdvance("Join")) + 16),
                    inner, 0.01)
            << "nothing is lost between them";
    }
    // Where the title's share was all a Home block left it, set under the clock the day period
    // leaves it more: about half the row.
    const MeetingRowLayout home = meetingRowLayout(201, QStringLiteral("11:58 PM"));
    // For a row of 201 this asks for at least 0.48 of 178, about 85 points.
    EXPECT_GE(home.title, 0.48 * (201 - 2 * 6 - 3 - 8)) << home.title;
}

TEST_F(MeetingsViewTest, TheHeaderPillShowsTheLiveMeetingAndOpensTheTab)
{
    makeModel();
    MeetingPill pill(*model);
    EXPECT_TRUE(pill.isHidden()) << "no live meeting, no pill";

    // At 9:05 neither meeting has begun, yet both are near enough to be live. Investor call at
    // 9:10 is five minutes away and Pairing at 9:12 is seven, so the pill takes the first and
    // shows 5m.
    connect(event("Investor call", berlin(2025, 4, 10, 9, 10), 30, "https://acme.zoom.us/j/9")
            + event("Pairing", berlin(2025, 4, 10, 9, 12), 30));
    EXPECT_FALSE(pill.isHidden());
    EXPECT_EQ(pill.countdown(), QStringLiteral("5m")) << "the earliest live start counts";
    ASSERT_NE(pill.joinButton(), nullptr);
    EXPECT_EQ(pill.toolTip(), QStringLiteral("Investor call"));
    ASSERT_TRUE(showPage(pill, pill.sizeHint()));
    // The click lands near the pill's left edge, 12 points in and at half its height, and has to
    // switch the model to the Meetings tab.
    QTest::mouseClick(&pill, Qt::LeftButton, {}, QPoint(12, pill.height() / 2));
    EXPECT_EQ(model->interfaceState().tab(), NotchTab::meetings);

    // This replaces both earlier events. Pairing now began at 9:00 and is running, so the
    // countdown turns into "now".
    connect(event("Pairing", berlin(2025, 4, 10, 9, 0), 30));
    EXPECT_EQ(pill.countdown(), QStringLiteral("now"));
    EXPECT_EQ(pill.joinButton(), nullptr) << "without a link the pill shows the calendar symbol";
}
