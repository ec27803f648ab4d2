#pragma once

#include "vocabulary/Feature.h"

#include <QList>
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
