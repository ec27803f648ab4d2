#pragma once

#include "vocabulary/Feature.h"
#include "vocabulary/HomeBlock.h"
#include "vocabulary/NotchTab.h"

#include <optional>
#include <span>

// One row per thing that can be added to the notch: its feature, its tab and its Home block,
// where it has them, each stored by the row's name. Feature, NotchTab and HomeBlock read their
// raw values, titles, symbols and the links between them from here; each keeps its own case
// order (the Value its part names), which stored files and settings rely on.
struct FeatureRow final
{
    struct FeaturePart
    {
        Feature::Value value;
        const char *title;
        const char *subtitle;
        const char *symbol; // a system symbol name, or "ombrel.orb" for the app's own orb glyph
        // The features page's card title when shorter than the title, else null.
        const char *cardTitle = nullptr;
    };
    struct TabPart
    {
        NotchTab::Value value;
        const char *title;
        const char *symbol;
    };
    struct BlockPart
    {
        HomeBlock::Value value;
        const char *title;
        const char *symbol;
        // The feature a block of a row without one borrows (today borrows todos); a block of a
        // row with a feature belongs to that feature.
        std::optional<Feature::Value> borrows = std::nullopt;
    };

    const char *name; // the raw value of each of the row's cases
    std::optional<FeaturePart> feature;
    std::optional<TabPart> tab;
    std::optional<BlockPart> block;
};

namespace FeatureTable {

// Every row once, each feature, tab and block in exactly one of them.
std::span<const FeatureRow> rows();
const FeatureRow &featureRow(Feature feature);
const FeatureRow &tabRow(NotchTab tab);
const FeatureRow &blockRow(HomeBlock block);

} // namespace FeatureTable
