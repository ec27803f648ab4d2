#pragma once

#include "vocabulary/Feature.h"
#include "vocabulary/NotchTab.h"

#include <QList>
#include <QSet>
#include <QString>

// How the features page arranges the catalogue: four themed shelves that hold every feature
// once, and the nine top picks.
struct Shelf final
{
    QString title;
    QString subtitle;
    QList<Feature> features;

    static const QList<Shelf> &all();
};

const QList<Feature> &topPicks();
// The shorter title of a store card.
QString storeCardTitle(Feature feature);

// The features that are on but whose tabs the full notch leaves out: each of their tabs is
// among the visible ones but past the shown ones (the notch's cap), in the catalogue's order.
QList<Feature> featuresLeftOut(const QSet<Feature> &on, const QList<NotchTab> &visible, const QList<NotchTab> &shown);
// What the setup says of them ("The notch is full: Translate and Pet are hidden. …"); empty
// when none is left out.
QString leftOutNote(const QList<Feature> &features);
