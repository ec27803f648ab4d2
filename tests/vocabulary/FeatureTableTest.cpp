/*
 * Holds the feature table to the texts written out here and to its own structure. The first test
 * walks the features, tabs and home blocks by position, comparing each case with the entry at the
 * same index of the matching list. The second starts from the table's rows instead: it checks that
 * names are unique, that looking up a case leads back to the very row it came from, and that no
 * case is missing or listed twice. Together they catch a wrong text, a wrong order and a misplaced
 * row.
 */
#include "vocabulary/Feature.h"
#include "vocabulary/FeatureTable.h"
#include "vocabulary/HomeBlock.h"
#include "vocabulary/NotchTab.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The three lists as each type kept them before they shared one table, in each type's case order.
struct FeatureTexts
{
    // The stored name. It also labels a failed text comparison and is the key into kCardTitles.
    const char *raw;
    const char *title;
    const char *subtitle;
    const char *symbol;
};
// Entry i is compared with Feature::allCases().at(i), so the order matters as much as the texts. A
// new feature needs its entry at the same position as its case.
const FeatureTexts kFeatures[] = {
    {"note", "Quick Note", "A scratchpad, one move away.", "note.text"},
    {"todos", "This Week's To-dos", "The week's list. Open ones roll over.", "checklist"},
    {"routines", "Monthly Routines", "Monthly tasks in four week columns.", "rectangle.split.3x1"},
    {"reminders", "Reminders & Timers", "Computer alerts on time, and named timers.", "clock"},
    {"meetings", "Meetings", "Your calls, with one-click Join.", "calendar"},
    {"media", "Media", "What's playing, with controls.", "play.circle"},
    {"mirror", "Mirror", "Check how you look before a call.", "person.crop.square"},
    {"shortcuts", "Shortcuts", "Shortcuts, links and apps, one click.", "square.stack.3d.up"},
    {"clipboard", "Clipboard History", "Copy it again. Passwords never kept.", "doc.on.clipboard"},
    {"currency", "Currency", "Live rates and a converter.", "dollarsign.circle"},
    {"calculator", "Calculator", "Type a sum; past sums beside it.", "plus.forwardslash.minus"},
    {"translate", "Translate", "Translate on this computer. Free, offline.", "translate"},
    {"textGrab", "Text Grab", "Copy text from anywhere on screen.", "text.viewfinder"},
    {"toggles", "Toggles", "Keep awake, dark mode, headphones\u2026", "togglepower"},
    {"breaks", "Mind Break", "A calm pause for your eyes.", "water.waves"},
    {"pet", "Pet", "A cat and a dog at home in your notch.", "pawprint.fill"},
    {"tray", "File Tray", "Keep files at hand on the notch.", "tray.full"},
    {"downloads", "Downloads", "New downloads, ready to drag.", "arrow.down.circle"},
    {"agents", "AI Agents", "Chat and code with Claude & ChatGPT.", "bubble.left.and.bubble.right"},
    {"assistant", "Assistant", "Ask, and it's done on your computer.", "ombrel.orb"},
};

// What a tab shows of itself. There is no subtitle here, and title and symbol may differ from the
// feature's: the tray tab says "Tray" with "tray.full.fill", the feature "File Tray" with
// "tray.full".
struct TabTexts
{
    const char *raw;
    const char *title;
    const char *symbol;
};
const TabTexts kTabs[] = {
    {"home", "Home", "square.grid.2x2.fill"},
    {"routines", "Routines", "rectangle.split.3x1.fill"},
    {"reminders", "Reminders", "clock.fill"},
    {"meetings", "Meetings", "calendar"},
    {"media", "Media", "play.circle.fill"},
    {"mirror", "Mirror", "person.crop.square.fill"},
    {"shortcuts", "Shortcuts", "square.stack.3d.up.fill"},
    {"clipboard", "Clipboard", "doc.on.clipboard.fill"},
    {"currency", "Currency", "dollarsign.circle.fill"},
    {"calculator", "Calculator", "plus.forwardslash.minus"},
    {"translate", "Translate", "translate"},
    {"textGrab", "Text Grab", "text.viewfinder"},
    {"toggles", "Toggles", "togglepower"},
    {"breaks", "Mind Break", "water.waves"},
    {"tray", "Tray", "tray.full.fill"},
    {"downloads", "Downloads", "arrow.down.circle.fill"},
    {"agents", "Agents", "bubble.left.and.bubble.right.fill"},
    {"note", "Quick Note", "note.text"},
    {"todos", "This Week", "checklist"},
    {"pet", "Pet", "pawprint.fill"},
    {"assistant", "Assistant", "ombrel.orb"},
};

