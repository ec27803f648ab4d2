/*
 * Builds the app's model and notch window inside the test process, puts them into a chosen state
 * and saves the window's rendering as PNG files. A test sets the clock, defaults and data files
 * first, because the model made by makeModel() starts from them, then makes the shell, opens a
 * page and saves. The shell refers to the model, so it has to be destroyed before the model is
 * replaced or torn down. The test clock moves by hand, while animations and fades run in real time
 * and are waited for or held still.
 */
#include "CalendarWait.h"
#include "NotchTestSupport.h"

#include "BerlinTime.h"

#include "ambient/DockDisplay.h"
#include "planner/timers/BreakTimer.h"
#include "planner/timers/FocusLoop.h"
#include "ui/TabPages.h"
#include "ui/notch/EdgeRootView.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchRootView.h"
#include "ui/notch/NotchShell.h"
#include "ui/controls/FrameTicker.h"
#include "ui/planner/timers/TimersCard.h"
#include "platform/Defaults.h"
#include "store/DataFiles.h"
#include "store/NoteStore.h"
#include "store/ReminderStore.h"
#include "store/RoutineStore.h"
#include "store/RootStores.h"
#include "store/TimerStore.h"
#include "store/TodoStore.h"
#include "store/WorkspaceData.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Pictures of the notch for the documentation, written only when OMBREL_DOCS_DIR names a
// folder. Each is the panel window's own rendering, as the app shows it: where the notch draws
// nothing the picture stays see-through, and nothing is painted behind the pages.
class ShellScreenshotsTest : public NotchTest
{
protected:
    // The skip stops the test body from running, but TearDown() still runs, with no shell made.
    void SetUp() override
    {
        NotchTest::SetUp();
        m_folder = qEnvironmentVariable("OMBREL_DOCS_DIR");
        if (m_folder.isEmpty())
            GTEST_SKIP() << "set OMBREL_DOCS_DIR to write the pictures";
        Defaults::standard().remove(QStringLiteral("timerWave"));
        // The date and time are read in the machine's local zone and then converted: one hour
        // ahead of UTC, 9:15 becomes 8:15 UTC.
        clock.set(QDateTime(QDate(2025, 3, 4), QTime(9, 15)).toUTC());
    }

    // The shell goes first, while the model it refers to still exists. Objects handed to
    // deleteLater() are then deleted at once, since no event loop runs between here and the base
    // class's clean-up that would do it.
    void TearDown() override
    {
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        NotchTest::TearDown();
    }

    void fillWorkspace()
    {
        WorkspaceData &space = *model->currentSpace();
        space.note().setText(QStringLiteral("Ask Lena about the offsite dates\nDentist Thu 16:30"));
        for (const char *title : {"Send the March invoices", "Call the bank about the card", "Book train to Leipzig"})
            space.todos().add(QString::fromUtf8(title));
        // Index 2 exists because of the three adds above; toggleDone() takes the item's id, not
        // its position.
        space.todos().toggleDone(space.todos().items().at(2).id);
        space.routines().add(QStringLiteral("Pay rent"), 1);
        space.routines().add(QStringLiteral("Water the plants"), 1);
    }

    // Needs makeModel() first. The features are applied before the shell is built on the model.
    void makeShell()
    {
        model->applyFeatures();
        shell = std::make_unique<NotchShell>(*model, makeTabPage, services());
    }

    // Opens the panel, on `tab` if one is given, and returns once it has stopped growing. A failed
    // ASSERT here leaves this helper, not the test that called it.
    void open(std::optional<NotchTab> tab = std::nullopt)
    {
        shell->controller().expand(tab, false);
        // The drawn shape is compared with the one it is heading for, so the wait ends as soon as
        // the animation does, with 5 seconds as the limit. At a screen edge the shape is the edge
        // view's pill; otherwise it is the root view's body.
        const bool settledDown = QTest::qWaitFor([this] {
            QApplication::processEvents();
            NotchRootView *root = shell->panel()->rootView();
            if (EdgeRootView *edge = root->edgeView())
                return edge->pillRect() == edge->targetPillRect();
            return root->body() == root->targetBody();
        }, 5000);
        ASSERT_TRUE(settledDown);
        QTest::qWait(400); // the content's fade
        // A focused text field would show a blinking caret, and the picture would depend on the
        // moment it was taken.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
    }

