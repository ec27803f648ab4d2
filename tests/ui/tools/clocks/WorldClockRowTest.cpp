/*
 * Checks the row of world clocks and the globe button that adds to it, both living in one
 * TodayCard. open() stores the "worldClocks" setting, a comma-separated list of name|zone pairs,
 * then shows the card and finds the two widgets in it. Tests pick menu entries by title through
 * choose() and then compare setting, chips and globe, which have to agree after each choice.
 * Expected times and offsets are counted from a test clock set to 16:20 in Berlin.
 */
#include "AppModelFixture.h"
#include "PageTestSupport.h"

#include "platform/Defaults.h"
#include "ui/TabPages.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/tools/clocks/AddWorldClockButton.h"
#include "ui/tools/clocks/WorldClockRow.h"
#include "ui/tools/meetings/MeetingsView.h"

#include <QLabel>

#include <memory>

namespace {

class WorldClockRowTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        // In April Berlin is at UTC+2 and Tokyo at UTC+9, so 16:20 here is 23:20 there, which
        // gives the "+7h" expected below. A winter date would make it 8 hours.
        clock.set(berlin(2025, 4, 10, 16, 20));
    }

    // The Today card holds both views, as the Meetings page shows them.
    void open(const QString &setting, int width = 420)
    {
        // A null string leaves the setting unwritten, which differs from an empty one: that would
        // be stored.
        if (!setting.isNull())
            Defaults::suite().setString(QStringLiteral("worldClocks"), setting);
        page = std::make_unique<TodayCard>();
        ASSERT_TRUE(showPage(*page, QSize(width, 200)));
        settle();
        row = page->findChild<WorldClockRow *>();
        globe = page->findChild<AddWorldClockButton *>();
        ASSERT_NE(row, nullptr);
        ASSERT_NE(globe, nullptr);
    }

    QStringList chipNames() const
    {
        QStringList names;
        for (const WorldClockChip *chip : row->chips())
            names.append(chip->clock().name);
        return names;
    }

    static QStringList titles(const QList<MenuEntry> &entries)
    {
        QStringList list;
        for (const MenuEntry &entry : entries)
            list.append(entry.title);
        return list;
    }

    // Runs the handler of the first entry with this title, then lets the views catch up. An entry
    // that is disabled or has no handler, such as the offset label, fails the test and is not
    // called. FAIL is reached only when no title matched.
    void choose(const QList<MenuEntry> &entries, const QString &title)
    {
        for (const MenuEntry &entry : entries) {
            if (entry.title == title) {
                ASSERT_TRUE(entry.enabled && entry.handler) << title.toStdString();
                entry.handler();
                settle();
                return;
            }
        }
        FAIL() << "no menu entry " << title.toStdString();
    }

    std::unique_ptr<TodayCard> page;
    // Both are found inside the page, which owns them, so they are valid only as long as that page
    // is.
    WorldClockRow *row = nullptr;
    AddWorldClockButton *globe = nullptr;
};

} // namespace

TEST_F(WorldClockRowTest, NoClocksShowNoRowAndOfferEveryCity)
{
    open(QString());
    EXPECT_FALSE(row->isVisible());
    // The height has to be 0 as well, so that a row without clocks asks for no space.
    EXPECT_EQ(row->sizeHint().height(), 0);
    EXPECT_TRUE(globe->isEnabled());
    EXPECT_EQ(globe->toolTip(), QStringLiteral("Add a city's clock"));
    // With no clock set all 41 cities are offered. A city already shown is left out, hence the 39
    // in the next test with Paris and Tokyo.
    EXPECT_EQ(globe->menuEntries().size(), 41);
}

TEST_F(WorldClockRowTest, ChipsShowTimeAndOffsetAndFollowTheMinute)
{
    // The doubled and the trailing comma leave two empty pieces, which are skipped: four pieces
    // give two chips.
    open(QStringLiteral("Paris|Europe/Paris,,Tokyo|Asia/Tokyo,"));
    EXPECT_TRUE(row->isVisible());
    ASSERT_EQ(chipNames(), QStringList({"Paris", "Tokyo"}));
    const QStringList offered = titles(globe->menuEntries());
    EXPECT_EQ(offered.size(), 39);
    EXPECT_EQ(offered.first(), QStringLiteral("Amsterdam"));
    EXPECT_FALSE(offered.contains(QStringLiteral("Paris")));

    WorldClockChip *tokyo = row->chips().at(1);
    EXPECT_EQ(tokyo->timeText(), QStringLiteral("23:20"));
    EXPECT_EQ(tokyo->toolTip(), QStringLiteral("+7h from here"));
    EXPECT_EQ(row->chips().at(0)->offsetText(), QStringLiteral("Same time as here"));
    EXPECT_EQ(titles(tokyo->menuEntries()), QStringList({"+7h from here", "Remove Tokyo"}));
    EXPECT_FALSE(tokyo->menuEntries().first().enabled) << "the offset is a label";

    // One minute takes the clock from 16:20 to 16:21. The chip pointer is kept across it, so the
    // chip has to change its text in place.
    clock.advance(60 * 1000);
    EXPECT_EQ(tokyo->timeText(), QStringLiteral("23:21")) << "the row re-renders at the minute";
    row->hide();
    // The count covers the whole test clock, so nothing else on the card may have a timer waiting
    // either.
    EXPECT_EQ(clock.pendingCount(), 0) << "a hidden row keeps no minute timer";
}