struct BlockTexts
{
    const char *raw;
    const char *title;
    const char *symbol;
    const char *feature;
};
const BlockTexts kBlocks[] = {
    {"today", "Today", "sun.max", "todos"},
    {"note", "Quick Note", "note.text", "note"},
    {"todos", "This Week", "checklist", "todos"},
    {"routines", "Routines", "rectangle.split.3x1", "routines"},
    {"reminders", "Reminders", "bell", "reminders"},
    {"timers", "Timers", "timer", "reminders"},
    {"meetings", "Meetings", "calendar", "meetings"},
    {"media", "Now Playing", "play.circle", "media"},
    {"mirror", "Mirror", "person.crop.square", "mirror"},
    {"shortcuts", "Shortcuts", "square.stack.3d.up", "shortcuts"},
    {"clipboard", "Clipboard", "doc.on.clipboard", "clipboard"},
    {"currency", "Currency", "dollarsign.circle", "currency"},
    {"calculator", "Calculator", "plus.forwardslash.minus", "calculator"},
    {"translate", "Translate", "translate", "translate"},
    {"textGrab", "Text Grab", "text.viewfinder", "textGrab"},
    {"toggles", "Toggles", "togglepower", "toggles"},
    {"breaks", "Mind Break", "water.waves", "breaks"},
    {"pet", "Pet", "pawprint.fill", "pet"},
    {"tray", "Tray", "tray.full", "tray"},
    {"downloads", "Downloads", "arrow.down.circle", "downloads"},
    {"agents", "Agents", "bubble.left.and.bubble.right", "agents"},
};

// The features page's shorter card titles; every other card shows the feature's title.
const QHash<QString, QString> kCardTitles = {
    {"todos", "To-dos"},       {"routines", "Routines"}, {"reminders", "Reminders"},
    {"clipboard", "Clipboard"}, {"agents", "Agents"},
};

