#include "vocabulary/Feature.h"
#include "vocabulary/NotchTab.h"
#include "look/Symbols.h"

#include <gtest/gtest.h>

namespace {

TEST(SymbolTableTest, EveryNameTheAppShowsForTabsAndFeaturesHasAGlyph)
{
    for (const NotchTab tab : NotchTab::allCases())
        EXPECT_TRUE(isKnownSymbol(tab.symbol())) << tab.symbol().toStdString();
    for (const Feature feature : Feature::allCases())
        EXPECT_TRUE(isKnownSymbol(feature.symbol())) << feature.symbol().toStdString();
}

TEST(SymbolTableTest, LooksUpEveryListedNameExactly)
{
    const QStringList names = knownSymbolNames();
    ASSERT_GT(names.size(), 100);
    for (const QString &name : names) {
        EXPECT_TRUE(isKnownSymbol(name)) << name.toStdString();
        const QChar glyph = symbolGlyph(name);
        // The icon font keeps its glyphs in the private use area.
        EXPECT_GE(glyph.unicode(), 0xe000) << name.toStdString();
        EXPECT_LE(glyph.unicode(), 0xf8ff) << name.toStdString();
    }
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());

    for (const char *unknown : {"", "xmark.fill.nothing", "XMark", "xmark ", "hand.raised.fil"}) {
        EXPECT_FALSE(isKnownSymbol(QString::fromLatin1(unknown))) << unknown;
        EXPECT_EQ(symbolGlyph(QString::fromLatin1(unknown)), fallbackSymbolGlyph()) << unknown;
    }
    // Filled and outlined forms of one symbol may share a glyph; different symbols do not
    // collapse onto the fallback.
    EXPECT_NE(symbolGlyph("xmark"), fallbackSymbolGlyph());
    EXPECT_NE(symbolGlyph("xmark"), symbolGlyph("plus"));
    EXPECT_NE(symbolGlyph("checkmark.circle"), symbolGlyph("checkmark.circle.fill"));
    EXPECT_TRUE(isKnownSymbol("ombrel.orb"));
    EXPECT_EQ(symbolGlyph("ombrel.orb"), symbolGlyph("circle.fill"));
}

TEST(SymbolTableTest, FontNeedsAGuiApplication)
{
    // The notch tests run without one: nothing is registered and nothing crashes.
    EXPECT_TRUE(symbolFontFamily().isEmpty());
    EXPECT_DOUBLE_EQ(symbolBoxSize(10), 12);
}

} // namespace
