/*
 * Works out where the notch panel sits on a screen and when the pointer is near enough to matter.
 * The system's screens become a list, a setting may put a notch on one of them, one screen is
 * chosen, and measuring it yields a plain value from which the panel frame and the hover zone are
 * computed. Settings are read at each measurement, so a stored value does not follow later changes
 * and has to be measured again. The extra panel height is the one piece of shared state.
 */
#include "look/NotchGeometry.h"

#include "platform/Defaults.h"
#include "platform/LaunchHooks.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

const QString kPlacementKey = QStringLiteral("notchPlacement");

constexpr double kDrawnNotchWidth = 180;
constexpr double kLowestMenuBar = 24;
constexpr double kIslandWidth = 84;
constexpr double kIslandHeight = 33;

constexpr double kPanelWidth = 748;
constexpr double kPanelHeight = 260;
constexpr double kEdgePanelWidth = 772;
constexpr double kEdgePanelHeight = 440;

constexpr double kHotZoneDepth = 160;
constexpr double kHotZoneHalfWidth = 600;
constexpr double kEdgeHotZoneDistance = 120;
constexpr double kEdgeHotZoneHalfHeight = 200;

// Kept for the whole process, not per geometry: a new value changes what panelFrame() returns for
// geometries that already exist.
double globalWindowExtra = 0;

std::optional<PanelEdge> edgeFor(NotchPlacement placement)
{
    switch (placement) {
    case NotchPlacement::left: return PanelEdge::left;
    case NotchPlacement::right: return PanelEdge::right;
    default: return std::nullopt;
    }
}

// QRectF's own == compares fuzzily, so a tiny change of a screen could pass as none.
bool sameRect(const QRectF &a, const QRectF &b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

double bottomOf(const QRectF &r)
{
    return r.y() + r.height();
}

} // namespace

GeometrySettings GeometrySettings::read()
{
    GeometrySettings settings;
    settings.placement =
        notchPlacementFromRawValue(Defaults::suite().string(kPlacementKey).value_or(QString()))
            .value_or(NotchPlacement::automatic);
    settings.noNotch = LaunchHooks::noNotch();
    settings.systemIsland = LaunchHooks::systemIsland();
    return settings;
}

NotchGeometry NotchGeometry::measure(const ScreenInfo &screen, const GeometrySettings &settings)
{
    NotchGeometry g;
    const QRectF &frame = screen.frame;
    // All three measures must be present, since the notch width is what the two side areas leave
    // over. With noNotch even a real notch is passed over and the placement decides.
    const bool measured = !settings.noNotch && screen.safeAreaTop > 0 && screen.topLeftAreaWidth
        && screen.topRightAreaWidth;
    if (measured) {
        // A frame 1512 wide at x 0 with side areas of 656 each gives width 200 and centre 656 +
        // 100 = 756.
        const double width = frame.width() - *screen.topLeftAreaWidth - *screen.topRightAreaWidth;
        g.notchSize = QSizeF(width, screen.safeAreaTop);
        g.centerX = frame.x() + *screen.topLeftAreaWidth + width / 2;
        g.hasNotch = true;
        g.systemIsland = settings.systemIsland;
        g.islandStyle = settings.systemIsland;
        // Notch and edge can both be set: the size still describes the notch, while panelFrame
        // goes by the edge.
        g.edge = edgeFor(settings.placement);
    } else if (settings.placement == NotchPlacement::notch) {
        // As high as the desktop's top bar, never lower than 24 (a hidden bar leaves nothing).
        const double bar = screen.availableGeometry.y() - frame.y();
        // hasNotch and edge keep their defaults, so a drawn notch is not reported as a camera
        // notch and hangs from the top. A bar of 32 gives height 32, one of 10 gives 24.
        g.notchSize = QSizeF(kDrawnNotchWidth, std::max(kLowestMenuBar, bar));
        g.centerX = frame.center().x();
    } else {
        // Island style applies here whatever the systemIsland setting says; the systemIsland field
        // itself is set just for measured notches.
        g.notchSize = QSizeF(kIslandWidth, kIslandHeight);
        g.centerX = frame.center().x();
        g.islandStyle = true;
        g.edge = edgeFor(settings.placement);
    }
    g.displayID = screen.displayID;
    g.visibleFrame = screen.availableGeometry;
    g.screenFrame = frame;
    return g;
}