TEST(FeatureTableTest, EachTypeReadsWhatItsOwnListSaid)
{
    // The sizes must agree before the loop, which indexes the list up to Feature::count and would
    // read past the end of a shorter one. The assert stops the test there; the tabs and blocks
    // below are guarded the same way.
    ASSERT_EQ(std::size(kFeatures), size_t(Feature::count));
    for (int i = 0; i < Feature::count; ++i) {
        const Feature feature = Feature::allCases().at(i);
        const FeatureTexts &old = kFeatures[i];
        EXPECT_EQ(feature.rawValue(), old.raw);
        EXPECT_EQ(feature.title(), QString::fromUtf8(old.title)) << old.raw;
        // The toggles subtitle ends in an ellipsis outside ASCII, so the expected text is decoded
        // as UTF-8.
        EXPECT_EQ(feature.subtitle(), QString::fromUtf8(old.subtitle)) << old.raw;
        EXPECT_EQ(feature.symbol(), old.symbol) << old.raw;
        const char *card = FeatureTable::featureRow(feature).feature->cardTitle;
        EXPECT_EQ(card ? QString::fromUtf8(card) : feature.title(), kCardTitles.value(old.raw, feature.title())) << old.raw;
    }
    ASSERT_EQ(std::size(kTabs), size_t(NotchTab::count));
    for (int i = 0; i < NotchTab::count; ++i) {
        const NotchTab tab = NotchTab::allCases().at(i);
        EXPECT_EQ(tab.rawValue(), kTabs[i].raw);
        EXPECT_EQ(tab.title(), kTabs[i].title) << kTabs[i].raw;
        EXPECT_EQ(tab.symbol(), kTabs[i].symbol) << kTabs[i].raw;
        // Every tab but home was brought by the feature of its name.
        if (tab != NotchTab::home) {
            // The tab must be brought by exactly one feature. Dereferencing the lookup relies on
            // each tab name except home also being a feature name, so a tab named otherwise needs
            // its own case here.
            EXPECT_EQ(Feature::forTab(tab), QList<Feature>{*Feature::fromRawValue(kTabs[i].raw)}) << kTabs[i].raw;
        }
    }
    ASSERT_EQ(std::size(kBlocks), size_t(HomeBlock::count));
    for (int i = 0; i < HomeBlock::count; ++i) {
        const HomeBlock block = HomeBlock::allCases().at(i);
        EXPECT_EQ(block.rawValue(), kBlocks[i].raw);
        EXPECT_EQ(block.title(), kBlocks[i].title) << kBlocks[i].raw;
        EXPECT_EQ(block.symbol(), kBlocks[i].symbol) << kBlocks[i].raw;
        // The block's feature is compared by raw name, so the timers block has to answer
        // "reminders".
        EXPECT_EQ(block.feature().rawValue(), kBlocks[i].feature) << kBlocks[i].raw;
    }
}

// Goes from rows to cases, where the test above goes from cases to texts. This is what shows that
// the parts sharing a name sit together in one row.
TEST(FeatureTableTest, EveryCaseSitsInOneRowOfItsName)
{
    QSet<QString> names;
    // Number of rows seen for each case, keyed by the case's value.
    QHash<int, int> features, tabs, blocks;
    for (const FeatureRow &row : FeatureTable::rows()) {
        const QString name = QString::fromLatin1(row.name);
        // With unique names, and each part's raw value equal to its row's name below, a feature,
        // tab and block of the same name can only be in the same row.
        EXPECT_FALSE(names.contains(name)) << row.name;
        names.insert(name);
        // A row may lack some parts but not all three: home is only a tab, today only a block,
        // assistant a feature and a tab, and note has all three.
        EXPECT_TRUE(row.feature || row.tab || row.block) << row.name;
        if (row.feature) {
            ++features[row.feature->value];
            EXPECT_EQ(Feature(row.feature->value).rawValue(), name);
            // Addresses are compared, not contents: the lookup must return the row inside the
            // table itself, so a copy with equal texts would fail.
            EXPECT_EQ(&FeatureTable::featureRow(row.feature->value), &row);
        }
        if (row.tab) {
            ++tabs[row.tab->value];
            EXPECT_EQ(NotchTab(row.tab->value).rawValue(), name);
            EXPECT_EQ(&FeatureTable::tabRow(row.tab->value), &row);
        }
        if (row.block) {
            ++blocks[row.block->value];
            EXPECT_EQ(HomeBlock(row.block->value).rawValue(), name);
            EXPECT_EQ(&FeatureTable::blockRow(row.block->value), &row);
        }
    }
    // A case without a row reads as 0 from the hash and one with two rows as 2, so both a gap and
    // a duplicate fail here. The loop over rows alone could not notice a gap.
    for (const Feature feature : Feature::allCases())
        EXPECT_EQ(features.value(feature), 1) << feature.rawValue().toStdString();
    for (const NotchTab tab : NotchTab::allCases())
        EXPECT_EQ(tabs.value(tab), 1) << tab.rawValue().toStdString();
    for (const HomeBlock block : HomeBlock::allCases())
        EXPECT_EQ(blocks.value(block), 1) << block.rawValue().toStdString();
}

} // namespace
