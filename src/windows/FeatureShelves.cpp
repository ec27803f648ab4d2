#include "windows/FeatureShelves.h"

const QList<Shelf> &Shelf::all()
{
    using F = Feature;
    static const QList<Shelf> shelves{
        {QStringLiteral("Essentials"), QStringLiteral("Always one move away."),
         {F::note, F::todos, F::reminders, F::tray, F::downloads}},
        {QStringLiteral("Work"), QStringLiteral("Calls, routines, and AI that does the work."),
         {F::assistant, F::meetings, F::routines, F::agents, F::shortcuts}},
        {QStringLiteral("Focus & Calm"), QStringLiteral("A breath between things."), {F::breaks, F::pet, F::media, F::mirror}},
        {QStringLiteral("Utilities"), QStringLiteral("Small things, done quickly."),
         {F::toggles, F::textGrab, F::calculator, F::currency, F::translate, F::clipboard}},
    };
    return shelves;
}

const QList<Feature> &topPicks()
{
    using F = Feature;
    static const QList<Feature> picks{F::note,  F::todos, F::agents, F::reminders, F::media,
                                      F::breaks, F::tray, F::calculator, F::textGrab};
    return picks;
}

QString storeCardTitle(Feature feature)
{
    switch (feature) {
    case Feature::todos:
        return QStringLiteral("To-dos");
    case Feature::routines:
        return QStringLiteral("Routines");
    case Feature::reminders:
        return QStringLiteral("Reminders");
    case Feature::clipboard:
        return QStringLiteral("Clipboard");
    case Feature::agents:
        return QStringLiteral("Agents");
    default:
        return feature.title();
    }
}
