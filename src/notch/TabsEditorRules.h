#pragma once

#include "vocabulary/NotchTab.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class AppModel;

// How the tabs editor of the Customize page works, apart from its widgets. Every point and
// frame is in the editor's own coordinates.

// The editor's three lists, derived from the model.
struct TabEditorLists
{
    QList<NotchTab> bar;    // the notch's tabs, in order (the first max visible tabs)
    QList<NotchTab> shelf;  // hidden available tabs in tab order, then visible tabs that do not fit
    QList<NotchTab> off;    // tabs whose features are off, in case order
    int max = 0;

    bool isFull() const { return bar.size() >= max; }

    friend bool operator==(const TabEditorLists &, const TabEditorLists &) = default;
};

TabEditorLists tabEditorLists(const QList<NotchTab> &visible, int max, const QList<NotchTab> &order,
                              const QSet<NotchTab> &hidden, const std::function<bool(NotchTab)> &available);
TabEditorLists tabEditorLists(const AppModel &model);

// A chip being dragged: from the bar or from the shelf.
struct TabDrag
{
    NotchTab tab;
    bool fromBar = false;
    QPointF location;
};

struct TabEditorFrames
{
    QHash<NotchTab, QRectF> chips; // the bar's chips
    QRectF bar;
    QRectF shelf;
};

namespace TabsEditor {

inline constexpr qreal barGrowX = 10;
inline constexpr qreal barGrowY = 14;
inline constexpr qreal rowSlack = 2;
inline constexpr qreal markerOffset = 2;
inline constexpr qreal markerFallbackInset = 8;

// The bar takes a drop: the pointer is over it (grown by 10 across and 14 down), unless a
// shelf tab is dragged while the notch is full.
bool isBarTargeted(const std::optional<TabDrag> &drag, const TabEditorLists &lists, const TabEditorFrames &frames);
// The shelf takes a drop: a bar tab dragged over it while the bar keeps at least one other.
bool isShelfTargeted(const std::optional<TabDrag> &drag, const TabEditorLists &lists, const TabEditorFrames &frames);
// Where among the other bar chips the dragged tab would go: the chips with a known frame that
// lie before the pointer (a whole row above it, or in its row left of it).
std::optional<int> dropIndex(const std::optional<TabDrag> &drag, const TabEditorLists &lists,
                             const TabEditorFrames &frames);
// The centre of the insertion marker in the bar's own coordinates.
QPointF insertionMarkerCentre(int index, const TabDrag &drag, const TabEditorLists &lists,
                              const TabEditorFrames &frames);

// The list to hand the model's setVisibleTabs for a drop, or none when nothing changes.
std::optional<QList<NotchTab>> drop(const std::optional<TabDrag> &drag, const TabEditorLists &lists,
                                    const TabEditorFrames &frames);
// Hiding a bar tab, or showing a shelf tab (only while the notch is not full).
std::optional<QList<NotchTab>> setHidden(NotchTab tab, bool hide, const TabEditorLists &lists);

// "3 of 18 tabs".
QString countText(const TabEditorLists &lists);
// "Off in Features: Media, Home (nothing on Home)"; empty when every tab is available.
QString offText(const TabEditorLists &lists);

} // namespace TabsEditor
