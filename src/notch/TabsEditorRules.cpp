#include "notch/TabsEditorRules.h"

#include "app/AppModel.h"

TabEditorLists tabEditorLists(const QList<NotchTab> &visible, int max, const QList<NotchTab> &order,
                              const QSet<NotchTab> &hidden, const std::function<bool(NotchTab)> &available)
{
    TabEditorLists lists;
    lists.max = max;
    lists.bar = visible.mid(0, std::max(0, max));
    for (const NotchTab tab : order) {
        if (hidden.contains(tab) && available(tab))
            lists.shelf.append(tab);
    }
    lists.shelf.append(visible.mid(std::max(0, max)));
    for (const NotchTab tab : NotchTab::allCases()) {
        if (!available(tab))
            lists.off.append(tab);
    }
    return lists;
}

TabEditorLists tabEditorLists(const AppModel &model)
{
    const TabArrangement &tabs = model.tabArrangement();
    return tabEditorLists(model.visibleTabs(), model.maxTabs(), tabs.order(), tabs.hidden(),
                          [&model](NotchTab tab) { return model.isTabAvailable(tab); });
}

namespace TabsEditor {

namespace {

QList<NotchTab> othersThan(const QList<NotchTab> &bar, NotchTab tab)
{
    QList<NotchTab> others = bar;
    others.removeAll(tab);
    return others;
}

} // namespace

bool isBarTargeted(const std::optional<TabDrag> &drag, const TabEditorLists &lists, const TabEditorFrames &frames)
{
    if (!drag)
        return false;
    if (!drag->fromBar && lists.isFull())
        return false;
    return frames.bar.adjusted(-barGrowX, -barGrowY, barGrowX, barGrowY).contains(drag->location);
}

bool isShelfTargeted(const std::optional<TabDrag> &drag, const TabEditorLists &lists, const TabEditorFrames &frames)
{
    return drag && drag->fromBar && lists.bar.size() >= 2 && frames.shelf.contains(drag->location);
}

std::optional<int> dropIndex(const std::optional<TabDrag> &drag, const TabEditorLists &lists,
                             const TabEditorFrames &frames)
{
    if (!drag || !isBarTargeted(drag, lists, frames))
        return std::nullopt;
    const QPointF p = drag->location;
    int index = 0;
    for (const NotchTab tab : othersThan(lists.bar, drag->tab)) {
        const auto frame = frames.chips.constFind(tab);
        if (frame == frames.chips.cend())
            continue;
        const bool rowAbove = p.y() > frame->bottom() + rowSlack;
        const bool sameRowLeft = p.y() >= frame->top() - rowSlack && p.x() > frame->center().x();
        if (rowAbove || sameRowLeft)
            ++index;
    }
    return index;
}

QPointF insertionMarkerCentre(int index, const TabDrag &drag, const TabEditorLists &lists,
                              const TabEditorFrames &frames)
{
    const QList<NotchTab> others = othersThan(lists.bar, drag.tab);
    QPointF point;
    if (index < others.size() && frames.chips.contains(others.at(index))) {
        const QRectF f = frames.chips.value(others.at(index));
        point = QPointF(f.left() - markerOffset, f.center().y());
    } else if (!others.isEmpty() && frames.chips.contains(others.last())) {
        const QRectF f = frames.chips.value(others.last());
        point = QPointF(f.right() + markerOffset, f.center().y());
    } else {
        point = QPointF(frames.bar.left() + markerFallbackInset, frames.bar.center().y());
    }
    return point - frames.bar.topLeft();
}

std::optional<QList<NotchTab>> drop(const std::optional<TabDrag> &drag, const TabEditorLists &lists,
                                    const TabEditorFrames &frames)
{
    if (!drag)
        return std::nullopt;
    if (const auto index = dropIndex(drag, lists, frames)) {
        QList<NotchTab> tabs = othersThan(lists.bar, drag->tab);
        tabs.insert(std::min<qsizetype>(*index, tabs.size()), drag->tab);
        return tabs;
    }
    if (isShelfTargeted(drag, lists, frames))
        return setHidden(drag->tab, true, lists);
    return std::nullopt;
}

std::optional<QList<NotchTab>> setHidden(NotchTab tab, bool hide, const TabEditorLists &lists)
{
    if (hide)
        return othersThan(lists.bar, tab);
    if (lists.isFull())
        return std::nullopt;
    QList<NotchTab> tabs = lists.bar;
    tabs.append(tab);
    return tabs;
}

QString countText(const TabEditorLists &lists)
{
    return QString::number(lists.bar.size()) + QStringLiteral(" of ") + QString::number(lists.max)
        + QStringLiteral(" tabs");
}

QString offText(const TabEditorLists &lists)
{
    if (lists.off.isEmpty())
        return {};
    QStringList titles;
    for (const NotchTab tab : lists.off)
        titles.append(tab.title());
    QString text = QStringLiteral("Off in Features: ") + titles.join(QStringLiteral(", "));
    if (lists.off.contains(NotchTab::home))
        text += QStringLiteral(" (nothing on Home)");
    return text;
}

} // namespace TabsEditor
