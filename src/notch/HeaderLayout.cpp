/*
 * Computes the header row's size and the place of each child from plain widths and heights. split
 * sorts the children by role, sizeThatFits adds up ideal widths when no width is offered, and
 * placeSubviews runs the tabs through one or two lanes before fitting the status view into what
 * remains. Roles travel as a dynamic property on the objects, written by setRole and read by
 * roleOf; the arithmetic itself touches no widget.
 */
#include "notch/HeaderLayout.h"

#include <QObject>
#include <QVariant>

#include <algorithm>

void HeaderLayout::setRole(QObject *child, Role role)
{
    if (child)
        child->setProperty(RoleKey, int(role));
}

HeaderLayout::Role HeaderLayout::roleOf(const QObject *child)
{
    if (!child)
        return Role::tab;
    const QVariant value = child->property(RoleKey);
    if (!value.isValid())
        return Role::tab;
    // A number that matches no role counts as a tab, just as a missing property does.
    switch (value.toInt()) {
    case int(Role::status):
        return Role::status;
    case int(Role::trailing):
        return Role::trailing;
    default:
        return Role::tab;
    }
}

HeaderLayout::Parts HeaderLayout::split(const QList<Child> &children)
{
    Parts parts;
    for (int i = 0; i < children.size(); ++i) {
        switch (children[i].role) {
        case Role::tab:
            parts.tabs.append(i);
            break;
        case Role::status:
            parts.status = i;
            break;
        case Role::trailing:
            parts.trailing = i;
            break;
        }
    }
    return parts;
}

double HeaderLayout::totalWidth(const QList<double> &widths, double spacing)
{
    double sum = 0;
    int count = 0;
    for (const double w : widths) {
        // Skipping an empty width also skips its spacing: {100, 0} with spacing 8 gives 100, not
        // 108.
        if (w > 0) {
            sum += w;
            ++count;
        }
    }
    return count == 0 ? 0 : sum + spacing * (count - 1);
}

QSizeF HeaderLayout::sizeThatFits(std::optional<double> width, std::optional<double> height,
                                  const QList<Child> &children) const
{
    double h = 0;
    if (height) {
        h = *height;
    } else {
        for (const Child &c : children)
            h = std::max(h, c.idealHeight);
    }

    double w = 0;
    if (width) {
        w = *width;
    } else {
        const Parts parts = split(children);
        QList<double> tabWidths;
        for (const int i : parts.tabs)
            tabWidths.append(children[i].idealWidth);
        const double tabs = totalWidth(tabWidths, tabSpacing);
        const double ends = totalWidth(
            {parts.status ? children[*parts.status].idealWidth : 0.0,
             parts.trailing ? children[*parts.trailing].idealWidth : 0.0},
            groupSpacing);
        // The notch stays centred, so both halves get the wider group's width: tabs 200, ends 150
        // and gap 192 give 192 + 2 * 200 = 592.
        w = m_gap > 0 ? m_gap + 2 * std::max(tabs, ends) : totalWidth({tabs, ends}, groupSpacing);
    }
    return {w, h};
}

QList<HeaderLayout::Placement> HeaderLayout::placeSubviews(double width, double height,
                                                          const QList<Child> &children) const
{
    // Placements start out of sight, so a child skipped below needs no further step.
    QList<Placement> placements(children.size());
    const Parts parts = split(children);

    const double trailingWidth = parts.trailing ? children[*parts.trailing].idealWidth : 0.0;
    const double trailingStart = width - trailingWidth;

    struct Lane
    {
        double start;
        double end;
    };
    QList<Lane> lanes;
    if (m_gap > 0) {
        lanes.append({0, (width - m_gap) / 2});
        lanes.append({(width + m_gap) / 2, width - reservedEnd});
    } else {
        lanes.append({0, width - reservedEnd});
    }

    int lane = 0;
    double cursor = lanes[0].start;
    std::optional<double> lastTabEnd;
    bool lanesFull = false;
    for (const int i : parts.tabs) {
        const double w = children[i].idealWidth;
        // Lanes only move forward, which keeps the tabs in order. With width 692 and gap 192 the
        // lanes run from 0 to 250 and from 442 to 516: eight 28-wide tabs fit in the first (the
        // eighth ends at 238) and two in the second.
        while (!lanesFull && cursor + w > lanes[lane].end + fitTolerance) {
            if (lane + 1 < lanes.size()) {
                ++lane;
                cursor = lanes[lane].start;
            } else {
                lanesFull = true;
            }
        }
        if (lanesFull)
            continue; // this and every later tab stay out of sight
        placements[i] = {true, cursor, std::nullopt, height};
        lastTabEnd = cursor + w;
        cursor += w + tabSpacing;
    }

    if (parts.trailing)
        placements[*parts.trailing] = {true, trailingStart, std::nullopt, height};

    if (parts.status) {
        const Child &status = children[*parts.status];
        // The status view is aligned to the right of the free room. In a 692-wide row with a
        // 28-wide trailing view and the last tab ending at 500, it can use 508 to 656, so at most
        // 148.
        const double right = trailingWidth > 0 ? trailingStart - groupSpacing : trailingStart;
        const double afterTabs = lastTabEnd ? *lastTabEnd + groupSpacing : groupSpacing;
        const double left = std::max(afterTabs, m_gap > 0 ? lanes[1].start : 0.0);
        const double w = std::min(right - left, status.idealWidth);
        // A crowded row can make w negative, which fails this test even for a minimum of 0.
        if (w >= status.minimumWidth)
            placements[*parts.status] = {true, right - w, w, height};
    }
    return placements;
}