    // Moving pictures (the timers' wave) stand still at `seconds`.
    void holdAnimations(double seconds)
    {
        // Reaches the tickers that exist in the panel now, so call it after the page that holds
        // them has been opened.
        for (FrameTicker *ticker : shell->panel()->findChildren<FrameTicker *>())
            ticker->hold(seconds);
        QTest::qWait(50);
    }

    // The panel as it shows, cut to `crop` (panel coordinates) when given.
    void save(const QString &name, std::optional<QRect> crop = std::nullopt)
    {
        QApplication::processEvents();
        // grab() gives device pixels, while `crop` is in the panel's own units, so the area is
        // scaled by the ratio. At a ratio of 2 a crop of 748 by 64 copies 1496 by 128 pixels;
        // without a crop, the size is divided by the ratio and multiplied back, which gives the
        // whole picture.
        const QPixmap picture = shell->panel()->grab();
        const qreal ratio = picture.devicePixelRatio();
        const QRect area = crop.value_or(QRect(QPoint(0, 0), picture.size() / ratio));
        const QImage image = picture.toImage().copy(QRect(area.topLeft() * ratio, area.size() * ratio));
        // Makes missing parent folders too, and does nothing when the folder is there.
        QDir().mkpath(m_folder);
        ASSERT_TRUE(image.save(m_folder + QLatin1Char('/') + name));
    }

    QString m_folder;
    std::unique_ptr<NotchShell> shell;
};

TEST_F(ShellScreenshotsTest, ClosedIslandOpenPanelAndEdgePanel)
{
    makeModel(allFeaturesBut(), {HomeBlock::note, HomeBlock::todos, HomeBlock::routines});
    fillWorkspace();
    makeShell();
    QTest::qWait(300);
    save(QStringLiteral("closed-island.png"), QRect(0, 0, 748, 64));

    open();
    save(QStringLiteral("open-panel.png"));

    // The old shell must be gone before makeModel() puts another model in place of the one it
    // refers to. The placement is written in between, so the second model and shell start with it,
    // and open() then waits on the edge view.
    shell.reset();
    Defaults::suite().setString("notchPlacement", "right");
    makeModel(allFeaturesBut(), {HomeBlock::note, HomeBlock::todos, HomeBlock::routines});
    fillWorkspace();
    makeShell();
    open();
    save(QStringLiteral("edge-panel.png"));
}

// What runs while the panel is shut: a timer's minutes and its glow round the island, a notice
// under it, and the tray tile with the date and with the timer's countdown.
TEST_F(ShellScreenshotsTest, ClosedIslandWithATimerANoticeAndTheTrayTile)
{
    makeModel(allFeaturesBut(), {HomeBlock::note});
    model->look().set(Look::showsDockDisplay, true);
    // The test clock counts milliseconds: 80 steps of 10 move it on by 800 ms. The date tile is
    // taken before the timer starts, as the countdown takes its place afterwards.
    for (int i = 0; i < 80; ++i)
        clock.advance(10);
    model->dockDisplay().renderer().snapshot(model->dockDisplay().frame()).save(m_folder + QStringLiteral("/tray-tile-date.png"));

    // Lengths are in seconds, so this is 25 minutes. It starts before the shell is made, so the
    // island has it from the beginning.
    model->roots().timers().start(QStringLiteral("Tea"), 25 * 60);
    makeShell();
    QTest::qWait(1000);
    holdAnimations(0.9);
    // The crop is centred on the 748-wide panel: 224 + 300 / 2 = 374. The notice's crop below has
    // the same centre, 174 + 400 / 2.
    save(QStringLiteral("closed-island-timer.png"), QRect(224, 0, 300, 56));
    // Lit up, and in the half-second that shows the colon.
    for (int i = 0; i < 130; ++i)
        clock.advance(10);
    QCoreApplication::processEvents();
    model->dockDisplay().renderer().snapshot(model->dockDisplay().frame()).save(m_folder + QStringLiteral("/tray-tile-countdown.png"));

    model->notices().showToast(QStringLiteral("Tea is ready"), Notice::Tone::attention, 0);
    QTest::qWait(200);
    save(QStringLiteral("closed-notice.png"), QRect(174, 0, 400, 90));
}

