/*
 * Checks when the full-screen meeting alert appears, what its card says and how it closes, with a
 * calendar file, a test clock and a fake window focus. start() writes the file, builds the model
 * on it, waits for the calendar and creates the alert last, so a setting that matters from the
 * beginning is written before that call. The tests then advance the clock by hand and settle
 * before they look at the windows a refresh opens. The long title test leaves the alert out and
 * measures a MeetingAlertScreen built directly.
 */
#include "AppModelFixture.h"
#include "FakeWindowFocus.h"
#include "PageTestSupport.h"

#include "platform/Defaults.h"
#include "tools/meetings/CalendarStore.h"
#include "CalendarWait.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/CoverWindow.h"
#include "ui/tools/meetings/MeetingAlert.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include <memory>

namespace {

class MeetingAlertTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        // Ten minutes before the two meetings at 10:00, so nothing is due when the alert is
        // created.
        clock.set(berlin(2025, 4, 10, 9, 50));
    }

    void TearDown() override
    {
        // The alert was built on the model, so it goes before the base class tears its fixture
        // down. The focus pointer is invalid from here on, as the alert owned its object.
        alert.reset();
        settle();
        AppModelTest::TearDown();
    }

    // Two meetings at 10:00 (the first with a link), one at 11:00 without; the meetings feature on.
    void start()
    {
        QFile file(path("work.ics"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file's times are in UTC and Berlin is two hours ahead in April: 080000Z is 10:00 on
        // the test clock and 090000Z is 11:00.
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                   "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:Design review\r\nDTSTART:20250410T080000Z\r\n"
                   "DTEND:20250410T083000Z\r\nLOCATION:https://www.acme.zoom.us/j/7\r\nEND:VEVENT\r\n"
                   "BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Second at ten\r\nDTSTART:20250410T080000Z\r\n"
                   "DTEND:20250410T090000Z\r\nEND:VEVENT\r\n"
                   "BEGIN:VEVENT\r\nUID:c\r\nSUMMARY:Lunch\r\nDTSTART:20250410T090000Z\r\n"
                   "DTEND:20250410T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        file.close();
        // The file's path is in the settings before makeModel(), so the model finds it when it is
        // built.
        Defaults::suite().setStringList(QStringLiteral("calendarFiles"), {path("work.ics")});
        makeModel();
        model->setFeature(Feature::meetings, true);
        ASSERT_TRUE(waitForCalendar(model->calendar()));
        auto fake = std::make_unique<FakeWindowFocus>();
        // The plain pointer is taken before the move below, which leaves the unique_ptr empty.
        focus = fake.get();
        // The window that has the focus before any alert. Dismiss must activate this same number
        // again, which the first test checks.
        focus->focused = 0x3c00009;
        alert = std::make_unique<MeetingAlert>(*model, std::move(fake));
        settle();
    }

    static MeetingAlertScreen *screenOf(CoverWindow *window)
    {
        // Null when the window's content is of another type, so callers that can't be sure check
        // it first.
        return qobject_cast<MeetingAlertScreen *>(window->content());
    }

    std::unique_ptr<MeetingAlert> alert;
    // Not owned: it points into the object handed to the alert and is valid only as long as the
    // alert lives.
    FakeWindowFocus *focus = nullptr;
};

} // namespace

