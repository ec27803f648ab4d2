// Renders the routines, reminders and archive pages with sample data into PNG files, when
// OMBREL_DOCS_DIR names the folder to write them to (the docs/ pictures); skipped otherwise.

#include "AppModelFixture.h"

#include "ui/notch/MoonlightBackground.h"
#include "look/Theme.h"
#include "ui/planner/archive/ArchiveView.h"
#include "ui/planner/reminders/ReminderCard.h"
#include "ui/planner/reminders/RemindersView.h"
#include "ui/planner/routines/RoutinesView.h"
#include "ui/planner/routines/WeekColumn.h"
#include "store/DataFiles.h"
#include "store/TimerStore.h"
#include "store/WorkspaceData.h"

#include "PageTestSupport.h"

#include <QBoxLayout>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>

namespace {

class PageScreenshotsTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        if (screenshotFolder().isEmpty())
            GTEST_SKIP() << "set OMBREL_DOCS_DIR to a folder to write the page pictures";
        QDir().mkpath(screenshotFolder());
        clock.set(berlin(2025, 4, 10, 16, 20)); // a Thursday in week 2
        QDir().mkpath(path(QStringLiteral("Workspaces/Personal")));
    }

    static RoutineItem routine(const char *title, int week, QStringList done = {}, std::optional<QList<int>> months = {})
    {
        return RoutineItem{QUuid::createUuid(), QString::fromUtf8(title), week, done, months};
    }
};

TEST_F(PageScreenshotsTest, Routines)
{
    writeFile("Workspaces/Personal/routines.json",
              encodeRecordList(QList<RoutineItem>{
                  routine("Pay rent", 1, {"2025-04"}),
                  routine("Check bank statements", 1, {"2025-04"}),
                  routine("Water the cactus", 2, {"2025-04"}),
                  routine("Clean the coffee machine and descale the kettle", 2),
                  routine("Quarterly tax prepayment", 2, {}, QList<int>{1, 4, 7, 10}),
                  routine("Replace water filter", 3, {}, QList<int>{3, 9}),
                  routine("Back up the photo library", 3),
                  routine("Call grandma", 4),
              }));
    RoutineStore routines(path(QStringLiteral("Workspaces/Personal")));
    auto *view = new RoutinesView(routines);
    std::unique_ptr<QWidget> panel(notchPanel(view));
    ASSERT_TRUE(showPage(*panel, QSize(760, 300)));
    EXPECT_TRUE(saveScreenshot(panel.get(), QStringLiteral("routines.png")));
}

TEST_F(PageScreenshotsTest, Reminders)
{
    writeFile("Workspaces/Personal/reminders.json",
              encodeRecordList(QList<Reminder>{
                  {QUuid::createUuid(), "Send the invoice", berlin(2025, 4, 10, 15, 30), false, {}},
                  {QUuid::createUuid(), "Pick up the parcel", berlin(2025, 4, 10, 18, 0), false, {}},
                  {QUuid::createUuid(), "Book the dentist", berlin(2025, 4, 11, 9, 30), false, {}},
                  {QUuid::createUuid(), "Water the plants", berlin(2025, 4, 10, 9, 0), true, berlin(2025, 4, 10, 9, 5)},
              }));
    writeFile("Workspaces/Personal/countdowns.json",
              encodeRecordList(QList<Countdown>{{QUuid::createUuid(), "Anna's birthday", berlin(2025, 4, 11, 0, 0)},
                                                {QUuid::createUuid(), "Summer holiday", berlin(2025, 7, 18, 0, 0)}}));
    const QString root = dataDir();
    TimerStore timers(root);
    timers.start(QStringLiteral("Tea"), 240);
    timers.start(QStringLiteral("Laundry"), 2700);
    ReminderStore reminders(path(QStringLiteral("Workspaces/Personal")));
    CountdownStore countdowns(path(QStringLiteral("Workspaces/Personal")));
    auto *view = new RemindersView(reminders, countdowns, timers, nullptr);
    std::unique_ptr<QWidget> panel(notchPanel(view));
    ASSERT_TRUE(showPage(*panel, QSize(760, 370)));
    QTest::keyClicks(view->reminderCard()->findChild<QLineEdit *>(QStringLiteral("reminderText")),
                     QStringLiteral("Call the bank"));
    QTest::keyClicks(view->reminderCard()->findChild<QLineEdit *>(QStringLiteral("reminderWhen")), QStringLiteral("1745"));
    EXPECT_TRUE(saveScreenshot(panel.get(), QStringLiteral("reminders.png")));
    // Nothing of the typed text is to be added when the picture goes.
    view->reminderCard()->findChild<QLineEdit *>(QStringLiteral("reminderText"))->clear();
}

TEST_F(PageScreenshotsTest, Archive)
{
    writeFile("Workspaces/Personal/todos.json",
              encodeRecordList(QList<TodoItem>{
                  {QUuid::createUuid(), "File the tax return", true, berlin(2025, 4, 1), berlin(2025, 4, 9, 17, 10)},
                  {QUuid::createUuid(), "Order new running shoes", true, berlin(2025, 4, 1), berlin(2025, 4, 8, 12, 0)},
                  {QUuid::createUuid(), "Renew the passport", true, berlin(2025, 4, 1), berlin(2025, 4, 7, 9, 40)},
                  {QUuid::createUuid(), "Plan the team offsite", true, berlin(2025, 3, 20), berlin(2025, 4, 5, 11, 0)},
                  {QUuid::createUuid(), "Fix the bike light", true, berlin(2025, 3, 20), berlin(2025, 4, 4, 19, 30)},
                  {QUuid::createUuid(), "Old thing", true, berlin(2025, 3, 1), berlin(2025, 3, 12, 8, 0)},
              }));
    writeFile("Workspaces/Personal/reminders.json",
              encodeRecordList(QList<Reminder>{
                  {QUuid::createUuid(), "Call the plumber", berlin(2025, 4, 9, 10, 0), true, berlin(2025, 4, 9, 10, 20)},
                  {QUuid::createUuid(), "Return library books", berlin(2025, 4, 6, 15, 0), true, std::nullopt},
                  {QUuid::createUuid(), "Pay the electricity bill", berlin(2025, 4, 4, 9, 0), true, berlin(2025, 4, 4, 9, 2)},
              }));
    makeModel();
    auto *backdrop = new MoonlightBackground;
    setSurface(backdrop, Surface::moonlight);
    std::unique_ptr<QWidget> window(backdrop);
    auto *layout = new QVBoxLayout(backdrop);
    layout->setContentsMargins(20, 18, 20, 20);
    layout->addWidget(new ArchiveView(*model));
    ASSERT_TRUE(showPage(*window, QSize(720, 380)));
    EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral("archive.png")));
}

} // namespace