TEST_F(ShellScreenshotsTest, HomeWithItsThreeDefaultBlocks)
{
    makeModel(allFeaturesBut(), {HomeBlock::note, HomeBlock::todos, HomeBlock::routines});
    WorkspaceData &space = *model->currentSpace();
    space.note().setText(QStringLiteral("Ask Lena about the offsite dates\nDentist Thu 16:30\nWi-Fi: moonlight-42"));
    for (const char *title : {"Send the March invoices", "Call the bank about the card", "Book train to Leipzig",
                              "Renew the library books", "Order printer ink"})
        space.todos().add(QString::fromUtf8(title));
    // Five to-dos were added, so 3 and 4 are the last valid positions; the list is read again for
    // the second toggle.
    space.todos().toggleDone(space.todos().items().at(3).id);
    space.todos().toggleDone(space.todos().items().at(4).id);
    const QUuid rent = *space.routines().add(QStringLiteral("Pay rent"), 1);
    space.routines().add(QStringLiteral("Water the plants"), 1);
    space.routines().add(QStringLiteral("Back up the laptop"), 1);
    space.routines().toggleDone(rent);
    makeShell();
    open(NotchTab::home);
    save(QStringLiteral("home.png"));
}

TEST_F(ShellScreenshotsTest, RoutinesBoard)
{
    clock.set(berlin(2025, 4, 10, 16, 20)); // a Thursday in week 2
    makeModel();
    RoutineStore &routines = model->currentSpace()->routines();
    struct Sample
    {
        const char *title;
        int week;
        bool done;
    };
    for (const Sample s : {Sample{"Pay rent", 1, true}, Sample{"Check bank statements", 1, true},
                           Sample{"Water the cactus", 2, true},
                           Sample{"Clean the coffee machine and descale the kettle", 2, false},
                           Sample{"Quarterly tax prepayment", 2, false}, Sample{"Replace water filter", 3, false},
                           Sample{"Back up the photo library", 3, false}, Sample{"Call grandma", 4, false}}) {
        // add() may return no id, so only a routine that was really added is ticked off. The
        // samples have week 1 all done, week 2 partly done and the later weeks open.
        const auto id = routines.add(QString::fromUtf8(s.title), s.week);
        if (id && s.done)
            routines.toggleDone(*id);
    }
    makeShell();
    open(NotchTab::routines);
    save(QStringLiteral("routines.png"));
}

// The reminders page with its timers card, and the card alone cut from the same picture.
TEST_F(ShellScreenshotsTest, RemindersAndTheTimersCard)
{
    clock.set(berlin(2025, 4, 10, 16, 20));
    // Both files are written before makeModel(), so the stores find them when they load. At 16:20
    // the first two reminders are still ahead today, the third is tomorrow, and the last is
    // already done, with the time it was ticked.
    writeFile("Workspaces/Personal/reminders.json",
              encodeRecordList(QList<Reminder>{
                  {QUuid::createUuid(), "Send the invoice", berlin(2025, 4, 10, 17, 30), false, {}},
                  {QUuid::createUuid(), "Pick up the parcel", berlin(2025, 4, 10, 18, 0), false, {}},
                  {QUuid::createUuid(), "Book the dentist", berlin(2025, 4, 11, 9, 30), false, {}},
                  {QUuid::createUuid(), "Water the plants", berlin(2025, 4, 10, 9, 0), true, berlin(2025, 4, 10, 9, 5)},
              }));
    writeFile("Workspaces/Personal/countdowns.json",
              encodeRecordList(QList<Countdown>{{QUuid::createUuid(), "Anna's birthday", berlin(2025, 4, 11, 0, 0)},
                                                {QUuid::createUuid(), "Summer holiday", berlin(2025, 7, 18, 0, 0)}}));
    makeModel();
    model->focus().setRound(2);
    model->focus().startRound();
    TimerStore &timers = model->roots().timers();
    timers.start(QStringLiteral("Tea"), 12 * 60);
    timers.start(QStringLiteral("Bread dough"), 45 * 60);
    const auto laundry = timers.start(QStringLiteral("Laundry"), 40 * 60);
    // Laundry is paused after 7:13 and keeps 32:47 of its 40 minutes. The other two run for 3
    // minutes more, 10:13 in all, which leaves Tea 1:47 and Bread dough 34:47.
    clock.advance(7 * 60 * 1000 + 13 * 1000);
    timers.togglePause(*laundry);
    clock.advance(3 * 60 * 1000);
    makeShell();
    open(NotchTab::reminders);
    holdAnimations(1.1);
    auto *text = shell->panel()->findChild<QLineEdit *>(QStringLiteral("reminderText"));
    auto *when = shell->panel()->findChild<QLineEdit *>(QStringLiteral("reminderWhen"));
    ASSERT_TRUE(text && when);
    // Typed after open(), which takes the focus away from the fields.
    QTest::keyClicks(text, QStringLiteral("Call the bank"));
    QTest::keyClicks(when, QStringLiteral("1745"));
    save(QStringLiteral("reminders.png"));
    // Nothing of the typed text is to be added when the picture goes.
    text->clear();
    when->clear();

    TimersCard *card = shell->panel()->findChild<TimersCard *>();
    ASSERT_NE(card, nullptr);
    // mapTo() turns the card's corner into panel coordinates, which save() expects for its crop.
    save(QStringLiteral("timers.png"), QRect(card->mapTo(shell->panel(), QPoint(0, 0)), card->size()));
    model->focus().stop();
}

