/*
 * Checks which notice the model presents as time is moved by hand on the fixture's clock. A toast
 * goes in front of the alerts and ends by itself after its seconds, while alerts wait behind it
 * until they are removed or the notch is opened. Each test builds its model with makeModel, after
 * writing the data files that the model has to load, then posts notices and reads the result back.
 * The last tests raise alerts through reminders and timers to check their wording.
 */
#include "AppModelFixture.h"

#include "store/Json.h"
#include "store/ReminderAlerts.h"
#include "store/TimerStore.h"

#include <QSignalSpy>

namespace {

class NoticeTest : public AppModelTest
{
};

// Each step: at this many ms after the start, show this toast (text, seconds) or just look.
struct Step
{
    // Counted from the start of the case, not from the step before, so the steps of a case must be
    // in rising order.
    qint64 at;
    const char *show;     // null: only look at the toast
    // Zero gives a toast that does not end by itself; the value is not used when show is null.
    double seconds;
    const char *expected; // the toast's text after the step, null for none
};

TEST_F(NoticeTest, ToastEndsAfterItsSecondsUnlessAnotherTookItsPlace)
{
    struct Case
    {
        const char *name;
        QList<Step> steps;
    };
    // The times sit on the edges: "Second", shown at 2000 for 5 seconds, is still there at 6999
    // and gone at 7000. The repeated "Same" does not start its time again, so it ends at 5000 and
    // not at 7000.
    const QList<Case> cases = {
        {"a later toast is not cleared by the first one's timer",
         {{0, "First", 5, "First"}, {2000, "Second", 5, "Second"}, {5000, nullptr, 0, "Second"},
          {6999, nullptr, 0, "Second"}, {7000, nullptr, 0, nullptr}}},
        {"the same toast again ends with the first call's timer",
         {{0, "Same", 5, "Same"}, {2000, "Same", 5, "Same"}, {4999, nullptr, 0, "Same"},
          {5000, nullptr, 0, nullptr}, {8000, nullptr, 0, nullptr}}},
        {"zero seconds stays until the next toast",
         {{0, "Stays", 0, "Stays"}, {60000, nullptr, 0, "Stays"}, {61000, "Next", 1, "Next"},
          {62000, nullptr, 0, nullptr}}},
    };
    for (const Case &c : cases) {
        AppModel &m = makeModel();
        qint64 elapsed = 0;
        for (const Step &step : c.steps) {
            // The clock takes a distance, so the absolute time is turned into one: from 5000 to
            // 6999 it moves by 1999, then by a single millisecond to 7000.
            clock.advance(step.at - elapsed);
            elapsed = step.at;
            if (step.show)
                m.notices().showToast(QString::fromUtf8(step.show), Notice::Tone::normal, step.seconds);
            const auto toast = m.notices().toast();
            if (step.expected) {
                // Stops the test here when there is no toast, because the next lines dereference
                // it.
                ASSERT_TRUE(toast.has_value()) << c.name << " at " << step.at;
                EXPECT_EQ(toast->text, QString::fromUtf8(step.expected)) << c.name << " at " << step.at;
                EXPECT_FALSE(toast->symbol.has_value());
            } else {
                EXPECT_FALSE(toast.has_value()) << c.name << " at " << step.at;
            }
        }
    }
}

TEST_F(NoticeTest, ShowingAnEqualToastNotifiesOnce)
{
    AppModel &m = makeModel();
    // Zero seconds below keeps a toast's own ending from adding to the count.
    QSignalSpy spy(&m.notices(), &Notices::toastChanged);
    m.notices().showToast("Hi", Notice::Tone::normal, 0);
    m.notices().showToast("Hi", Notice::Tone::normal, 0);
    EXPECT_EQ(spy.count(), 1);
    // The tone is part of what makes toasts equal, so the same text in another tone notifies
    // again.
    m.notices().showToast("Hi", Notice::Tone::attention, 0);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(NoticeTest, AlertsAreKeptOncePerTextAndCurrentNoticeCountsTheOthers)
{
    AppModel &m = makeModel();
    EXPECT_FALSE(m.notices().current().has_value());

    m.notices().postAlert("Tea · done", QStringLiteral("timer"));
    m.notices().postAlert("Tea · done", QStringLiteral("alarm.fill")); // same text, other symbol: ignored
    // Must hold before first() is called, which needs a list that is not empty.
    ASSERT_EQ(m.notices().alerts().size(), 1);
    EXPECT_EQ(m.notices().alerts().first().tone, Notice::Tone::attention);
    EXPECT_EQ(m.notices().alerts().first().symbol, QStringLiteral("timer"));
    EXPECT_EQ(m.notices().current()->text, "Tea · done"); // one alert: no count

    m.notices().postAlert("Call the bank", QStringLiteral("alarm.fill"));
    m.notices().postAlert("Claude needs your OK · open the notch", QStringLiteral("hand.raised.fill"));
    const auto shown = m.notices().current();
    ASSERT_TRUE(shown.has_value());
    // The newest of three alerts is shown, and the other two become "+2".
    EXPECT_EQ(shown->text, "Claude needs your OK · open the notch  +2");
    EXPECT_EQ(shown->symbol, QStringLiteral("hand.raised.fill"));
    EXPECT_EQ(shown->tone, Notice::Tone::attention);

    m.notices().showToast("Archive saved to Downloads", Notice::Tone::success, 5);
    // The toast hides the alerts without dropping them, and carries no count; once its 5 seconds
    // are over the same alert text returns.
    EXPECT_EQ(m.notices().current(), (Notice{"Archive saved to Downloads", Notice::Tone::success, std::nullopt}));
    clock.advance(5000);
    EXPECT_EQ(m.notices().current()->text, "Claude needs your OK · open the notch  +2");

    m.notices().removeAlerts([](const Notice &n) { return n.symbol == QStringLiteral("hand.raised.fill"); });
    QStringList left;
    for (const Notice &n : m.notices().alerts())
        left.append(n.text);
    EXPECT_EQ(left, (QStringList{"Tea · done", "Call the bank"}));
}

TEST_F(NoticeTest, OpeningTheNotchClearsAlertsButKeepsTheToast)
{
    AppModel &m = makeModel();
    m.notices().postAlert("One", std::nullopt);
    m.notices().postAlert("Two", std::nullopt);
    m.notices().postAlert("Three", std::nullopt);
    m.interfaceState().setIsExpanded(true);
    EXPECT_TRUE(m.notices().alerts().isEmpty());
    EXPECT_FALSE(m.notices().current().has_value());

    // Closed again so that the next call is a real opening, with one alert and one toast waiting.
    m.interfaceState().setIsExpanded(false);
    m.notices().postAlert("Four", std::nullopt);
    m.notices().showToast("Still here", Notice::Tone::normal, 0);
    m.interfaceState().setIsExpanded(true);
    EXPECT_TRUE(m.notices().alerts().isEmpty());
    EXPECT_EQ(m.notices().current()->text, "Still here");
}

TEST_F(NoticeTest, ReminderAndTimerAlertTexts)
{
    // Two workspaces, written before the model is made. The name is added only for a reminder
    // outside the current one, so "Work" appears and "Personal" does not.
    writeFile("workspaces.json", R"([{"id":"A","title":"Personal"},{"id":"B","title":"Work"}])");
    AppModel &m = makeModel();
    ASSERT_EQ(m.workspace().id, "A");
    Reminder r;
    r.title = "Call the bank";
    m.reminderDue(r, Workspace{"B", "Work"});
    m.reminderDue(r, Workspace{"A", "Personal"});
    CountdownTimer tea;
    tea.title = "Tea";
    m.timerDone(tea);
    // A timer without a title gets a text of its own instead of starting with the separator.
    m.timerDone(CountdownTimer{});
    QStringList texts;
    QStringList symbols;
    for (const Notice &n : m.notices().alerts()) {
        texts.append(n.text);
        symbols.append(n.symbol.value_or("-"));
    }
    EXPECT_EQ(texts, (QStringList{"Call the bank · Work", "Call the bank", "Tea · done", "Timer done"}));
    EXPECT_EQ(symbols, (QStringList{"alarm.fill", "alarm.fill", "timer", "timer"}));
}

TEST_F(NoticeTest, ReminderOfTheOnlyWorkspaceHasNoWorkspaceName)
{
    AppModel &m = makeModel();
    ASSERT_EQ(m.workspaces().size(), 1);
    Reminder r;
    r.title = "Dentist";
    // This workspace is not the current one, yet its name is left out because the model lists just
    // one.
    m.reminderDue(r, Workspace{"elsewhere", "Elsewhere"});
    EXPECT_EQ(m.notices().alerts().first().text, "Dentist");
}

TEST_F(NoticeTest, TimerThatEndedWhileTheAppWasClosedIsReportedAtStart)
{
    // Thirty seconds before the fixture's current time, so the timer is already over when the
    // model loads it.
    const QString ended = isoDateText(clock.now().addSecs(-30));
    writeFile("timers.json", QStringLiteral(R"([{"id":"6F1C3C1E-8D9B-4D0B-9A43-0E4D4C8B7A11","title":"Tea",)"
                                            R"("duration":300,"endsAt":"%1"}])").arg(ended).toUtf8());
    AppModel &m = makeModel();
    m.reminderAlerts().start();
    ASSERT_EQ(m.notices().alerts().size(), 1);
    EXPECT_EQ(m.notices().alerts().first().text, "Tea · done");
    // Reporting the timer also takes it off the list.
    EXPECT_TRUE(m.roots().timers().items().isEmpty());
}

} // namespace
