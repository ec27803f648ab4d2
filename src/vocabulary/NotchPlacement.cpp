/*
 * Turns the notch's placement and appearance into the texts they are stored as, and back again.
 * The way back tries each value of the matching list and compares its rawValue, so both directions
 * share one spelling.
 */
#include "vocabulary/NotchPlacement.h"

const QList<NotchPlacement> &allNotchPlacements()
{
    static const QList<NotchPlacement> all{NotchPlacement::automatic, NotchPlacement::notch,
                                           NotchPlacement::island, NotchPlacement::left,
                                           NotchPlacement::right};
    return all;
}

QString rawValue(NotchPlacement placement)
{
    switch (placement) {
    case NotchPlacement::automatic: return QStringLiteral("automatic");
    case NotchPlacement::notch: return QStringLiteral("notch");
    case NotchPlacement::island: return QStringLiteral("island");
    case NotchPlacement::left: return QStringLiteral("left");
    case NotchPlacement::right: return QStringLiteral("right");
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return QStringLiteral("automatic");
}

std::optional<NotchPlacement> notchPlacementFromRawValue(const QString &raw)
{
    // A placement left out of allNotchPlacements() would still be written by rawValue but never be
    // read back here.
    for (NotchPlacement placement : allNotchPlacements()) {
        if (rawValue(placement) == raw)
            return placement;
    }
    return std::nullopt;
}

const QList<NotchAppearance> &allNotchAppearances()
{
    static const QList<NotchAppearance> all{NotchAppearance::black, NotchAppearance::glass};
    return all;
}

QString rawValue(NotchAppearance appearance)
{
    // Anything but glass is written as black.
    return appearance == NotchAppearance::glass ? QStringLiteral("glass") : QStringLiteral("black");
}

std::optional<NotchAppearance> notchAppearanceFromRawValue(const QString &raw)
{
    for (NotchAppearance appearance : allNotchAppearances()) {
        if (rawValue(appearance) == raw)
            return appearance;
    }
    return std::nullopt;
}
