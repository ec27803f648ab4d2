/*
 * Shows a HeaderBar over a real model at a fixed size, then checks which buttons it has, where
 * they lie and what a click on them changes in the model. Once a bar exists, a change to the model
 * or the bar's size is followed by settle() before the layout is read again. Positions are checked
 * as exact sums of button widths and gaps, so a change to either in the bar has to be followed
 * here. The update tests add a local feed and the test clock to bring up the pill at the right
 * end.
 */
#include "ShellTestSupport.h"

#include "app/Updates.h"
#include "ui/notch/HeaderBar.h"
#include "ui/notch/HeaderButtons.h"
#include "notch/HeaderContent.h"
#include "look/NotchGeometry.h"
#include "ui/notch/TabButton.h"
#include "look/Theme.h"
#include "platform/Defaults.h"
#include "store/TrayStore.h"
#include "store/WorkspaceData.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

// The full header. QRect::right() is x + width - 1, so something flush with its right end reports
// 691.
constexpr QSize kHeader(692, 36);

// Keeps the order given, which matters because comparing two lists with == compares their order
// too.
QList<NotchTab> tabsOf(std::initializer_list<NotchTab::Value> values)
{
    QList<NotchTab> out;
    for (const auto v : values)
        out.append(v);
    return out;
}

class HeaderBarTest : public ShellTest
{
protected:
    // A model whose notch shows exactly these tabs, in this order.
    AppModel &modelShowing(const QList<NotchTab> &tabs)
    {
        // Every feature stays on, so no listed tab drops out because its feature is off.
        AppModel &m = modelWith(allFeaturesBut());
        m.setVisibleTabs(tabs);
        return m;
    }

    // The buttons come in tab order, not sorted by position, so a caller can check the positions
    // against that order. A button moved outside the bar is left out by its geometry, even if Qt
    // still calls it visible.
    QList<TabButton *> visibleButtons(const HeaderBar &bar) const
    {
        QList<TabButton *> out;
        for (const NotchTab tab : bar.tabs()) {
            TabButton *b = bar.buttonFor(tab);
            if (b && b->isVisible() && b->geometry().intersects(bar.rect()))
                out.append(b);
        }
        return out;
    }
};

TEST_F(HeaderBarTest, ShowsAButtonPerShownTabAndAClickSelectsAndRecordsThePick)
{
    AppModel &m = modelWith(allFeaturesBut({Feature::media, Feature::pet}));
    m.setVisibleTabs(tabsOf({NotchTab::home, NotchTab::tray, NotchTab::media, NotchTab::reminders, NotchTab::pet,
                             NotchTab::calculator}));
    HeaderBar bar(m);
    showAt(bar, kHeader);

    // Media and pet are off in Features, so they have no button even though they are listed.
    EXPECT_EQ(bar.tabs(), tabsOf({NotchTab::home, NotchTab::tray, NotchTab::reminders, NotchTab::calculator}));
    EXPECT_EQ(bar.tabs(), m.shownTabs());
    QList<int> lefts;
    for (TabButton *b : visibleButtons(bar))
        lefts.append(b->x());
    ASSERT_EQ(lefts.size(), 4);
    EXPECT_TRUE(std::is_sorted(lefts.cbegin(), lefts.cend())) << "buttons run left to right in tab order";
    EXPECT_EQ(lefts.first(), 0);

    TabButton *tray = child<TabButton>(&bar, QStringLiteral("tab-tray"));
    EXPECT_EQ(tray->toolTip(), "Tray");
    // The tab shown and the tab picked are kept apart: home is on screen, yet nothing counts as
    // picked until a click.
    EXPECT_FALSE(m.interfaceState().pickedTab());
    // Counts over the whole test, so the second click below must leave the count at 1.
    QSignalSpy tabChanged(&m.interfaceState(), &InterfaceState::tabChanged);
    QTest::mouseClick(tray, Qt::LeftButton, {}, tray->rect().center());
    EXPECT_EQ(m.interfaceState().tab(), NotchTab::tray);
    EXPECT_EQ(m.interfaceState().pickedTab(), NotchTab::tray);
    EXPECT_EQ(tabChanged.count(), 1);
    EXPECT_TRUE(tray->isSelected());
    EXPECT_FALSE(bar.buttonFor(NotchTab::home)->isSelected());

    // Clicking the selected tab again records it as picked and changes nothing else.
    m.interfaceState().setPickedTab(std::nullopt);
    settle();
    // Looked up again, because the pointer from before settle() may no longer be the bar's current
    // button.
    tray = bar.buttonFor(NotchTab::tray);
    QTest::mouseClick(tray, Qt::LeftButton, {}, tray->rect().center());
    EXPECT_EQ(m.interfaceState().pickedTab(), NotchTab::tray);
    EXPECT_EQ(tabChanged.count(), 1);

    // Hiding a tab elsewhere takes its button away.
    m.setVisibleTabs(tabsOf({NotchTab::calculator, NotchTab::home}));
    settle();
    EXPECT_EQ(bar.tabs(), tabsOf({NotchTab::calculator, NotchTab::home}));
    // The button must be gone from the bar's children, not merely hidden.
    EXPECT_EQ(bar.findChild<TabButton *>(QStringLiteral("tab-tray")), nullptr);
}