TEST_F(MeetingAlertTest, CoversEveryScreenAMinuteBeforeAndSwallowsTheSecondMeeting)
{
    start();
    EXPECT_TRUE(alert->windows().isEmpty()) << "ten minutes ahead is too early";
    // 9:50 plus nine minutes is 9:59, exactly 60 seconds before the start, hence "Starts in 1:00"
    // below.
    clock.advance(9 * 60 * 1000); // the store's refresh at 9:59
    settle();
    const QList<CoverWindow *> windows = alert->windows();
    ASSERT_EQ(windows.size(), QGuiApplication::screens().size());
    for (int i = 0; i < windows.size(); ++i) {
        // Windows are compared with screens index by index, so their order must follow
        // QGuiApplication::screens().
        EXPECT_EQ(windows[i]->geometry(), QGuiApplication::screens().at(i)->geometry());
        ASSERT_NE(screenOf(windows[i]), nullptr);
    }
    MeetingAlertScreen *card = screenOf(windows.first());
    EXPECT_EQ(child<QLabel>(card, "alertTitle")->text(), QStringLiteral("Design review"));
    EXPECT_EQ(card->statusText(), QStringLiteral("Starts in 1:00"));
    EXPECT_EQ(child<QLabel>(card, "alertTimeLine")->text(), QStringLiteral("10:00 \u2013 10:30 \u00b7 acme.zoom.us"));
    EXPECT_EQ(child<QLabel>(card, "alertHint")->text(), QStringLiteral("Return joins \u00b7 Esc dismisses"));
    EXPECT_EQ(child<PillButton>(card, "alertDismiss")->title(), QStringLiteral("Dismiss"));
    // 60 seconds less 5 leaves 0:55. Nothing settles in between, so the text has to be right as
    // soon as the clock has moved.
    clock.advance(5 * 1000);
    EXPECT_EQ(card->statusText(), QStringLiteral("Starts in 0:55")) << "the status follows the second";

    // 5 and 55 seconds make the full minute, so the clock now reads 10:00.
    clock.advance(55 * 1000); // the 10:00 refresh: the second meeting is due but swallowed
    settle();
    // The same window pointers as before: the second meeting neither replaced the windows nor
    // added to them.
    EXPECT_EQ(alert->windows(), windows);
    // The key is the event's UID, an @ and its start in seconds since 1970; 1744272000 is 08:00
    // UTC on 10 April 2025. Being in this list is what keeps the second meeting from alerting
    // after the first is dismissed.
    EXPECT_TRUE(alert->shown().contains(QStringLiteral("b@1744272000.0")));

    QTest::keyClick(windows.first(), Qt::Key_Escape);
    EXPECT_TRUE(alert->windows().isEmpty());
    EXPECT_EQ(focus->activated, QList<quint64>{0x3c00009u}) << "Dismiss gives the focus back";
    clock.advance(60 * 1000);
    settle();
    EXPECT_TRUE(alert->windows().isEmpty()) << "each meeting alerts once";
}

TEST_F(MeetingAlertTest, JoinOpensTheLinkKeepsFocusThereAndTheTimerCloses)
{
    start();
    clock.advance(9 * 60 * 1000);
    settle();
    ASSERT_FALSE(alert->windows().isEmpty());
    // Return goes to the card inside the window, while the first test sends Escape to the window
    // itself; both have to handle their keys.
    QTest::keyClick(screenOf(alert->windows().first()), Qt::Key_Return);
    ASSERT_EQ(urlOpener->opened.size(), 1);
    EXPECT_EQ(urlOpener->opened.first(), QUrl(QStringLiteral("https://www.acme.zoom.us/j/7")));
    EXPECT_TRUE(alert->windows().isEmpty());
    EXPECT_TRUE(focus->activated.isEmpty()) << "the app that opens the link keeps the focus";

    // At the 10:00 refresh the second meeting is due; it has no link, so OK is the default,
    // and the card closes five minutes after its start.
    clock.advance(60 * 1000);
    settle();
    ASSERT_FALSE(alert->windows().isEmpty());
    MeetingAlertScreen *card = screenOf(alert->windows().first());
    EXPECT_EQ(child<QLabel>(card, "alertTitle")->text(), QStringLiteral("Second at ten"));
    EXPECT_EQ(card->statusText(), QStringLiteral("Starting now"));
    EXPECT_EQ(child<PillButton>(card, "alertDismiss")->title(), QStringLiteral("OK"));
    EXPECT_EQ(card->findChild<QWidget *>(QStringLiteral("alertJoin")), nullptr);
    EXPECT_EQ(child<QLabel>(card, "alertHint")->text(), QStringLiteral("Esc dismisses"));
    // The clock stands at 10:00, so this reaches 10:04:59, one second short of the limit. The next
    // second has to close the card, with no settle in between.
    clock.advance(5 * 60 * 1000 - 1000);
    EXPECT_FALSE(alert->windows().isEmpty());
    clock.advance(1000);
    EXPECT_TRUE(alert->windows().isEmpty()) << "closed at 10:05";
}

