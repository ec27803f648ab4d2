/*
 * Tests how the set of features a person has on is read from and written to the settings, and
 * which features bring which tab. Loading treats a missing key as on, apart from agents, which
 * then follows the monitor's switch; saving therefore writes a value for each feature. The tests
 * share the settings suite through Defaults, so those that need a known start clear it or set
 * their own keys first. The last tests cover the split between the suite and the standard domain,
 * and the home tab's link to the home blocks.
 */
#include "platform/Defaults.h"
#include "vocabulary/Feature.h"
#include "vocabulary/HomeBlock.h"
#include "vocabulary/NotchTab.h"

#include "TestEnvironment.h"

#include <QFile>

namespace {

// A QSet has no fixed order, so the features are sorted before their names are listed. Comparing
// names also makes a failed check readable.
QStringList names(const QSet<Feature> &features)
{
    QList<Feature> list(features.cbegin(), features.cend());
    std::sort(list.begin(), list.end());
    QStringList out;
    for (const Feature f : list)
        out.append(f.rawValue());
    return out;
}

QSet<Feature> all()
{
    const QList<Feature> &cases = Feature::allCases();
    return QSet<Feature>(cases.cbegin(), cases.cend());
}

QSet<Feature> allBut(Feature feature)
{
    QSet<Feature> set = all();
    set.remove(feature);
    return set;
}

class FeatureTest : public DataFolderTest
{
protected:
    Defaults &suite() { return Defaults::suite(); }

