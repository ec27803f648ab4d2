/*
 * Checks two header decisions: whether the selected tab has room to show its title, and whether
 * the dot for overdue reminders is lit. Both functions get what they need as arguments, the
 * current time included, so the tests run without a window or a clock.
 */
#include "notch/HeaderContent.h"

#include "store/Reminder.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

TEST(HeaderContentTest, TheSelectedTitleShowsOnlyWhereItFits)
{
    struct Case
    {
        const char *what;
        int shownCount;
        bool shownTabAmongThem;
        double titleWidth;
        bool hasNotch;
        double notchWidth;
        bool titled;
    };
    // Beside a 200-point notch the row keeps 212 points free: (692 - 212) / 2 = 240 of room.
    // Without a notch there are 516.
    const Case cases[] = {
        {"notch: 6 buttons and a 50-point title need 228", 6, true, 50, true, 200, true},
        {"notch: 7 buttons and a 50-point title need 256", 7, true, 50, true, 200, false},
        {"notch: exactly full", 6, true, 62, true, 200, true},
        {"notch: half a point over rounds up", 6, true, 62.5, true, 200, false},
        {"plain: 17 buttons and a 40-point title need 526", 17, true, 40, false, 0, false},
        {"plain: 17 buttons and a 30-point title need 516", 17, true, 30, false, 0, true},
        {"plain: the notch width is ignored without a notch", 17, true, 30, false, 200, true},
        {"a shown tab that has no button is titled anyway", 18, false, 400, false, 0, true},
        {"a notch of no width counts as none", 17, true, 30, true, -12, true},
    };
    // The needs named in the labels come to 28 a button, plus the title, plus 10: 6 × 28 + 50 + 10
    // = 228. A notch of width -12 leaves a gap of -12 + 12 = 0, so the plain room of 516 applies
    // to it.
    for (const Case &c : cases) {
        QList<NotchTab> shown;
        // Index 0 is skipped and one row shows 18 tabs, so allCases() has to hold at least 19.
        for (int i = 0; i < c.shownCount; ++i)
            shown.append(NotchTab::allCases().at(i + 1));
        const NotchTab selected = c.shownTabAmongThem ? shown.first() : NotchTab(NotchTab::home);
        EXPECT_EQ(HeaderContent::isTitled(shown, selected, c.titleWidth, c.hasNotch, c.notchWidth), c.titled) << c.what;
    }
    EXPECT_EQ(HeaderContent::gap(true, 200), 212);
    EXPECT_EQ(HeaderContent::gap(false, 200), 0);
}

TEST(HeaderContentTest, OnlyOpenRemindersThatAreDueLightTheDot)
{
    const QDateTime now(QDate(2025, 3, 4), QTime(12, 0), Qt::UTC);
    // Due times count from the fixed now, and negative seconds lie in the past. doneAt is filled
    // only for a done reminder, so that the two fields agree.
    auto reminder = [&](qint64 secondsFromNow, bool done) {
        Reminder r;
        r.id = QUuid::createUuid();
        r.title = QStringLiteral("Call");
        r.dueAt = now.addSecs(secondsFromNow);
        r.isDone = done;
        if (done)
            r.doneAt = now;
        return r;
    };
    struct Case
    {
        const char *what;
        QList<Reminder> reminders;
        bool lit;
    };
    const Case cases[] = {
        {"none", {}, false},
        {"due later", {reminder(60, false)}, false},
        {"due now exactly is not earlier than now", {reminder(0, false)}, false},
        {"overdue but done", {reminder(-60, true)}, false},
        {"overdue and open", {reminder(-60, false)}, true},
        {"one overdue among others", {reminder(60, false), reminder(-3600, true), reminder(-1, false)}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HeaderContent::hasOverdueReminder(c.reminders, now), c.lit) << c.what;
}

} // namespace
