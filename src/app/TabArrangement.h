#pragma once

#include "vocabulary/NotchTab.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

// The person's arrangement of the notch's tabs: their order, the hidden ones, and the tabs new
// since the last start. Order and hidden tabs are read at construction and saved together on
// every assignment, also of an equal value; signals tell only of a change.
class TabArrangement final : public QObject
{
    Q_OBJECT

public:
    using Available = std::function<bool(NotchTab)>;

    explicit TabArrangement(QObject *parent = nullptr);

    const QList<NotchTab> &order() const { return m_order; }
    const QSet<NotchTab> &hidden() const { return m_hidden; }
    void setOrder(const QList<NotchTab> &order);
    void setHidden(const QSet<NotchTab> &hidden);
    const QSet<NotchTab> &newTabs() const { return m_newTabs; }
    void setNewTabs(const QSet<NotchTab> &tabs);

    // The tabs in order that are not hidden and are available.
    QList<NotchTab> visible(const Available &available) const;
    // Shows the first `max` of `tabs` in that order; every other available (or already hidden)
    // tab is hidden, and the rest of the order follows the shown ones.
    void setVisible(const QList<NotchTab> &tabs, int max, const Available &available);

    // How many tab buttons fit: 12 at a screen edge, 18 without a real notch, else what fits
    // beside a notch `notchWidth` wide in the 692-point header.
    static int maxTabsFor(bool atScreenEdge, bool hasNotch, double notchWidth);
    // The text of the new-tabs notice for the kept tabs, given the tabs shown now.
    static QString newTabsText(const QList<NotchTab> &kept, const QList<NotchTab> &shown);

Q_SIGNALS:
    // The order or the hidden tabs changed.
    void changed();
    void newTabsChanged();

private:
    QList<NotchTab> m_order;
    QSet<NotchTab> m_hidden;
    QSet<NotchTab> m_newTabs;
};
