/*
 * Holds the one table that ties features, tabs and Home blocks together, and finds the row of a
 * given case. While compiling, three index arrays are built from the rows, one per type, and
 * static assertions check them, so a lookup at run time is two array reads with no search and no
 * failure path. Empty braces in a row mean that the thing has no such part. The rows can be
 * reordered freely as far as the lookups go, because the indexes are rebuilt from the values named
 * in the parts.
 */
#include "vocabulary/FeatureTable.h"

#include <array>
#include <iterator>

namespace {

using F = FeatureRow::FeaturePart;
using T = FeatureRow::TabPart;
using B = FeatureRow::BlockPart;

// In the Home editor's order, the home tab first and the assistant (which has no block) last.
constexpr FeatureRow kRows[] = {
    {"home", {}, T{NotchTab::home, "Home", "square.grid.2x2.fill"}, {}},
    {"today", {}, {}, B{HomeBlock::today, "Today", "sun.max", Feature::todos}},
    {"note",
     F{Feature::note, "Quick Note", "A scratchpad, one move away.", "note.text"},
     T{NotchTab::note, "Quick Note", "note.text"},
     B{HomeBlock::note, "Quick Note", "note.text"}},
    {"todos",
     F{Feature::todos, "This Week's To-dos", "The week's list. Open ones roll over.", "checklist", "To-dos"},
     T{NotchTab::todos, "This Week", "checklist"},
     B{HomeBlock::todos, "This Week", "checklist"}},
    {"routines",
     F{Feature::routines, "Monthly Routines", "Monthly tasks in four week columns.", "rectangle.split.3x1", "Routines"},
     T{NotchTab::routines, "Routines", "rectangle.split.3x1.fill"},
     B{HomeBlock::routines, "Routines", "rectangle.split.3x1"}},
    {"reminders",
     F{Feature::reminders, "Reminders & Timers", "Computer alerts on time, and named timers.", "clock", "Reminders"},
     T{NotchTab::reminders, "Reminders", "clock.fill"},
     B{HomeBlock::reminders, "Reminders", "bell"}},
    {"timers", {}, {}, B{HomeBlock::timers, "Timers", "timer", Feature::reminders}},
    {"meetings",
     F{Feature::meetings, "Meetings", "Your calls, with one-click Join.", "calendar"},
     T{NotchTab::meetings, "Meetings", "calendar"},
     B{HomeBlock::meetings, "Meetings", "calendar"}},
    {"media",
     F{Feature::media, "Media", "What's playing, with controls.", "play.circle"},
     T{NotchTab::media, "Media", "play.circle.fill"},
     B{HomeBlock::media, "Now Playing", "play.circle"}},
    {"mirror",
     F{Feature::mirror, "Mirror", "Check how you look before a call.", "person.crop.square"},
     T{NotchTab::mirror, "Mirror", "person.crop.square.fill"},
     B{HomeBlock::mirror, "Mirror", "person.crop.square"}},
    {"shortcuts",
     F{Feature::shortcuts, "Shortcuts", "Shortcuts, links and apps, one click.", "square.stack.3d.up"},
     T{NotchTab::shortcuts, "Shortcuts", "square.stack.3d.up.fill"},
     B{HomeBlock::shortcuts, "Shortcuts", "square.stack.3d.up"}},
    {"clipboard",
     F{Feature::clipboard, "Clipboard History", "Copy it again. Passwords never kept.", "doc.on.clipboard", "Clipboard"},
     T{NotchTab::clipboard, "Clipboard", "doc.on.clipboard.fill"},
     B{HomeBlock::clipboard, "Clipboard", "doc.on.clipboard"}},
    {"currency",
     F{Feature::currency, "Currency", "Live rates and a converter.", "dollarsign.circle"},
     T{NotchTab::currency, "Currency", "dollarsign.circle.fill"},
     B{HomeBlock::currency, "Currency", "dollarsign.circle"}},
    {"calculator",
     F{Feature::calculator, "Calculator", "Type a sum; past sums beside it.", "plus.forwardslash.minus"},
     T{NotchTab::calculator, "Calculator", "plus.forwardslash.minus"},
     B{HomeBlock::calculator, "Calculator", "plus.forwardslash.minus"}},
    {"translate",
     F{Feature::translate, "Translate", "Translate on this computer. Free, offline.", "translate"},
     T{NotchTab::translate, "Translate", "translate"},
     B{HomeBlock::translate, "Translate", "translate"}},
    {"textGrab",
     F{Feature::textGrab, "Text Grab", "Copy text from anywhere on screen.", "text.viewfinder"},
     T{NotchTab::textGrab, "Text Grab", "text.viewfinder"},
     B{HomeBlock::textGrab, "Text Grab", "text.viewfinder"}},
    {"toggles",
     F{Feature::toggles, "Toggles", "Keep awake, dark mode, headphones\u2026", "togglepower"},
     T{NotchTab::toggles, "Toggles", "togglepower"},
     B{HomeBlock::toggles, "Toggles", "togglepower"}},
    {"breaks",
     F{Feature::breaks, "Mind Break", "A calm pause for your eyes.", "water.waves"},
     T{NotchTab::breaks, "Mind Break", "water.waves"},
     B{HomeBlock::breaks, "Mind Break", "water.waves"}},
    {"pet",
     F{Feature::pet, "Pet", "A cat and a dog at home in your notch.", "pawprint.fill"},
     T{NotchTab::pet, "Pet", "pawprint.fill"},
     B{HomeBlock::pet, "Pet", "pawprint.fill"}},
    {"tray",
     F{Feature::tray, "File Tray", "Keep files at hand on the notch.", "tray.full"},
     T{NotchTab::tray, "Tray", "tray.full.fill"},
     B{HomeBlock::tray, "Tray", "tray.full"}},
    {"downloads",
     F{Feature::downloads, "Downloads", "New downloads, ready to drag.", "arrow.down.circle"},
     T{NotchTab::downloads, "Downloads", "arrow.down.circle.fill"},
     B{HomeBlock::downloads, "Downloads", "arrow.down.circle"}},
    {"agents",
     F{Feature::agents, "AI Agents", "Chat and code with Claude & ChatGPT.", "bubble.left.and.bubble.right", "Agents"},
     T{NotchTab::agents, "Agents", "bubble.left.and.bubble.right.fill"},
     B{HomeBlock::agents, "Agents", "bubble.left.and.bubble.right"}},
    {"assistant",
     F{Feature::assistant, "Assistant", "Ask, and it's done on your computer.", "ombrel.orb"},
     T{NotchTab::assistant, "Assistant", "ombrel.orb"},
     {}},
};

// 23 rows: 20 have a feature (not home, today, timers), 21 a tab (not today, timers) and 21 a
// block (not home, assistant).
constexpr int kRowCount = int(std::size(kRows));

// The row of each case of one type, indexed by its Value; -1 where a case has no row or more
// than one, which the checks below refuse at compile time.
template <int Count, typename CaseOf>
constexpr std::array<int, Count> rowIndex(CaseOf caseOf)
{
    // Both arrays start at zero, and 0 is also the index of the home row, so at alone cannot tell
    // a missing case from a real one. That is why seen counts the hits.
    std::array<int, Count> at{};
    std::array<int, Count> seen{};
    for (int i = 0; i < kRowCount; ++i) {
        // caseOf gives -1 for a row without the part, which is skipped here. A value of Count or
        // more is skipped too, rather than written past the end.
        if (const int value = caseOf(kRows[i]); value >= 0 && value < Count) {
            at[value] = i;
            ++seen[value];
        }
    }
    // Without this pass a missing case would point at the home row, and of two rows naming the
    // same case the later would win unnoticed. For features, note (value 0) was seen once and
    // keeps row 2, and meetings (value 4) keeps row 7.
    for (int value = 0; value < Count; ++value) {
        if (seen[value] != 1)
            at[value] = -1;
    }
    return at;
}

// Passes when no entry is negative, since rowIndex marks both a missing and a repeated case with
// -1.
template <std::size_t Count>
constexpr bool eachCaseOnce(const std::array<int, Count> &at)
{
    for (const int row : at) {
        if (row < 0)
            return false;
    }
    return true;
}

// The row type is shared, so each index differs only in the part its lambda looks at. The lambda
// must work in a constant expression, as the result feeds the assertions below.
constexpr auto kFeatureRows =
    rowIndex<Feature::count>([](const FeatureRow &row) { return row.feature ? int(row.feature->value) : -1; });
constexpr auto kTabRows =
    rowIndex<NotchTab::count>([](const FeatureRow &row) { return row.tab ? int(row.tab->value) : -1; });
constexpr auto kBlockRows =
    rowIndex<HomeBlock::count>([](const FeatureRow &row) { return row.block ? int(row.block->value) : -1; });

// A new case needs a row here and a higher count in its class. These checks only see values below
// count, so a case added without raising it would go unnoticed by them and lie outside the index
// array.
static_assert(eachCaseOnce(kFeatureRows), "every feature in exactly one row");
static_assert(eachCaseOnce(kTabRows), "every tab in exactly one row");
static_assert(eachCaseOnce(kBlockRows), "every Home block in exactly one row");

// A block belongs to its row's feature, or borrows one when its row has none.
constexpr bool blocksHaveAFeature()
{
    for (const FeatureRow &row : kRows) {
        if (row.block && row.feature.has_value() == row.block->borrows.has_value())
            return false;
    }
    return true;
}
// HomeBlock::feature() relies on this when it reads borrows without a test.
static_assert(blocksHaveAFeature(), "a block has its row's feature or borrows one");

} // namespace

namespace FeatureTable {

// The span views a constant array that lasts for the whole run, so it can be kept. A caller must
// test each part before reading it, as no part is present in every row.
std::span<const FeatureRow> rows()
{
    return kRows;
}

// The row found always has its feature part, because the index was built from it; Feature reads
// the part without a test for that reason. The same holds for the tab and block in the two lookups
// below.
const FeatureRow &featureRow(Feature feature)
{
    return kRows[kFeatureRows[Feature::Value(feature)]];
}

// Only the tab part is certain here: the home tab leads to row 0, which has no feature.
const FeatureRow &tabRow(NotchTab tab)
{
    return kRows[kTabRows[NotchTab::Value(tab)]];
}

// The timers block has value 5 but sits in row 6, so the value must go through the index and
// cannot pick the row itself.
const FeatureRow &blockRow(HomeBlock block)
{
    return kRows[kBlockRows[HomeBlock::Value(block)]];
}

} // namespace FeatureTable
