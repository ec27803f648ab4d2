#pragma once

#include "vocabulary/NotchPlacement.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The screen side of an edge panel.
enum class PanelEdge { left, right };

inline size_t qHash(PanelEdge edge, size_t seed = 0) noexcept
{
    return qHash(static_cast<int>(edge), seed);
}

// One screen as the geometry reads it. Every rectangle here and in NotchGeometry is in Qt's
// global coordinates: origin at the top left of the primary screen, y growing downwards, in
// device-independent pixels, which serve as points.
struct ScreenInfo final
{
    QString name;                 // the output's name ("eDP-1", "HDMI-1")
    QRectF frame;                 // QScreen::geometry
    QRectF availableGeometry;     // without the desktop's panels
    double devicePixelRatio = 1;
    std::optional<quint32> displayID;

    // A camera notch: the depth of the band it cuts from the top, and the widths of the usable
    // top areas left and right of it. Linux screens report none; the "notchSize" setting puts
    // one on the built-in screen.
    double safeAreaTop = 0;
    std::optional<double> topLeftAreaWidth;
    std::optional<double> topRightAreaWidth;

    friend bool operator==(const ScreenInfo &, const ScreenInfo &) = default;
};

// The system's screens in its order, and which of them is the main (primary) one.
struct ScreenList final
{
    QList<ScreenInfo> screens;
    int mainIndex = -1;   // -1: no main screen
};

// What a measurement reads from the settings, at every call.
struct GeometrySettings final
{
    NotchPlacement placement = NotchPlacement::automatic;  // "notchPlacement" in the suite
    bool noNotch = false;       // "NotchNoNotch": launch argument only
    bool systemIsland = false;  // "NotchSystemIsland": launch argument only

    static GeometrySettings read();
};

// Where the notch panel sits on one screen. A plain value. Its rectangles are in Qt's global
// coordinates: what hangs from the screen's top edge starts at screenFrame.top() and grows
// downwards (a band reaching 1 above the top and d below it is (x, top() − 1, w, d + 1)).
struct NotchGeometry final
{
    QRectF screenFrame;
    QSizeF notchSize;
    double centerX = 0;
    bool hasNotch = false;
    std::optional<quint32> displayID;
    bool systemIsland = false;
    std::optional<PanelEdge> edge;
    QRectF visibleFrame;
    bool islandStyle = false;

    // The geometry of one screen under the given settings.
    static NotchGeometry measure(const ScreenInfo &screen, const GeometrySettings &settings);
    // The same, with the settings read now.
    static NotchGeometry forScreen(const ScreenInfo &screen);
    // The geometry of the screen chosen among the system's screens (chooseScreen); none when
    // the system reports no screen at all.
    static std::optional<NotchGeometry> current(std::optional<quint32> displayID = std::nullopt);

    // The panel's frame: 748 × (260 + windowExtra) hanging from the top at the notch, or
    // 772 × 440 at a screen edge, vertically centred in the visible frame.
    QRectF panelFrame(double windowExtra) const;
    // With the process-wide extra height.
    QRectF panelFrame() const { return panelFrame(windowExtra()); }
    // Whether the pointer (global coordinates) is near enough to be watched for hovering.
    bool inHotZone(double x, double y) const;
    bool inHotZone(const QPointF &point) const { return inHotZone(point.x(), point.y()); }

    // The open panel's extra height, shared by every panel-frame computation; the model sets it.
    static void setWindowExtra(double points);
    static double windowExtra();

    // Every field equal; rectangles and doubles compared exactly.
    friend bool operator==(const NotchGeometry &a, const NotchGeometry &b);
};

// The screen the notch goes to, first match: the screen with this display number; unless
// `noNotch`, the first screen with a camera notch; the main screen; the first screen. None for
// an empty list.
std::optional<int> chooseScreen(const ScreenList &list, std::optional<quint32> displayID, bool noNotch);

// The first screen whose frame holds the point (left and top edges inside, right and bottom out).
std::optional<int> screenAt(const ScreenList &list, const QPointF &point);

// --- Screens of the system -------------------------------------------------------------------

// The system's screens as the geometry reads them, the forced notch applied. Empty without a
// GUI application object.
ScreenList systemScreens();

// The display number of an output: a stable 32-bit number of its name, so the same output keeps
// its number while the app runs. None for a screen without a name.
std::optional<quint32> displayNumber(const QString &screenName);

// A laptop's own panel ("eDP-1", "LVDS1", "DSI-1"), where a camera notch would be.
bool isBuiltInPanel(const QString &screenName);

// The standard-defaults key that gives the built-in screen a camera notch, as "WxH" in points
// ("200x32").
inline constexpr char kNotchSizeKey[] = "notchSize";

// "WxH" with two positive finite numbers; anything else gives nothing.
std::optional<QSizeF> parseNotchSize(const QString &text);

// Applies the "notchSize" setting (read now) to the list; an unreadable setting is ignored.
void applyNotchSetting(ScreenList &list);

// Puts a notch of `size`, centred, on the first built-in panel, else on the main screen, else
// on the first screen; a notch that does not fit inside that screen is left out.
void applyForcedNotch(ScreenList &list, const QSizeF &size);