NotchGeometry NotchGeometry::forScreen(const ScreenInfo &screen)
{
    return measure(screen, GeometrySettings::read());
}

std::optional<NotchGeometry> NotchGeometry::current(std::optional<quint32> displayID)
{
    const ScreenList list = systemScreens();
    const auto index = chooseScreen(list, displayID, LaunchHooks::noNotch());
    if (!index)
        return std::nullopt;
    return forScreen(list.screens.at(*index));
}

QRectF NotchGeometry::panelFrame(double extra) const
{
    if (!edge) {
        const double height = kPanelHeight + extra;
        // std::round takes halves away from zero.
        return QRectF(std::round(centerX - kPanelWidth / 2), screenFrame.y(), kPanelWidth, height);
    }
    // Centred in the visible frame, kept above its bottom, and then below its top, which wins
    // when the visible frame is lower than the panel.
    const QRectF &v = visibleFrame;
    // For a visible frame from y 27 with height 1053, centred is 553.5 − 220 = 333.5 and the
    // lowest allowed top is 1080 − 440 = 640, so 333.5 stays and rounds to 334. With height 400
    // the lowest top would be −13, and 27 wins.
    const double centred = v.center().y() - kEdgePanelHeight / 2;
    const double top = std::max(v.y(), std::min(bottomOf(v) - kEdgePanelHeight, centred));
    // Taken from the whole screen, not the visible frame, so the panel reaches the screen's edge
    // even where a desktop panel takes room at that side.
    const double x = *edge == PanelEdge::right ? screenFrame.x() + screenFrame.width() - kEdgePanelWidth
                                               : screenFrame.x();
    return QRectF(std::round(x), std::round(top), kEdgePanelWidth, kEdgePanelHeight);
}

bool NotchGeometry::inHotZone(double x, double y) const
{
    if (!edge)
        return y < screenFrame.y() + kHotZoneDepth && std::abs(x - centerX) < kHotZoneHalfWidth;
    // No lower bound: a pointer past the edge (on a neighbouring screen) still counts.
    const double distance = *edge == PanelEdge::right ? screenFrame.x() + screenFrame.width() - x
                                                      : x - screenFrame.x();
    // The negated test also turns away a distance that is not a number.
    if (!(distance < kEdgeHotZoneDistance))
        return false;
    return std::abs(y - panelFrame(0).center().y()) < kEdgeHotZoneHalfHeight;
}

void NotchGeometry::setWindowExtra(double points)
{
    globalWindowExtra = points;
}

double NotchGeometry::windowExtra()
{
    return globalWindowExtra;
}

// The process-wide extra height is not compared, so equal geometries do not show that it is
// unchanged.
bool operator==(const NotchGeometry &a, const NotchGeometry &b)
{
    return sameRect(a.screenFrame, b.screenFrame) && a.notchSize.width() == b.notchSize.width()
        && a.notchSize.height() == b.notchSize.height() && a.centerX == b.centerX
        && a.hasNotch == b.hasNotch && a.displayID == b.displayID && a.systemIsland == b.systemIsland
        && a.edge == b.edge && sameRect(a.visibleFrame, b.visibleFrame) && a.islandStyle == b.islandStyle;
}

std::optional<int> chooseScreen(const ScreenList &list, std::optional<quint32> displayID, bool noNotch)
{
    const auto &screens = list.screens;
    // A number that matches no screen, such as that of an unplugged output, falls through to the
    // rules below. A screen without a number cannot match.
    if (displayID) {
        for (int i = 0; i < screens.size(); ++i) {
            if (screens.at(i).displayID == displayID)
                return i;
        }
    }
    if (!noNotch) {
        for (int i = 0; i < screens.size(); ++i) {
            if (screens.at(i).safeAreaTop > 0)
                return i;
        }
    }
    if (list.mainIndex >= 0 && list.mainIndex < screens.size())
        return list.mainIndex;
    if (!screens.isEmpty())
        return 0;
    return std::nullopt;
}