TEST_F(HeaderBarTest, TheSelectedButtonIsTitledWhileThereIsRoom)
{
    AppModel &m = modelShowing(tabsOf({NotchTab::home, NotchTab::reminders, NotchTab::tray}));
    HeaderBar bar(m);
    showAt(bar, kHeader);
    m.interfaceState().setTab(NotchTab::reminders);
    settle();
    EXPECT_TRUE(bar.isTitled());
    TabButton *reminders = bar.buttonFor(NotchTab::reminders);
    TabButton *home = bar.buttonFor(NotchTab::home);
    EXPECT_TRUE(reminders->showsTitle());
    EXPECT_FALSE(home->showsTitle()) << "only the selected button shows its title";
    EXPECT_EQ(home->width(), 26);
    // The title's width is rounded up to whole points before the 38 around it are added: a title
    // 41.3 wide gives 42 + 38 = 80.
    EXPECT_EQ(reminders->width(), int(std::ceil(HeaderContent::titleWidth(NotchTab::reminders))) + 38);
    // The + 1 makes up for QRect::right() and the 2 is the gap. With reminders at 28 and 80 wide,
    // right() is 107 and the tray button starts at 110.
    EXPECT_EQ(bar.buttonFor(NotchTab::tray)->x(), reminders->geometry().right() + 1 + 2) << "2 points apart";

    // Eighteen buttons leave no room for a title beside them.
    QList<NotchTab> many;
    for (const NotchTab t : NotchTab::allCases())
        many.append(t);
    m.setVisibleTabs(many);
    settle();
    // Eighteen untitled buttons 2 points apart take 18 * 26 + 17 * 2 = 502 of the 692 points, and
    // the controls need room as well. A tab added to NotchTab::allCases() fails here first, and
    // the sum has to be done again.
    ASSERT_EQ(bar.tabs().size(), 18);
    EXPECT_FALSE(bar.isTitled());
    EXPECT_EQ(bar.buttonFor(NotchTab::reminders)->width(), 26);
}

TEST_F(HeaderBarTest, AroundACameraNotchTheMiddleStaysFreeAndButtonsThatDoNotFitGoOutOfSight)
{
    QList<NotchTab> all;
    for (const NotchTab t : NotchTab::allCases())
        all.append(t);
    AppModel &m = modelWith(allFeaturesBut());
    NotchGeometry notch;
    notch.hasNotch = true;
    notch.notchSize = QSizeF(200, 32);
    // The notch is set before the bar is built, so the bar has its gap from the first layout.
    m.setGeometry(notch);
    m.setVisibleTabs(all);
    m.interfaceState().setTab(NotchTab::routines);
    HeaderBar bar(m);
    // Framed narrower than the full header, the row cannot hold every shown tab.
    const QSize size(600, 36);
    showAt(bar, size);
    // The notch's 200 points and 12 more.
    EXPECT_EQ(bar.gap(), 212);
    EXPECT_EQ(bar.tabs().size(), m.maxTabs());
    EXPECT_FALSE(bar.isTitled());

    // At 600 wide the gap runs from 194 to 406. Seven buttons fill the left side exactly, 7 * 26 +
    // 6 * 2 = 194. On the right only 406 to 424 is left before the 176 kept for the controls, too
    // little for a button of 26, which is why seven stay in sight.
    const int gapLeft = (size.width() - 212) / 2;
    const int gapRight = (size.width() + 212) / 2;
    int inSight = 0;
    int outOfSight = 0;
    for (const NotchTab tab : bar.tabs()) {
        TabButton *b = bar.buttonFor(tab);
        if (b->geometry().right() < 0) {
            EXPECT_EQ(b->width(), 0) << "moved out of sight, never squeezed";
            // All seven must have been counted before the first missing one turns up. This proves
            // that the row ends there and that no later tab is fitted in after one that was left
            // out.
            EXPECT_EQ(inSight, 7) << "only the tabs after the first that fits nowhere go";
            ++outOfSight;
            continue;
        }
        ++inSight;
        EXPECT_EQ(b->size(), QSize(26, 24));
        // right() is the last point inside the button, so it must stay below the gap's first
        // point, while a left edge may equal the gap's end.
        const bool leftOfNotch = b->geometry().right() < gapLeft;
        const bool rightOfNotch = b->x() >= gapRight;
        EXPECT_TRUE(leftOfNotch || rightOfNotch) << tab.rawValue().toStdString() << " sits behind the notch";
        EXPECT_LE(b->geometry().right(), size.width() - 176) << "the right end is kept for the controls";
    }
    EXPECT_EQ(inSight, 7);
    EXPECT_EQ(outOfSight, m.maxTabs() - 7);

    auto *trailing = child(&bar, QStringLiteral("headerTrailing"));
    EXPECT_EQ(trailing->geometry().right(), size.width() - 1) << "the controls sit flush right";

    // At the full width the model's count of tabs fits on both sides of the notch.
    bar.resize(kHeader);
    settle();
    for (const NotchTab tab : bar.tabs())
        EXPECT_GE(bar.buttonFor(tab)->x(), 0) << tab.rawValue().toStdString();
    EXPECT_GE(bar.buttonFor(bar.tabs().last())->x(), (kHeader.width() + 212) / 2);
}