TEST_F(WorldClockRowTest, TheGlobeStopsAtThreeAndBothViewsFollowEachOther)
{
    // The pair with an unknown zone gets no chip and takes up none of the three places. It is also
    // gone from the setting once Tokyo is added and the list is written again.
    open(QStringLiteral("Paris|Europe/Paris,Bad|Nowhere/Zone"));
    choose(globe->menuEntries(), QStringLiteral("Tokyo"));
    EXPECT_EQ(Defaults::suite().string(QStringLiteral("worldClocks")),
              QStringLiteral("Paris|Europe/Paris,Tokyo|Asia/Tokyo"));
    EXPECT_EQ(chipNames(), QStringList({"Paris", "Tokyo"}));
    EXPECT_TRUE(globe->isEnabled());

    choose(globe->menuEntries(), QStringLiteral("Los Angeles"));
    EXPECT_FALSE(globe->isEnabled());
    EXPECT_EQ(globe->toolTip(), QStringLiteral("Three cities at most"));

    choose(row->chips().at(1)->menuEntries(), QStringLiteral("Remove Tokyo"));
    EXPECT_EQ(chipNames(), QStringList({"Paris", "Los Angeles"}));
    EXPECT_TRUE(globe->isEnabled());
    EXPECT_EQ(globe->toolTip(), QStringLiteral("Add a city's clock"));

    // Los Angeles and San Francisco share a zone. They still count as two clocks, so the limit
    // goes by entries and not by zones.
    choose(globe->menuEntries(), QStringLiteral("San Francisco"));
    EXPECT_EQ(row->chips().at(1)->timeText(), row->chips().at(2)->timeText()) << "one zone, one time";
}

TEST_F(WorldClockRowTest, FourHandWrittenClocksShowAndScrollWhenNarrow)
{
    // The limit of three holds for adding, not for showing: four clocks in the setting give four
    // chips, the repeated Paris included.
    open(QStringLiteral("Paris|Europe/Paris,Tokyo|Asia/Tokyo,Paris|Europe/Paris,Sydney|Australia/Sydney"), 200);
    EXPECT_EQ(row->chips().size(), 4);
    EXPECT_FALSE(globe->isEnabled());
    EXPECT_TRUE(row->isScrolling()) << "four chips don't fit 200 px";
    // The chips carry a graphics effect only while they scroll; at 700 px they fit and it is taken
    // off again.
    EXPECT_NE(row->findChild<QWidget *>(QStringLiteral("worldClockChips"))->graphicsEffect(), nullptr);

    page->resize(700, 200);
    settle();
    EXPECT_FALSE(row->isScrolling());
    EXPECT_EQ(row->findChild<QWidget *>(QStringLiteral("worldClockChips"))->graphicsEffect(), nullptr);

    // Removal goes by name, so both Paris clocks leave at once. Four minus two is below three, and
    // the globe is enabled again.
    choose(row->chips().at(0)->menuEntries(), QStringLiteral("Remove Paris"));
    EXPECT_EQ(chipNames(), QStringList({"Tokyo", "Sydney"})) << "every clock of that name goes";
    EXPECT_TRUE(globe->isEnabled());
}

TEST_F(WorldClockRowTest, TheMeetingsTabShowsTheTodayCardWithItsClocks)
{
    // Stored before the model and the page are built, so the tab opens with this one clock.
    Defaults::suite().setString(QStringLiteral("worldClocks"), QStringLiteral("Tokyo|Asia/Tokyo"));
    AppModel &appModel = makeModel();
    EXPECT_TRUE(hasTabPage(NotchTab::meetings));
    std::unique_ptr<QWidget> tabPage(makeTabPage(NotchTab::meetings, appModel));
    ASSERT_TRUE(showPage(*tabPage, QSize(640, 220)));
    EXPECT_NE(qobject_cast<MeetingsView *>(tabPage.get()), nullptr);
    EXPECT_EQ(child<ElidedLabel>(tabPage.get(), "todayDate")->text(), QStringLiteral("Thu, 10 Apr"));
    EXPECT_EQ(tabPage->findChild<WorldClockRow *>()->chips().size(), 1);
}
