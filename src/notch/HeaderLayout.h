#pragma once

#include <QList>
#include <QSizeF>

#include <optional>

class QObject;

// The row of the notch header: tab buttons fill the room left of the camera notch and go on
// right of it; a status view and a trailing view sit at the right end. Tabs that do not fit
// are moved out of sight, never squeezed; the status view narrows to the room left, or goes
// out of sight when even its smallest width does not fit. Pure arithmetic: the header's Qt
// layout feeds it its widgets' sizes and applies the placements.
class HeaderLayout final
{
public:
    enum class Role { tab, status, trailing };

    // The object property that carries a child's role; children that set none are tabs.
    static constexpr char RoleKey[] = "headerLayoutRole";
    static void setRole(QObject *child, Role role);
    static Role roleOf(const QObject *child);

    static constexpr double tabSpacing = 2;
    static constexpr double groupSpacing = 8;
    static constexpr double reservedEnd = 176; // 168 + 8 kept free of tabs at the right end
    static constexpr double fitTolerance = 0.5;
    static constexpr double outOfSightX = -10000;

    struct Child
    {
        Role role = Role::tab;
        double idealWidth = 0;
        double idealHeight = 0;
        // The width the child takes when offered no width at all (its smallest width).
        double minimumWidth = 0;
    };

    // Indexes into the children, split by role; of several status or trailing children the
    // last wins.
    struct Parts
    {
        QList<int> tabs;
        std::optional<int> status;
        std::optional<int> trailing;
    };

    struct Placement
    {
        bool visible = false;
        double x = outOfSightX; // left edge, from the left edge of the bounds
        // Offered width; none means the child takes its ideal width. Zero when out of sight.
        std::optional<double> proposedWidth = 0.0;
        double proposedHeight = 0; // the child is centred vertically in the bounds
    };

    // `gap` is the width kept free in the middle for the notch; 0 or less: no notch.
    explicit HeaderLayout(double gap = 0) : m_gap(gap) {}
    double gap() const { return m_gap; }

    static Parts split(const QList<Child> &children);
    // Sum of the widths above 0 plus the spacing between them; 0 when none is above 0.
    static double totalWidth(const QList<double> &widths, double spacing);

    QSizeF sizeThatFits(std::optional<double> width, std::optional<double> height,
                        const QList<Child> &children) const;
    // One placement per child, in the children's order.
    QList<Placement> placeSubviews(double width, double height, const QList<Child> &children) const;

private:
    double m_gap;
};
