#include "vocabulary/Feature.h"

#include "platform/Defaults.h"
#include "vocabulary/HomeBlock.h"
#include "vocabulary/NotchTab.h"

namespace {

struct FeatureInfo
{
    const char *raw;
    const char *title;
    const char *subtitle;
    const char *symbol;
};

// Indexed by Feature::Value.
const FeatureInfo kFeatures[Feature::count] = {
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

const FeatureInfo &info(Feature feature)
{
    return kFeatures[static_cast<int>(Feature::Value(feature))];
}

const QString kCodingActivityKey = QStringLiteral("codingActivityEnabled");

} // namespace

QString Feature::rawValue() const
{
    return QString::fromLatin1(info(*this).raw);
}

QString Feature::title() const
{
    return QString::fromUtf8(info(*this).title);
}

QString Feature::subtitle() const
{
    return QString::fromUtf8(info(*this).subtitle);
}

QString Feature::symbol() const
{
    return QString::fromLatin1(info(*this).symbol);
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
    // Every other tab shares its raw value with the feature that brings it.
    const auto feature = fromRawValue(tab.rawValue());
    return feature ? QList<Feature>{*feature} : QList<Feature>{};
}

bool Feature::isOn(Feature feature, const Defaults &store)
{
    if (store.contains(feature.key()))
        return store.boolean(feature.key());
    if (feature == agents && store.contains(kCodingActivityKey))
        return store.boolean(kCodingActivityKey);
    return true;
}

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

QSet<Feature> Feature::defaults()
{
    return {note, todos, reminders, media, tray, downloads};
}
