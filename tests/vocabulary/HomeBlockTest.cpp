/*
 * Tests the catalogue of home blocks and how the chosen list is stored under "homeBlocks". Loading
 * keeps order and duplicates and drops unknown names, but falls back to a default list of three
 * when the key is absent or does not hold a list of texts. Saving writes the raw names to the
 * suite, so a load followed by a save also tidies the stored list.
 */
#include "platform/Defaults.h"
#include "vocabulary/HomeBlock.h"

#include "TestEnvironment.h"

#include <QJsonArray>

namespace {

QStringList names(const QList<HomeBlock> &blocks)
{
    return HomeBlock::rawValues(blocks);
}

class HomeBlockTest : public DataFolderTest
{
};

TEST_F(HomeBlockTest, CatalogueOrderRawValuesAndBorrowedFeatures)
{
    EXPECT_EQ(names(HomeBlock::allCases()),
              (QStringList{"today", "note", "todos", "routines", "reminders", "timers", "meetings", "media",
                           "mirror", "shortcuts", "clipboard", "currency", "calculator", "translate",
                           "textGrab", "toggles", "breaks", "pet", "tray", "downloads", "agents"}));
    for (const HomeBlock block : HomeBlock::allCases()) {
        EXPECT_EQ(HomeBlock::fromRawValue(block.rawValue()), block);
        EXPECT_FALSE(block.title().isEmpty());
        EXPECT_FALSE(block.symbol().isEmpty());
        // Two blocks borrow a feature; every other one is governed by the feature of its name.
        const QString expected = block == HomeBlock::today    ? QStringLiteral("todos")
                               : block == HomeBlock::timers ? QStringLiteral("reminders")
                                                            : block.rawValue();
        EXPECT_EQ(block.feature().rawValue(), expected) << block.rawValue().toStdString();
        // The assistant has no block of its own at home and none borrows it.
        EXPECT_NE(block.feature(), Feature::assistant);
    }
    EXPECT_EQ(HomeBlock(HomeBlock::media).title(), "Now Playing");
    EXPECT_FALSE(HomeBlock::fromRawValue("Today"));
}

TEST_F(HomeBlockTest, LoadingTheSavedList)
{
    Defaults &suite = Defaults::suite();
    // Must run before anything is stored, as it checks what a missing key gives.
    EXPECT_EQ(names(loadHomeBlocks()), (QStringList{"note", "todos", "routines"})) << "key absent";

    struct Case
    {
        const char *what;
        QJsonValue stored;
        QStringList expected;
    };
    // A list of texts is filtered name by name and may end up empty: ["Today"] gives no blocks.
    // One entry that is not a text, as in ["note", 3], rejects the whole list and brings the three
    // defaults.
    const Case cases[] = {
        {"a name that is no block is skipped", QJsonArray{"note", "weather", "todos"}, {"note", "todos"}},
        {"titles are not names", QJsonArray{"Today"}, {}},
        {"an empty list stays empty", QJsonArray{}, {}},
        {"duplicates are kept", QJsonArray{"pet", "pet"}, {"pet", "pet"}},
        {"not a list of texts", QJsonArray{"note", 3}, {"note", "todos", "routines"}},
    };
    for (const Case &c : cases) {
        suite.setJson("homeBlocks", c.stored);
        EXPECT_EQ(names(loadHomeBlocks()), c.expected) << c.what;
    }
    suite.setString("homeBlocks", "note");
    EXPECT_EQ(names(loadHomeBlocks()), (QStringList{"note", "todos", "routines"})) << "a plain text";
}

TEST_F(HomeBlockTest, SavingWritesRawNamesInHomeOrderToTheSuite)
{
    // Agents is given twice, so both the order and the repeat have to survive the round trip.
    saveHomeBlocks({HomeBlock::agents, HomeBlock::today, HomeBlock::agents});
    EXPECT_EQ(Defaults::suite().stringList("homeBlocks"), (QStringList{"agents", "today", "agents"}));
    EXPECT_FALSE(Defaults::standard().contains("homeBlocks")) << "the person's own settings stay untouched";
    EXPECT_EQ(names(loadHomeBlocks()), (QStringList{"agents", "today", "agents"}));

    // An empty choice is stored as an empty list; were the key removed instead, the next load
    // would bring back the three defaults.
    saveHomeBlocks({});
    EXPECT_EQ(Defaults::suite().stringList("homeBlocks"), QStringList{});
    EXPECT_TRUE(loadHomeBlocks().isEmpty());

    // A stray name read at load is gone after the next save.
    Defaults::suite().setJson("homeBlocks", QJsonArray{"weather", "pet"});
    // Loading drops "weather", so only "pet" is left to be written back.
    saveHomeBlocks(loadHomeBlocks());
    EXPECT_EQ(Defaults::suite().stringList("homeBlocks"), QStringList{"pet"});
}

} // namespace
