/*
 * Checks which switched-on features have none of their visible tabs among those shown, and the
 * sentence that tells the person about them. The result is an ordered list, and the sentence names
 * the features in the order it is given.
 */
#include "windows/FeatureShelves.h"

#include <gtest/gtest.h>

namespace {

TEST(FeaturesLeftOut, OnlyFeaturesWhoseEveryTabIsPastTheCapAreLeftOut)
{
    using T = NotchTab;
    using F = Feature;
    struct Case
    {
        const char *what;
        QSet<Feature> on;
        QList<NotchTab> visible;
        int shown;
        QList<Feature> expected;
    };
    const QList<Case> cases{
        {"everything fits", {F::note, F::pet}, {T::note, T::pet}, 2, {}},
        {"the last two do not fit", {F::note, F::translate, F::pet}, {T::note, T::translate, T::pet}, 1, {F::translate, F::pet}},
        {"a feature that is off is never named", {F::note}, {T::note, T::pet}, 1, {}},
        {"a tab the person hid is no tab of the notch", {F::note, F::pet}, {T::note}, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The shown tabs are the first c.shown of the visible ones. In the second case a cap of 1
        // keeps note, so translate and pet are expected, in tab order.
        EXPECT_EQ(featuresLeftOut(c.on, c.visible, c.visible.mid(0, c.shown)), c.expected);
    }
}

TEST(FeaturesLeftOut, TheNoteNamesThemAll)
{
    // No features give an empty text. One takes "is" and "it", several take "are" and "them", with
    // "and" only before the last name.
    EXPECT_EQ(leftOutNote({}), QString());
    EXPECT_EQ(leftOutNote({Feature::pet}), "The notch is full: Pet is hidden. Hide a tab in Customize to show it.");
    EXPECT_EQ(leftOutNote({Feature::translate, Feature::pet}),
              "The notch is full: Translate and Pet are hidden. Hide a tab in Customize to show them.");
    EXPECT_EQ(leftOutNote({Feature::note, Feature::translate, Feature::pet}),
              "The notch is full: Quick Note, Translate and Pet are hidden. Hide a tab in Customize to show them.");
}

} // namespace
