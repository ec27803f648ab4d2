/*
 * Answers what a feature is called and whether it is on. Names and texts come from the feature's
 * row in the table; the on or off state lives in the settings suite under a key built from the raw
 * name, so changing a row's name loses the stored choice.
 */
#include "vocabulary/Feature.h"

#include "platform/Defaults.h"
#include "vocabulary/FeatureTable.h"
#include "vocabulary/HomeBlock.h"
#include "vocabulary/NotchTab.h"

namespace {

const QString kCodingActivityKey = QStringLiteral("codingActivityEnabled");

} // namespace

QString Feature::rawValue() const
{
    return QString::fromLatin1(FeatureTable::featureRow(*this).name);
}

QString Feature::title() const
{
    return QString::fromUtf8(FeatureTable::featureRow(*this).feature->title);
}

QString Feature::subtitle() const
{
    return QString::fromUtf8(FeatureTable::featureRow(*this).feature->subtitle);
}

QString Feature::symbol() const
{
    return QString::fromLatin1(FeatureTable::featureRow(*this).feature->symbol);
}

QString Feature::key() const
{
    return QStringLiteral("feature.") + rawValue();
}

QList<Feature> Feature::forTab(NotchTab tab)
{
    if (tab == NotchTab::home) {
        QList<Feature> features;
        for (const HomeBlock block : HomeBlock::allCases())
            features.append(block.feature());
        return features;
    }
    // Every other tab is brought by the feature of its row.
    const auto &feature = FeatureTable::tabRow(tab).feature;
    return feature ? QList<Feature>{feature->value} : QList<Feature>{};
}

bool Feature::isOn(Feature feature, const Defaults &store)
{
    // Asks for the key first, since a stored false must be told apart from nothing stored.
    if (store.contains(feature.key()))
        return store.boolean(feature.key());
    if (feature == agents && store.contains(kCodingActivityKey))
        return store.boolean(kCodingActivityKey);
    return true;
}

// Ignores the agent monitor's own key, which isOn does read.
bool Feature::anyStored()
{
    const Defaults &store = Defaults::suite();
    for (const Feature feature : allCases()) {
        if (store.contains(feature.key()))
            return true;
    }
    return false;
}

void Feature::save(const QSet<Feature> &features)
{
    Defaults &store = Defaults::suite();
    // Writes false as well: a key left out would read as on.
    for (const Feature feature : allCases())
        store.setBoolean(feature.key(), features.contains(feature));
}

QSet<Feature> Feature::load()
{
    const Defaults &store = Defaults::suite();
    QSet<Feature> on;
    for (const Feature feature : allCases()) {
        if (isOn(feature, store))
            on.insert(feature);
    }
    return on;
}

// Not what load() gives on an empty store, which is all twenty.
QSet<Feature> Feature::defaults()
{
    return {note, todos, reminders, media, tray, downloads};
}
