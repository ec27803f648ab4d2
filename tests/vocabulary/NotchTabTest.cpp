/*
 * Checks how tabs turn into names and back, and how their order, hidden set and new marks are kept
 * in the settings store. Tests put raw JSON under a key through suite(), call a load or merge
 * function and compare names in order; the save functions are checked the other way, by reading
 * the key back. Stored text is matched against known tabs by exact name, and names that match none
 * are dropped. The test with nothing stored writes no key first, so it needs a store that starts
 * out empty.
 */
#include "platform/Defaults.h"
#include "vocabulary/Feature.h"
#include "vocabulary/NotchTab.h"

#include "TestEnvironment.h"

#include <QJsonArray>

namespace {

QStringList names(const QList<NotchTab> &tabs)
{
    return NotchTab::rawValues(tabs);
}

QStringList sortedNames(const QSet<NotchTab> &tabs)
{
    // A QSet has no fixed iteration order, so the tabs are sorted before they are compared.
    // Sorting NotchTab values gives case order, not alphabetical order: "media" comes before
    // "calculator" in the merge test below.
    QList<NotchTab> list(tabs.cbegin(), tabs.cend());
    std::sort(list.begin(), list.end());
    return names(list);
}

// Written out by hand so that a change of order in NotchTab shows up here. The same list is the
// default order, the order in which missing tabs are appended and the content of the known list,
// so a new tab must be added at its place in case order.
const QStringList kAllNames = {
    "home", "routines", "reminders", "meetings", "media", "mirror", "shortcuts",
    "clipboard", "currency", "calculator", "translate", "textGrab", "toggles", "breaks",
    "tray", "downloads", "agents", "note", "todos", "pet", "assistant",
};

class NotchTabTest : public DataFolderTest
{
protected:
    Defaults &suite() { return Defaults::suite(); }
};

TEST_F(NotchTabTest, RawValuesAreTheCaseNamesInCaseOrderAndMatchExactly)
{
    EXPECT_EQ(names(NotchTab::allCases()), kAllNames);
    for (const QString &name : kAllNames)
        EXPECT_EQ(NotchTab::fromRawValue(name)->rawValue(), name);
    for (const char *stray : {"Home", "textgrab", "Text Grab", "", " home"})
        EXPECT_FALSE(NotchTab::fromRawValue(QString::fromUtf8(stray))) << stray;

    EXPECT_EQ(NotchTab(NotchTab::todos).title(), "This Week");
    EXPECT_EQ(NotchTab(NotchTab::breaks).title(), "Mind Break");
    EXPECT_EQ(NotchTab(NotchTab::tray).symbol(), "tray.full.fill");
    EXPECT_EQ(NotchTab(NotchTab::assistant).symbol(), "ombrel.orb");
    QSet<QString> titles;
    for (const NotchTab tab : NotchTab::allCases()) {
        EXPECT_FALSE(tab.symbol().isEmpty()) << tab.rawValue().toStdString();
        titles.insert(tab.title());
    }
    // A set swallows equal titles, so the sizes match only when no two tabs share one.
    EXPECT_EQ(titles.size(), NotchTab::count);
}

TEST_F(NotchTabTest, EveryTabButHomeIsBroughtByTheFeatureOfItsName)
{
    for (const NotchTab tab : NotchTab::allCases()) {
        if (tab == NotchTab::home)
            continue;
        const QList<Feature> features = Feature::forTab(tab);
        // Stops the test here on an empty list, since first() on the next line needs at least one
        // element.
        ASSERT_EQ(features.size(), 1) << tab.rawValue().toStdString();
        EXPECT_EQ(features.first().rawValue(), tab.rawValue());
    }
}

TEST_F(NotchTabTest, NothingStoredGivesAllTabsNothingHiddenAndNoNewTabsForANewUser)
{
    EXPECT_EQ(names(loadTabOrder()), kAllNames);
    EXPECT_TRUE(loadHiddenTabs().isEmpty());

    // With false and no known list stored, no tab counts as added since, so nothing is found.
    const NewTabsFound merged = mergeNewTabs(false);
    EXPECT_TRUE(merged.found.isEmpty());
    EXPECT_TRUE(merged.newTabs.isEmpty());
    // stringList() gives an optional, so this also proves that the merge wrote the key: a missing
    // key would not equal an empty list.
    EXPECT_EQ(suite().stringList("newNotchTabs"), QStringList{});
}

TEST_F(NotchTabTest, StoredOrderDropsStrayNamesAndAppendsMissingTabs)
{
    struct Case
    {
        const char *what;
        QJsonValue stored;
        QStringList expectedStart;
    };
    const Case cases[] = {
        {"stray name between", QJsonArray{"todos", "calendarView", "home"}, {"todos", "home"}},
        {"names matched exactly", QJsonArray{"Todos", "pet"}, {"pet"}},
        {"a tab named twice keeps its first place", QJsonArray{"pet", "home", "pet"}, {"pet", "home"}},
        {"not a list of texts", QJsonArray{1, 2}, {}},
        {"a list of lists", QJsonArray{QJsonArray{"home"}}, {}},
    };
    for (const Case &c : cases) {
        suite().setJson("notchTabs", c.stored);
        const QList<NotchTab> order = loadTabOrder();
        QStringList expected = c.expectedStart;
        for (const QString &name : kAllNames)
            if (!expected.contains(name))
                expected.append(name);
        EXPECT_EQ(names(order), expected) << c.what;
    }

    suite().setString("notchTabs", "todos");
    EXPECT_EQ(names(loadTabOrder()), kAllNames) << "a plain text counts as missing";

    // The stray name is gone from the key after the next save.
    suite().setJson("notchTabs", QJsonArray{"todos", "calendarView", "home"});
    saveTabLists(loadTabOrder(), loadHiddenTabs());
    // The optional is dereferenced unchecked, which relies on the save just above having written
    // the key.
    const QStringList saved = *suite().stringList("notchTabs");
    // Three names were stored and two of them are known, yet 21 are saved, because loadTabOrder()
    // fills in the missing tabs before the save.
    EXPECT_EQ(saved.size(), NotchTab::count);
    EXPECT_FALSE(saved.contains("calendarView"));
    EXPECT_EQ(saved.mid(0, 2), (QStringList{"todos", "home"}));
}

TEST_F(NotchTabTest, HiddenTabsKeepOnlyKnownNamesAndSaveInCaseOrder)
{
    suite().setJson("hiddenNotchTabs", QJsonArray{"lyrics", "media"});
    // One unknown name costs only itself; the rest of the list still counts.
    EXPECT_EQ(loadHiddenTabs(), QSet<NotchTab>{NotchTab::media});

    QList<NotchTab> order = NotchTab::allCases();
    // In the reversed order pet comes before media and media before home. The hidden list below is
    // still expected as home, media, pet, so it can't have followed the tab order passed along
    // with it.
    std::reverse(order.begin(), order.end());
    saveTabLists(order, {NotchTab::pet, NotchTab::home, NotchTab::media});
    EXPECT_EQ(suite().stringList("hiddenNotchTabs"), (QStringList{"home", "media", "pet"}));
    EXPECT_EQ(names(loadTabOrder()), names(order));
    EXPECT_EQ(sortedNames(loadHiddenTabs()), (QStringList{"home", "media", "pet"}));

    saveTabLists(order, {});
    EXPECT_EQ(suite().stringList("hiddenNotchTabs"), QStringList{}) << "an empty set writes an empty list";
    EXPECT_TRUE(loadHiddenTabs().isEmpty());
}

TEST_F(NotchTabTest, SaveNewTabsWritesCaseOrder)
{
    saveNewTabs({NotchTab::pet, NotchTab::home});
    EXPECT_EQ(suite().stringList("newNotchTabs"), (QStringList{"home", "pet"}));
    saveNewTabs({});
    EXPECT_EQ(suite().stringList("newNotchTabs"), QStringList{});
}

TEST_F(NotchTabTest, AnExistingUserWithoutAKnownListFindsTheTabsAddedSince)
{
    // A mark that exists before the merge, to show that found tabs are added to the marks and
    // don't replace them.
    saveNewTabs({NotchTab::media});
    const NewTabsFound first = mergeNewTabs(true);
    // Without a known list, an existing user is taken to know twelve tabs: home to currency, plus
    // tray, downloads and agents. The other nine are found. media is not among them, but stays in
    // newTabs from the earlier save, which makes ten there.
    EXPECT_EQ(names(first.found), (QStringList{"calculator", "translate", "textGrab", "toggles", "breaks",
                                               "note", "todos", "pet", "assistant"}));
    EXPECT_EQ(sortedNames(first.newTabs), (QStringList{"media", "calculator", "translate", "textGrab",
                                                       "toggles", "breaks", "note", "todos", "pet", "assistant"}));
    EXPECT_EQ(suite().stringList("newNotchTabs"), sortedNames(first.newTabs));

    // Finding them knows them not yet: until their notice has been seen they are found again.
    EXPECT_FALSE(suite().contains("knownNotchTabs"));
    EXPECT_EQ(mergeNewTabs(true).found, first.found);

    // Known now: the next launch finds nothing and keeps the marks.
    markTabsKnown();
    EXPECT_EQ(suite().stringList("knownNotchTabs"), kAllNames);
    const NewTabsFound second = mergeNewTabs(true);
    EXPECT_TRUE(second.found.isEmpty());
    // The marks live under their own key, so learning the tabs ends the finding but does not clear
    // the marks.
    EXPECT_EQ(second.newTabs, first.newTabs);
}

TEST_F(NotchTabTest, AStoredKnownListDecidesWhatIsNew)
{
    // An empty stored list is not the same as a missing key: with false and no key nothing is
    // found, while here all tabs are.
    suite().setJson("knownNotchTabs", QJsonArray{});
    EXPECT_EQ(names(mergeNewTabs(false).found), kAllNames) << "an empty known list knows no tab";

    // Only "home" is a known tab here. "Pet" fails the exact match, so pet is still found along
    // with the other nineteen, and "bogus" is dropped from the marks.
    suite().setJson("knownNotchTabs", QJsonArray{"home", "Pet", "nonsense"});
    suite().setJson("newNotchTabs", QJsonArray{"bogus"});
    QStringList expected = kAllNames;
    expected.removeAll("home");
    const NewTabsFound merged = mergeNewTabs(true);
    EXPECT_EQ(names(merged.found), expected);
    EXPECT_EQ(sortedNames(merged.newTabs), expected);
}

} // namespace
