/*
 * Checks meetings that come from the desktop's calendar services instead of a file, as they reach
 * the Meetings page, the closed notch's mark and the full-screen alert. SetUp writes the sample
 * workday, starts the services and only then builds the model, and it skips the test where the
 * services can't run. The one test reads all three places from the same model, moves the clock
 * forward for the alert, then adds an event through the running services and waits for the open
 * page to follow.
 */
#include "AppModelFixture.h"
#include "CalendarWait.h"
#include "EdsServices.h"
#include "FakeWindowFocus.h"
#include "PageTestSupport.h"

#include "app/ClosedNotch.h"
#include "tools/meetings/CalendarStore.h"
#include "ui/tools/meetings/MeetingAlert.h"
#include "ui/tools/meetings/MeetingRow.h"
#include "ui/tools/meetings/MeetingsView.h"
#include "ui/controls/CoverWindow.h"

#include <QLabel>

#include <memory>

namespace {

// The search goes through the whole tree below the parent, so rows nested in other widgets count
// too. The expected lists depend on the order it returns.
QStringList titles(const QWidget *parent)
{
    QStringList list;
    for (const MeetingRow *row : parent->findChildren<MeetingRow *>())
        list.append(row->meeting().title);
    return list;
}

// The app's model on the desktop's calendars: Evolution Data Server's services on a bus of the
// test's own, with a local calendar of today, tomorrow, a declined and a weekly meeting.
class MeetingsFromDesktopTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        const QString skip = EdsServices::skipReason();
        // A skip here leaves out the test's body, but TearDown still runs, so it has to cope with
        // members that were never set.
        if (!skip.isEmpty())
            GTEST_SKIP() << skip.toStdString();
        // Ten minutes before Standup at 9:00, which gives the closed notch its "10m".
        clock.set(berlin(2025, 4, 10, 8, 50));
        // The calendar data is written before the services start, and the services run before the
        // model is built, so each finds its source in place. The rule ends the weekly series after
        // three meetings.
        EdsServices::writeWorkday("RRULE:FREQ=WEEKLY;COUNT=3\r\n");
        eds = std::make_unique<EdsServices>();
        ASSERT_TRUE(eds->start()) << eds->error().toStdString();
        makeModel();
        model->setFeature(Feature::meetings, true);
        ASSERT_TRUE(waitForCalendar(model->calendar()));
    }

    void TearDown() override
    {
        // Each part goes before the one it was built on: the alert before the model, the model
        // before the services. Resetting an empty pointer does nothing, which covers a skipped or
        // failed SetUp.
        alert.reset();
        settle();
        model.reset();
        eds.reset();
        AppModelTest::TearDown();
    }

    std::unique_ptr<EdsServices> eds;
    std::unique_ptr<MeetingAlert> alert;
};

} // namespace

TEST_F(MeetingsFromDesktopTest, TheTabTheAlertAndTheClosedMarkShowTheDesktopsMeetings)
{
    CalendarStore &calendar = model->calendar();
    ASSERT_TRUE(calendar.isDesktopConnected());
    EXPECT_EQ(calendar.access(), CalendarStore::Access::granted) << "no calendar file, yet connected";

    MeetingsView page(*model);
    ASSERT_TRUE(showPage(page, QSize(700, 260)));
    EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("connectCalendar")), nullptr);
    EXPECT_EQ(titles(page.todayCard()), (QStringList{"Standup", "Planning"})) << "the declined pitch is left out";
    auto *upcoming = page.findChild<QWidget *>(QStringLiteral("upcomingCard"));
    ASSERT_NE(upcoming, nullptr);
    EXPECT_EQ(titles(upcoming), (QStringList{"Roadmap", "Weekly sync", "Weekly sync"}));
    ASSERT_TRUE(calendar.tomorrowFirst());
    EXPECT_EQ(calendar.tomorrowFirst()->title, QStringLiteral("Roadmap"));
    const QList<MeetingRow *> rows = page.todayCard()->findChildren<MeetingRow *>();
    ASSERT_EQ(rows.size(), 2);
    ASSERT_NE(rows.first()->joinButton(), nullptr);
    EXPECT_EQ(rows.first()->joinButton()->url(), QUrl(QStringLiteral("https://acme.zoom.us/j/1")));
    EXPECT_EQ(rows.last()->meeting().color, QColor(0xe0, 0x1b, 0x24)) << "the Work calendar's colour";

    // The closed notch marks the meeting ten minutes ahead.
    const std::optional<ClosedMark> mark = model->closedNotch().closedMark();
    // The mark is optional, so it is checked before the lines below read through it.
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->kind, ClosedMark::Kind::meeting);
    EXPECT_EQ(mark->meeting.title, QStringLiteral("Standup"));
    EXPECT_EQ(model->closedNotch().closedMarkText(*mark), QStringLiteral("10m"));

    // A minute before its start the alert covers the screens.
    alert = std::make_unique<MeetingAlert>(*model, std::make_unique<FakeWindowFocus>());
    settle();
    // 8:50 plus nine minutes is 8:59, a minute before Standup.
    clock.advance(9 * 60 * 1000);
    settle();
    ASSERT_FALSE(alert->windows().isEmpty());
    auto *card = qobject_cast<MeetingAlertScreen *>(alert->windows().first()->content());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(child<QLabel>(card, "alertTitle")->text(), QStringLiteral("Standup"));

    // Written to the calendar while the app runs: it shows without a restart.
    QString error;
    // 14:30 UTC is 16:30 in Berlin, still today and after Planning, so the new row belongs at the
    // end of today's list.
    ASSERT_TRUE(eds->addEvents(QStringLiteral("work-calendar"),
                               EdsServices::event("added", "Added later", "20250410T143000Z", "20250410T150000Z"), &error))
        << error.toStdString();
    // The change comes from another process in real time, so the test waits for the page and
    // leaves the test clock alone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return titles(page.todayCard()).contains(QStringLiteral("Added later")); }, 30000))
        << titles(page.todayCard()).join(QLatin1String(", ")).toStdString();
    // The full list is compared once more, so a reload that doubled or dropped the earlier rows
    // would fail here.
    EXPECT_EQ(titles(page.todayCard()), (QStringList{"Standup", "Planning", "Added later"}));
}
