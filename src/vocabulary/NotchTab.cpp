/*
 * Reads and writes the tab lists in the settings suite and takes each tab's texts from the
 * FeatureTable. Loading repairs what is stored, while saving writes the lists whole. New tabs go
 * through two steps: mergeNewTabs reports and stores them, and markTabsKnown ends the reporting.
 */
#include "vocabulary/NotchTab.h"

#include "platform/Defaults.h"
#include "vocabulary/FeatureTable.h"

#include <algorithm>

namespace {

const QString kOrderKey = QStringLiteral("notchTabs");
const QString kHiddenKey = QStringLiteral("hiddenNotchTabs");
const QString kKnownKey = QStringLiteral("knownNotchTabs");
const QString kNewKey = QStringLiteral("newNotchTabs");

// The tabs that existed before the known list was kept.
const QList<NotchTab> kEarlierTabs = {
    NotchTab::home,     NotchTab::routines,  NotchTab::reminders, NotchTab::meetings,
    NotchTab::media,    NotchTab::mirror,    NotchTab::shortcuts, NotchTab::clipboard,
    NotchTab::currency, NotchTab::tray,      NotchTab::downloads, NotchTab::agents,
};

// Keeps a missing key (nullopt) apart from a stored empty list. mergeNewTabs needs this: an empty
// known list makes every tab new, a missing one calls for the fallback.
std::optional<QList<NotchTab>> readTabs(const QString &key)
{
    const auto names = Defaults::suite().stringList(key);
    if (!names)
        return std::nullopt;
    return NotchTab::fromRawValues(*names);
}

// A QSet has no fixed iteration order; sorting makes equal sets give the same stored list.
QStringList rawValuesInCaseOrder(const QSet<NotchTab> &tabs)
{
    QList<NotchTab> sorted(tabs.cbegin(), tabs.cend());
    std::sort(sorted.begin(), sorted.end());
    return NotchTab::rawValues(sorted);
}

} // namespace

QString NotchTab::rawValue() const
{
    return QString::fromLatin1(FeatureTable::tabRow(*this).name);
}

QString NotchTab::title() const
{
    return QString::fromUtf8(FeatureTable::tabRow(*this).tab->title);
}

QString NotchTab::symbol() const
{
    return QString::fromLatin1(FeatureTable::tabRow(*this).tab->symbol);
}

QList<NotchTab> loadTabOrder()
{
    QList<NotchTab> order;
    // A tab named twice (a hand-edited key) keeps its first place: the order holds every tab once.
    for (const NotchTab tab : readTabs(kOrderKey).value_or(QList<NotchTab>{})) {
        if (!order.contains(tab))
            order.append(tab);
    }
    // Example: stored media, home, media gives media, home, then routines, reminders, meetings,
    // mirror and so on.
    for (const NotchTab tab : NotchTab::allCases()) {
        if (!order.contains(tab))
            order.append(tab);
    }
    return order;
}

QSet<NotchTab> loadHiddenTabs()
{
    const QList<NotchTab> hidden = readTabs(kHiddenKey).value_or(QList<NotchTab>{});
    return QSet<NotchTab>(hidden.cbegin(), hidden.cend());
}

void saveTabLists(const QList<NotchTab> &order, const QSet<NotchTab> &hidden)
{
    Defaults &suite = Defaults::suite();
    suite.setStringList(kOrderKey, NotchTab::rawValues(order));
    suite.setStringList(kHiddenKey, rawValuesInCaseOrder(hidden));
}

void saveNewTabs(const QSet<NotchTab> &tabs)
{
    Defaults::suite().setStringList(kNewKey, rawValuesInCaseOrder(tabs));
}

NewTabsFound mergeNewTabs(bool existingUser)
{
    // For an existing user without a known list, the nine tabs outside kEarlierTabs are found,
    // calculator and assistant among them. Adding a tab to kEarlierTabs would keep it from being
    // announced to them.
    const QList<NotchTab> known = readTabs(kKnownKey).value_or(
        existingUser ? kEarlierTabs : NotchTab::allCases());

    NewTabsFound result;
    for (const NotchTab tab : NotchTab::allCases()) {
        if (!known.contains(tab))
            result.found.append(tab);
    }
    const QList<NotchTab> stored = readTabs(kNewKey).value_or(QList<NotchTab>{});
    result.newTabs = QSet<NotchTab>(stored.cbegin(), stored.cend());
    for (const NotchTab tab : result.found)
        result.newTabs.insert(tab);

    // Only the new list is written, not the known one, so a repeated call finds the same tabs;
    // emptying the new list before markTabsKnown brings them back.
    saveNewTabs(result.newTabs);
    return result;
}

void markTabsKnown()
{
    Defaults::suite().setStringList(kKnownKey, NotchTab::rawValues(NotchTab::allCases()));
}
