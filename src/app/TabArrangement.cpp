/*
 * Keeps the tabs' order and hidden set, stores the two together, and works out from them what the
 * notch shows. setVisible turns a chosen list into a new order and hidden set and applies both
 * through the setters, so saving and signalling happen there.
 */
#include "app/TabArrangement.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

TabArrangement::TabArrangement(QObject *parent)
    : QObject(parent)
    , m_order(loadTabOrder())
    , m_hidden(loadHiddenTabs())
{
}

void TabArrangement::setOrder(const QList<NotchTab> &order)
{
    const bool differs = order != m_order;
    m_order = order;
    saveTabLists(m_order, m_hidden);
    if (differs)
        Q_EMIT changed();
}

void TabArrangement::setHidden(const QSet<NotchTab> &hidden)
{
    const bool differs = hidden != m_hidden;
    m_hidden = hidden;
    saveTabLists(m_order, m_hidden);
    if (differs)
        Q_EMIT changed();
}

void TabArrangement::setNewTabs(const QSet<NotchTab> &tabs)
{
    if (tabs == m_newTabs)
        return;
    m_newTabs = tabs;
    Q_EMIT newTabsChanged();
}

QList<NotchTab> TabArrangement::visible(const Available &available) const
{
    QList<NotchTab> shown;
    for (const NotchTab tab : m_order) {
        if (!m_hidden.contains(tab) && available(tab))
            shown.append(tab);
    }
    return shown;
}

void TabArrangement::setVisible(const QList<NotchTab> &tabs, int max, const Available &available)
{
    const QList<NotchTab> keep = tabs.mid(0, max);
    QSet<NotchTab> hidden;
    for (const NotchTab tab : NotchTab::allCases()) {
        if (keep.contains(tab))
            continue;
        // A tab that is neither available nor hidden stays unhidden, so it shows up by itself once
        // it becomes available.
        if (available(tab) || m_hidden.contains(tab))
            hidden.insert(tab);
    }
    QList<NotchTab> order = keep;
    for (const NotchTab tab : m_order) {
        if (!keep.contains(tab))
            order.append(tab);
    }
    // Each setter saves and signals on its own: a slot run by the first sees the new hidden set
    // with the old order.
    setHidden(hidden);
    setOrder(order);
}

int TabArrangement::maxTabsFor(bool atScreenEdge, bool hasNotch, double notchWidth)
{
    if (atScreenEdge)
        return 12;
    if (!hasNotch)
        return 18;
    const double w = notchWidth + 12;
    if (w <= 0)
        return 18;
    // A 200-point notch gives w = 212 and side = 240: left is floor(242 / 28) = 8, right is
    // floor(66 / 28) = 2, so 10 tabs fit. On a narrow side the clamp to 0 keeps one half from
    // lowering the other's count.
    const double side = (692 - w) * 0.5;
    const int left = std::max(0, static_cast<int>(std::floor((side + 2) / 28)));
    const int right = std::max(0, static_cast<int>(std::floor((side - 168 - 8 + 2) / 28)));
    return left + right;
}

QString TabArrangement::newTabsText(const QList<NotchTab> &kept, const QList<NotchTab> &shown)
{
    QStringList names;
    bool allShown = true;
    for (const NotchTab tab : kept) {
        names.append(tab.title());
        allShown = allShown && shown.contains(tab);
    }
    const QString joined = names.join(QStringLiteral(", "));
    if (allShown)
        return QStringLiteral("New in the notch: ") + joined;
    return QStringLiteral("New: ") + joined + QStringLiteral(" \u00B7 add ")
        + (kept.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"))
        + QStringLiteral(" in Customize Notch");
}