TEST_F(ShellScreenshotsTest, BreaksTab)
{
    makeModel();
    makeShell();
    model->breaks().setLength(3);
    model->breaks().setEvery(45);
    open(NotchTab::breaks);
    save(QStringLiteral("breaks.png"));
}

TEST_F(ShellScreenshotsTest, MeetingsTabWithWorldClocks)
{
    // Entries are parted by commas, each a label and a time zone id with a bar between them.
    Defaults::suite().setString(QStringLiteral("worldClocks"),
                                QStringLiteral("New York|America/New_York,Mumbai|Asia/Kolkata,Tokyo|Asia/Tokyo"));
    makeModel();
    makeShell();
    open(NotchTab::meetings);
    save(QStringLiteral("world-clocks.png"));
}

TEST_F(ShellScreenshotsTest, MeetingsTabAndHomeBlock)
{
    // 9:15 UTC is 10:15 in Berlin, where the tests run.
    auto event = [](const char *uid, const char *title, const char *start, const char *end, const char *where) {
        // iCalendar lines end in CRLF, and the Z marks a time as UTC: 113000Z in March is 12:30 in
        // Berlin. Starting from a QByteArray makes each + join text rather than add pointers.
        return QByteArray("BEGIN:VEVENT\r\nUID:") + uid + "\r\nSUMMARY:" + title + "\r\nDTSTART:" + start
               + "\r\nDTEND:" + end + "\r\nLOCATION:" + where + "\r\nEND:VEVENT\r\n";
    };
    writeFile("work.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nCOLOR:#4a90e2\r\n"
                              + event("a", "Standup", "20250304T080000Z", "20250304T081500Z", "https://acme.zoom.us/j/1")
                              + event("b", "Design review", "20250304T090000Z", "20250304T100000Z",
                                      "https://meet.google.com/abc-defg-hij")
                              + event("c", "Lunch with Ana", "20250304T113000Z", "20250304T123000Z", "Cafe Lotte")
                              + event("d", "Team sync", "20250305T083000Z", "20250305T090000Z", "")
                              + event("e", "Quarterly planning", "20250307T130000Z", "20250307T143000Z", "")
                              + "END:VCALENDAR\r\n");
    Defaults::suite().setStringList(QStringLiteral("calendarFiles"), {path("work.ics")});
    Defaults::suite().setString(QStringLiteral("worldClocks"), QStringLiteral("New York|America/New_York"));
    makeModel();
    QSet<Feature> features = model->features();
    features.insert(Feature::meetings);
    model->setFeatures(features);
    // The events arrive some time after the feature is switched on, so the pages are not built or
    // pictured until the calendar has them.
    ASSERT_TRUE(waitForCalendar(model->calendar()));
    model->setHomeBlocks({HomeBlock::meetings, HomeBlock::note, HomeBlock::todos});
    makeShell();
    open(NotchTab::meetings);
    save(QStringLiteral("meetings.png"));
    // The panel is shut and given real time to finish closing, so that the home page is pictured
    // after an opening of its own.
    shell->controller().collapse();
    QTest::qWait(600);
    open(NotchTab::home);
    save(QStringLiteral("meetings-home.png"));
}

} // namespace