// With screens at 0–1920 and 1920–3840, x = 1920 belongs to the second. Where frames overlap, the
// earlier one in the list wins.
std::optional<int> screenAt(const ScreenList &list, const QPointF &point)
{
    for (int i = 0; i < list.screens.size(); ++i) {
        const QRectF &f = list.screens.at(i).frame;
        if (point.x() >= f.x() && point.x() < f.x() + f.width() && point.y() >= f.y()
            && point.y() < f.y() + f.height())
            return i;
    }
    return std::nullopt;
}

ScreenList systemScreens()
{
    ScreenList list;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return list;
    const QList<QScreen *> screens = QGuiApplication::screens();
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *screen : screens) {
        ScreenInfo info;
        info.name = screen->name();
        info.frame = QRectF(screen->geometry());
        info.availableGeometry = QRectF(screen->availableGeometry());
        info.devicePixelRatio = screen->devicePixelRatio();
        info.displayID = displayNumber(info.name);
        // Read before the append, the size is the index this screen is about to get.
        if (screen == primary)
            list.mainIndex = static_cast<int>(list.screens.size());
        list.screens.append(info);
    }
    // Has to follow the loop, because picking the target needs the full list and its main index.
    applyNotchSetting(list);
    return list;
}

void applyNotchSetting(ScreenList &list)
{
    if (const auto text = Defaults::standard().string(QString::fromLatin1(kNotchSizeKey))) {
        if (const auto size = parseNotchSize(*text))
            applyForcedNotch(list, *size);
    }
}

std::optional<quint32> displayNumber(const QString &screenName)
{
    if (screenName.isEmpty())
        return std::nullopt;
    // FNV-1a: the same name gives the same number in every run.
    quint32 hash = 2166136261u;
    for (const char byte : screenName.toUtf8()) {
        // Without the unsigned cast, a byte from 128 up could be sign-extended and disturb the
        // upper bits as well. The multiplication below wraps at 32 bits, as the hash expects.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return hash;
}

bool isBuiltInPanel(const QString &screenName)
{
    for (const char *prefix : {"eDP", "LVDS", "DSI"}) {
        if (screenName.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

std::optional<QSizeF> parseNotchSize(const QString &text)
{
    // Empty parts are kept, so "200x" yields two parts and fails on the second number, while
    // "200x32x1" yields three and is refused here.
    const QStringList parts = text.trimmed().split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    if (parts.size() != 2)
        return std::nullopt;
    bool okWidth = false;
    bool okHeight = false;
    const double width = parts.at(0).trimmed().toDouble(&okWidth);
    const double height = parts.at(1).trimmed().toDouble(&okHeight);
    if (!okWidth || !okHeight || !std::isfinite(width) || !std::isfinite(height) || width <= 0
        || height <= 0)
        return std::nullopt;
    return QSizeF(width, height);
}

void applyForcedNotch(ScreenList &list, const QSizeF &size)
{
    auto &screens = list.screens;
    std::optional<int> target;
    for (int i = 0; i < screens.size() && !target; ++i) {
        if (isBuiltInPanel(screens.at(i).name))
            target = i;
    }
    if (!target && list.mainIndex >= 0 && list.mainIndex < screens.size())
        target = list.mainIndex;
    if (!target && !screens.isEmpty())
        target = 0;
    if (!target)
        return;
    ScreenInfo &screen = screens[*target];
    // A notch exactly as wide or as high as the screen is refused too, so both side areas stay
    // above 0.
    if (!(size.width() < screen.frame.width()) || !(size.height() < screen.frame.height()))
        return;
    const double left = (screen.frame.width() - size.width()) / 2;
    screen.safeAreaTop = size.height();
    screen.topLeftAreaWidth = left;
    // The remainder, so that measure() gets the notch width back when it subtracts both areas:
    // 1920 − 200 − 860 = 860.
    screen.topRightAreaWidth = screen.frame.width() - size.width() - left;
}