    // Undoes whatever an earlier case stored, including the monitor's switch and the wrongly cased
    // "feature.Pet", which the loop over the feature keys does not reach. A case that stores a new
    // kind of key needs it removed here too.
    void clearSuite()
    {
        for (const Feature f : Feature::allCases())
            suite().remove(f.key());
        suite().remove("codingActivityEnabled");
        suite().remove("feature.Pet");
    }
};

TEST_F(FeatureTest, CatalogueRawValuesKeysAndTexts)
{
    const QStringList expected = {"note", "todos", "routines", "reminders", "meetings", "media", "mirror",
                                  "shortcuts", "clipboard", "currency", "calculator", "translate", "textGrab",
                                  "toggles", "breaks", "pet", "tray", "downloads", "agents", "assistant"};
    QStringList raw;
    QSet<QString> titles;
    for (const Feature f : Feature::allCases()) {
        raw.append(f.rawValue());
        titles.insert(f.title());
        EXPECT_EQ(Feature::fromRawValue(f.rawValue()), f);
        EXPECT_EQ(f.key(), "feature." + f.rawValue());
        EXPECT_FALSE(f.subtitle().isEmpty());
        EXPECT_FALSE(f.symbol().isEmpty());
    }
    EXPECT_EQ(raw, expected);
    // Titles go into a set, so two features sharing one would leave it smaller than the count.
    EXPECT_EQ(titles.size(), Feature::count);
    EXPECT_EQ(Feature(Feature::textGrab).key(), "feature.textGrab");
    // Lookup takes the exact raw name: other letter case, the key with its prefix and an empty
    // text all find nothing.
    for (const char *stray : {"Note", "textgrab", "TEXTGRAB", "feature.note", ""})
        EXPECT_FALSE(Feature::fromRawValue(QString::fromUtf8(stray))) << stray;

    EXPECT_EQ(Feature(Feature::tray).title(), "File Tray");
    EXPECT_EQ(Feature(Feature::toggles).subtitle(), QString::fromUtf8("Keep awake, dark mode, headphones\u2026"));
    EXPECT_EQ(Feature(Feature::assistant).symbol(), "ombrel.orb");
}

TEST_F(FeatureTest, WhetherAFeatureIsOn)
{
    struct Case
    {
        const char *what;
        QList<std::pair<QString, QString>> stored;
        QSet<Feature> on;
        // True only when a proper feature key is stored; the monitor's switch or a wrongly cased
        // key does not count.
        bool anyStored;
    };
    const Case cases[] = {
        {"nothing stored: every feature on", {}, all(), false},
        {"the monitor's own switch off turns agents off", {{"codingActivityEnabled", "false"}},
         allBut(Feature::agents), false},
        {"the feature key wins over the monitor's switch",
         {{"codingActivityEnabled", "false"}, {"feature.agents", "true"}}, all(), true},
        {"the monitor's switch on, the feature key off",
         {{"codingActivityEnabled", "true"}, {"feature.agents", "false"}}, allBut(Feature::agents), true},
        {"a stored false", {{"feature.pet", "false"}}, allBut(Feature::pet), true},
        {"Booleans read as the defaults read them", {{"feature.pet", "NO"}, {"feature.tray", "YES"}},
         allBut(Feature::pet), true},
        {"a key that differs in letter case is no feature key", {{"feature.Pet", "false"}}, all(), false},
    };
    for (const Case &c : cases) {
        clearSuite();
        // Values are stored as texts, so reading them has to turn "NO" and "YES" into Booleans.
        for (const auto &[key, value] : c.stored)
            suite().setString(key, value);
        EXPECT_EQ(names(Feature::load()), names(c.on)) << c.what;
        EXPECT_EQ(Feature::anyStored(), c.anyStored) << c.what;
        // Asking feature by feature must agree with the set loaded as a whole.
        for (const Feature f : Feature::allCases())
            EXPECT_EQ(Feature::isOn(f, suite()), c.on.contains(f)) << c.what << ": " << f.rawValue().toStdString();
    }
}

TEST_F(FeatureTest, SavingWritesEveryKey)
{
    // Stays false through the whole test, so agents loading as on near the end can only come from
    // its own key.
    suite().setBoolean("codingActivityEnabled", false);
    Feature::save(Feature::defaults());
    EXPECT_EQ(names(Feature::defaults()), (QStringList{"note", "todos", "reminders", "media", "tray", "downloads"}));
    int trueKeys = 0;
    for (const Feature f : Feature::allCases()) {
        // Features left out of the set are stored as false, not skipped, because a missing key
        // would read as on. Here 6 of the 20 keys are true and 14 false.
        ASSERT_TRUE(suite().contains(f.key())) << f.rawValue().toStdString();
        trueKeys += suite().boolean(f.key()) ? 1 : 0;
        EXPECT_EQ(suite().boolean(f.key()), Feature::defaults().contains(f));
    }
    EXPECT_EQ(trueKeys, 6);
    EXPECT_EQ(Feature::load(), Feature::defaults());
    EXPECT_TRUE(Feature::anyStored());

    // After a save the monitor's switch no longer decides agents.
    Feature::save({Feature::agents});
    EXPECT_EQ(Feature::load(), QSet<Feature>{Feature::agents});
    // Saving an empty set stores false for each feature, so nothing comes back on at the next
    // load.
    Feature::save({});
    EXPECT_TRUE(Feature::load().isEmpty());
}

TEST_F(FeatureTest, ASeparateSuiteLeavesThePersonsSettingsAlone)
{
    // The test's launch pairs name the suite "OmbrelTests".
    ASSERT_NE(suite().filePath(), Defaults::standard().filePath());
    Defaults::standard().setBoolean("feature.pet", false);
    EXPECT_TRUE(Feature::load().contains(Feature::pet)) << "the standard domain is not read";
    Feature::save({Feature::note});
    EXPECT_TRUE(QFile::exists(suite().filePath()));
    EXPECT_FALSE(Defaults::standard().contains("feature.note"));
    // The false written before the save is still there, so saving to the suite did not touch the
    // standard domain.
    EXPECT_EQ(Defaults::standard().optionalBoolean("feature.pet"), false);

    // Without a suite name the suite is the standard domain itself.
    Defaults::resetForTesting();
    // Same data folder as before, but with no suite name given.
    Defaults::setLaunchArguments({"-NotchDataDir", dataDir()});
    EXPECT_EQ(Defaults::suite().filePath(), Defaults::standard().filePath());
    // The two files now disagree, which tells them apart: the standard one has only pet stored, as
    // false, while the save above put media to false in the suite. Pet off and media on can only
    // come from the standard file.
    const QSet<Feature> on = Feature::load();
    EXPECT_FALSE(on.contains(Feature::pet));
    EXPECT_TRUE(on.contains(Feature::media)) << "the separate suite's keys are not read";
}

TEST_F(FeatureTest, TabsAreBroughtByTheirFeatures)
{
    const QList<Feature> home = Feature::forTab(NotchTab::home);
    ASSERT_EQ(home.size(), HomeBlock::count);
    for (qsizetype i = 0; i < home.size(); ++i)
        EXPECT_EQ(home.at(i), HomeBlock::allCases().at(i).feature());
    EXPECT_EQ(home.at(0), Feature::todos) << "the today block";
    EXPECT_EQ(home.at(5), Feature::reminders) << "the timers block";
    // Home is offered while any feature but the assistant is on.
    EXPECT_EQ(QSet<Feature>(home.cbegin(), home.cend()), allBut(Feature::assistant));

    EXPECT_EQ(Feature::forTab(NotchTab::assistant), QList<Feature>{Feature::assistant});
    EXPECT_EQ(Feature::forTab(NotchTab::textGrab), QList<Feature>{Feature::textGrab});
}

} // namespace
