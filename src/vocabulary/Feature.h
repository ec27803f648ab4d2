#pragma once

#include "store/RawEnum.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class Defaults;
class NotchTab;

// A feature that can be added to the notch, stored on or off in the settings suite under
// "feature.<raw value>". The cases are in catalogue order; the features page relies on it.
class Feature final : public RawEnum<Feature>
{
public:
    enum Value : quint8 {
        note,
        todos,
        routines,
        reminders,
        meetings,
        media,
        mirror,
        shortcuts,
        clipboard,
        currency,
        calculator,
        translate,
        textGrab,
        toggles,
        breaks,
        pet,
        tray,
        downloads,
        agents,
        assistant,
    };
    static constexpr int count = 20;

    constexpr Feature() = default;
    constexpr Feature(Value value) : m_value(value) {} // NOLINT: a case is a feature
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    QString title() const;
    QString subtitle() const;
    // A system symbol name, or "ombrel.orb" for the app's own orb glyph.
    QString symbol() const;
    // "feature." followed by the raw value.
    QString key() const;

    // The features that bring a tab: for home, the feature of every Home block in block order
    // (with repeats); for any other tab, the feature of the same name.
    static QList<Feature> forTab(NotchTab tab);

    // A stored key wins; for agents the agent monitor's "codingActivityEnabled" comes next;
    // with nothing stored a feature is on.
    static bool isOn(Feature feature, const Defaults &store);
    // Whether the settings suite holds a value under any feature key.
    static bool anyStored();
    // Writes all twenty keys to the settings suite: true for the features in the set.
    static void save(const QSet<Feature> &features);
    // The features that are on, read from the settings suite.
    static QSet<Feature> load();
    // The starting choice of the setup: note, todos, reminders, media, tray, downloads.
    static QSet<Feature> defaults();

private:
    Value m_value = note;
};
