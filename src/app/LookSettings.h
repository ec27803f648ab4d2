#pragma once

#include "vocabulary/NotchPlacement.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

// The person's choices of where the panel lives and how the notch looks.
enum class Look {
    placement,
    edgeHidden,
    appearance,
    pausesForGames,
    pausesOverFullScreen,
    showsGlow,
    showsTimerWave,
    showsDockDisplay,
    showsIslandNames,
    showsMediaWave,
};

// The look settings, each read at construction by its own rule and written through to its key
// on every assignment (also of an equal value); `changed` tells only of a real change. A new
// setting is one more `Look` and one more row in the table of keys.
class LookSettings final : public QObject
{
    Q_OBJECT

public:
    explicit LookSettings(QObject *parent = nullptr);

    NotchPlacement placement() const { return m_placement; }
    // Every assignment also asks the model to place the panel again (`placementAssigned`).
    void setPlacement(NotchPlacement placement);
    NotchAppearance appearance() const { return m_appearance; }
    void setAppearance(NotchAppearance appearance);
    // The Boolean settings (every `Look` but placement and appearance).
    bool isOn(Look setting) const;
    void set(Look setting, bool on);

    // The stored key of a setting, and whether it lives in the settings suite (else the
    // standard domain).
    static QString key(Look setting);
    static bool inSuite(Look setting);
    // True when the standard settings hold nothing for the key, else its Boolean reading.
    static bool boolDefaultingToTrue(const QString &key);

    // Runs `slot` on `receiver` whenever one of `settings` changes.
    template<class Receiver, class Slot>
    QMetaObject::Connection onChange(const QList<Look> &settings, Receiver *receiver, Slot slot)
    {
        return connect(this, &LookSettings::changed, receiver, [settings, receiver, slot](Look setting) {
            if (settings.contains(setting))
                std::invoke(slot, receiver);
        });
    }

Q_SIGNALS:
    void changed(Look setting);
    void placementAssigned();
    // Every assignment of a Boolean setting, also of the value it had.
    void assigned(Look setting);

private:
    // Assigns, notifies on a change, then writes the stored text to the setting's key.
    template<class T>
    void writeThrough(Look setting, T &field, T value, const QString &stored);

    NotchPlacement m_placement = NotchPlacement::automatic;
    NotchAppearance m_appearance = NotchAppearance::black;
    std::array<bool, 10> m_flags{};
};
