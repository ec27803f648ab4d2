/*
 * Holds the catalogue's fixed groupings and works out which switched-on features the notch has no
 * room to show. The shelves and picks are static lists, built on first use and handed out by
 * reference. featuresLeftOut compares the tabs a feature brings with the tabs shown, and
 * leftOutNote turns such a list into a sentence that names the features by their card titles.
 */
#include "windows/FeatureShelves.h"

#include "vocabulary/FeatureTable.h"

#include <QStringList>

#include <algorithm>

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
    // A null card title means the row has no shorter one, so the full title is used.
    const char *card = FeatureTable::featureRow(feature).feature->cardTitle;
    return card ? QString::fromUtf8(card) : feature.title();
}

QList<Feature> featuresLeftOut(const QSet<Feature> &on, const QList<NotchTab> &visible, const QList<NotchTab> &shown)
{
    QList<Feature> left;
    for (const Feature feature : Feature::allCases()) {
        if (!on.contains(feature))
            continue;
        // The tabs this feature brings and the notch would list (home counts through its blocks
        // only when it is the feature's own tab).
        QList<NotchTab> own;
        for (const NotchTab tab : visible) {
            if (tab != NotchTab::home && Feature::forTab(tab).contains(feature))
                own.append(tab);
        }
        // A feature without a visible tab of its own has nothing to be crowded out, so it is not
        // reported.
        if (own.isEmpty())
            continue;
        // One shown tab is enough to keep a feature off the list: with two visible tabs and one of
        // them shown, it does not count as left out.
        if (std::none_of(own.cbegin(), own.cend(), [&](NotchTab tab) { return shown.contains(tab); }))
            left.append(feature);
    }
    return left;
}

QString leftOutNote(const QList<Feature> &features)
{
    // names.last() below needs at least one name, so an empty list has to end here.
    if (features.isEmpty())
        return {};
    QStringList names;
    for (const Feature feature : features)
        names.append(storeCardTitle(feature));
    // One name stands alone, two give "A and B", three give "A, B and C": the comma join covers
    // all names but the last.
    const QString joined = names.size() == 1
        ? names.first()
        : QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
    return QStringLiteral("The notch is full: ") + joined + (names.size() == 1 ? QStringLiteral(" is") : QStringLiteral(" are"))
        + QStringLiteral(" hidden. Hide a tab in Customize to show ")
        + (names.size() == 1 ? QStringLiteral("it.") : QStringLiteral("them."));
}