TEST_F(HeaderBarTest, TheTrayCountsItsItemsAndRemindersShowADotWhenOneIsOverdue)
{
    AppModel &m = modelShowing(tabsOf({NotchTab::home, NotchTab::tray, NotchTab::reminders}));
    HeaderBar bar(m);
    showAt(bar, kHeader);
    TabButton *tray = bar.buttonFor(NotchTab::tray);
    TabButton *reminders = bar.buttonFor(NotchTab::reminders);
    // No count at all, as opposed to a count of 0.
    EXPECT_FALSE(tray->badge()) << "an empty tray shows no count";
    EXPECT_FALSE(reminders->alert());

    QList<QUrl> files;
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("file%1.txt").arg(i);
        // Written to disk first, so the tray is given URLs of files that exist.
        writeFile(name, "x");
        files.append(QUrl::fromLocalFile(path(name)));
    }
    m.roots().tray().add(files, false);
    settle();
    EXPECT_EQ(tray->badge(), 12);
    auto *badge = bar.findChild<QWidget *>(QStringLiteral("tabBadge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->geometry().right(), tray->geometry().right() + 2) << "the count overhangs the corner";
    EXPECT_EQ(badge->y(), tray->y() - 2);

    // An overdue reminder in another workspace leaves the dot off; so do a reminder due later
    // and a done one.
    const Workspace first = m.workspace();
    m.workspaceEditor().createWorkspace(QStringLiteral("Other"));
    ASSERT_NE(m.workspace().id, first.id);
    m.space(first)->reminders().add(QStringLiteral("Elsewhere"), clock.now().addSecs(-60));
    ReminderStore &here = m.currentSpace()->reminders();
    here.add(QStringLiteral("Later"), clock.now().addSecs(3600));
    // Its time is an hour past, so only the done mark keeps the dot off.
    const auto done = here.add(QStringLiteral("Done"), clock.now().addSecs(-3600));
    here.setDone(*done, true);
    settle();
    EXPECT_FALSE(bar.buttonFor(NotchTab::reminders)->alert());

    // The only reminder that is past due, not done and in the current workspace, so the dot can
    // come from nothing else.
    here.add(QStringLiteral("Overdue"), clock.now().addSecs(-60));
    settle();
    EXPECT_TRUE(bar.buttonFor(NotchTab::reminders)->alert());
}

TEST_F(HeaderBarTest, ThePowerButtonFlipsTheQuitQuestionAndBrightensWhileItShows)
{
    AppModel &m = modelShowing(tabsOf({NotchTab::home}));
    HeaderBar bar(m);
    showAt(bar, kHeader);
    auto *power = child<PowerButton>(&bar, QStringLiteral("powerButton"));
    EXPECT_EQ(power->toolTip(), "Close Ombrel");
    EXPECT_EQ(power->size(), QSize(22, 24));
    EXPECT_EQ(power->symbolColor(), Theme::secondaryText());

    QTest::mouseClick(power, Qt::LeftButton, {}, power->rect().center());
    EXPECT_TRUE(m.askingQuit());
    EXPECT_EQ(power->symbolColor(), Theme::text());
    QTest::mouseClick(power, Qt::LeftButton, {}, power->rect().center());
    EXPECT_FALSE(m.askingQuit()) << "a second click closes the question again";

    // The point is inside the 22 by 24 widget but more than 13 points from its middle, while half
    // the width is 11. The question is closed at this moment, so a click that was taken would open
    // it and fail the check.
    QTest::mouseClick(power, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(m.askingQuit()) << "the corner lies outside the round button";
}

TEST_F(HeaderBarTest, TheSettingsButtonDoesNothingWhileThereIsNoMainWindow)
{
    AppModel &m = modelShowing(tabsOf({NotchTab::home}));
    HeaderBar bar(m);
    showAt(bar, kHeader);
    auto *settings = child<SettingsButton>(&bar, QStringLiteral("settingsButton"));
    EXPECT_EQ(settings->toolTip(), "Settings");
    QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
    // The click must leave alone what the power button and the tab buttons change: the quit
    // question and the tab.
    EXPECT_FALSE(m.askingQuit());
    EXPECT_EQ(m.interfaceState().tab(), NotchTab::home);
}

// Runs as version 1.2.9, so that the 1.3.0 in the fixture feed counts as newer.
class HeaderUpdateTest : public HeaderBarTest
{
protected:
    void SetUp() override
    {
        HeaderBarTest::SetUp();
        QCoreApplication::setApplicationVersion("1.2.9");
    }
    void TearDown() override
    {
        // The version belongs to the whole process, so it is cleared for the tests that run after
        // this one.
        QCoreApplication::setApplicationVersion(QString());
        HeaderBarTest::TearDown();
    }

    // Starts the checks on the fixture feed and runs the first one.
    void findUpdate(AppModel &m)
    {
        // The feed has to be set before start(), so that the first check already reads the
        // fixture.
        Defaults::standard().setString(
            "updateFeedURL", QUrl::fromLocalFile(fixturesDir() + QStringLiteral("/updates/appcast.xml")).toString());
        // Listens before the checks start, so a check that ends while the clock is advanced is
        // still counted.
        QSignalSpy finished(&m.updates(), &Updates::checkFinished);
        m.updates().start();
        clock.advance(60 * 1000);
        // QSignalSpy::wait() sees only signals that arrive after it is called. If the check has
        // already finished, waiting alone would sit out the five seconds and fail, so the count is
        // looked at first.
        ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
        ASSERT_EQ(m.updates().waiting(), QStringLiteral("1.3.0"));
    }
};

TEST_F(HeaderUpdateTest, TheUpdatePillShowsOnlyWhileAnUpdateWaitsAndInstallsFromItsPage)
{
    AppModel &m = modelShowing(tabsOf({NotchTab::home, NotchTab::tray}));
    HeaderBar bar(m);
    showAt(bar, kHeader);
    auto *pill = child<QAbstractButton>(&bar, QStringLiteral("updatePill"));
    auto *trailing = child(&bar, QStringLiteral("headerTrailing"));
    EXPECT_FALSE(pill->isVisible());
    // Measured while the pill is hidden, as the base for the wider row below.
    const int narrow = trailing->width();

    findUpdate(m);
    settle();
    EXPECT_TRUE(pill->isVisible());
    EXPECT_EQ(pill->toolTip(), "Install Ombrel 1.3.0");
    EXPECT_EQ(pill->height(), 22);
    // The row grows by the pill and 8 points of spacing. Its right end stays where it was, so the
    // growth goes to the left, towards the tabs.
    EXPECT_EQ(trailing->width(), narrow + pill->width() + 8);
    EXPECT_EQ(trailing->geometry().right(), kHeader.width() - 1);

    QSignalSpy finished(&m.updates(), &Updates::checkFinished);
    QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
    // The click leads to another checkFinished, and the opened address is read only after it.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
    // urlOpener records the addresses the app opens, so the test can read the release page from
    // its list.
    ASSERT_EQ(urlOpener->opened.size(), 1);
    EXPECT_EQ(urlOpener->opened.first(), QUrl("https://ombrel.example/releases/1.3.0"));
    EXPECT_FALSE(m.interfaceState().showsUpdateNotes()) << "the pill installs; the notes open from the info button";
    settle();
    // Installing also clears the waiting version, and with it the pill goes away again.
    EXPECT_FALSE(m.updates().waiting());
    EXPECT_FALSE(pill->isVisible());
}

} // namespace