TEST_F(MeetingAlertTest, TheSettingOffShowsNothingByItself)
{
    // Written before start(), so the alert is created with the setting already off.
    Defaults::suite().setBoolean(QStringLiteral("meetingFullScreenAlert"), false);
    start();
    clock.advance(9 * 60 * 1000);
    settle();
    EXPECT_TRUE(alert->windows().isEmpty());
    // The setting holds back only the alert that comes by time; a direct call shows the next
    // meeting regardless.
    alert->showNext();
    EXPECT_FALSE(alert->windows().isEmpty()) << "showing by hand still works";
}

TEST_F(MeetingAlertTest, Screenshot)
{
    if (screenshotFolder().isEmpty())
        GTEST_SKIP() << "set OMBREL_DOCS_DIR to write the picture";
    start();
    clock.advance(9 * 60 * 1000);
    settle();
    ASSERT_FALSE(alert->windows().isEmpty());
    CoverWindow *window = alert->windows().first();
    // The window fades in, so the picture waits until it is all but opaque. A limit just under 1
    // leaves room for rounding in the stored opacity.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->windowOpacity() >= 0.999; }, 3000));
    QTest::qWait(300);
    ASSERT_TRUE(window->grab().save(QDir(screenshotFolder()).filePath(QStringLiteral("meeting-alert.png")), "PNG"));
}

// A title too long for two lines at the card's width is cut after a whole word on its second
// line, with an ellipsis, and the label is as tall as its two lines: neither is clipped.
TEST_F(MeetingAlertTest, ALongTitleTakesTwoWholeLinesAndEndsWithAnEllipsis)
{
    const QString title = QStringLiteral("Quarterly planning with the design, product, research and platform groups, "
                                         "followed by the roadmap review and the hiring update for next year");
    const Meeting meeting{QStringLiteral("long@1"), title, clock.now().addSecs(60), clock.now().addSecs(3600),
                          std::nullopt, std::nullopt};
    // The two sizes reach both limits on the label's width. At 1280 the cap of 900 applies, as
    // 1280 - 80 is 1200; at 700 the limit is 700 - 80, or 620.
    for (const QSize size : {QSize(1280, 800), QSize(700, 500)}) {
        SCOPED_TRACE(size.width());
        MeetingAlertScreen card(meeting, {}, {});
        ASSERT_TRUE(showPage(card, size));
        settle();
        auto *label = child<QLabel>(&card, "alertTitle");
        // The card puts the line break into the text itself, so splitting at it gives the lines as
        // they are drawn.
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(title.startsWith(lines.at(0)));
        ASSERT_TRUE(lines.at(1).endsWith(QChar(0x2026))) << lines.at(1).toStdString();
        // Joining with a space and dropping the ellipsis must give back the beginning of the
        // title. The next character of the title then tells whether the cut fell at the end of a
        // word: a space or a comma does, a letter does not.
        const QString shown = lines.join(QLatin1Char(' ')).chopped(1);
        EXPECT_TRUE(title.startsWith(shown) && (title.at(shown.size()) == QLatin1Char(' ')
                                                || title.at(shown.size()) == QLatin1Char(',')))
            << "cut after a whole word: " << shown.toStdString();
        const QFontMetrics metrics(label->font());
        EXPECT_LE(label->width(), std::min(900, size.width() - 80));
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), label->width()) << line.toStdString();
        EXPECT_GE(label->height(), label->sizeHint().height()) << "no line is clipped";
        EXPECT_GE(label->height(), 2 * metrics.height());
        // Assistive technology still gets the whole title, although the label shows a cut one.
        EXPECT_EQ(label->accessibleName(), title);
    }
}
