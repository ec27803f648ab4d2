#pragma once

#include <QList>
#include <QString>

#include <optional>

// Where the person wants the panel: "notchPlacement" in the settings suite, stored by raw value.
enum class NotchPlacement { automatic, notch, island, left, right };

const QList<NotchPlacement> &allNotchPlacements();
QString rawValue(NotchPlacement placement);
// Exact match (letter case included); any other text gives nothing.
std::optional<NotchPlacement> notchPlacementFromRawValue(const QString &raw);

inline size_t qHash(NotchPlacement placement, size_t seed = 0) noexcept
{
    return qHash(rawValue(placement), seed);
}

// The look of the notch: "appearance" in the standard settings.
enum class NotchAppearance { black, glass };

const QList<NotchAppearance> &allNotchAppearances();
QString rawValue(NotchAppearance appearance);
std::optional<NotchAppearance> notchAppearanceFromRawValue(const QString &raw);
