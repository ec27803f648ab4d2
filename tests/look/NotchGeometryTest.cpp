/*
 * Sends screens and settings through NotchGeometry and compares the notch, panel frame and hot
 * zone with numbers worked out by hand. Qt's coordinates apply: y grows downwards, and screens
 * above or left of the primary have negative origins. The plain tests pass their settings in,
 * while those on the NotchGeometrySettingsTest fixture store defaults or set launch arguments
 * first and measure afterwards, so the order of their steps matters. The extra panel height is
 * shared by the whole process.
 */
#include "look/NotchGeometry.h"
#include "platform/Defaults.h"

#include "TestEnvironment.h"

#include <cmath>

namespace {

// Readable form of a rectangle for traces and failure messages.
std::string text(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// A laptop's own panel with a camera notch 200 wide and 32 deep in its middle.
ScreenInfo notchedLaptop()
{
    ScreenInfo s;
    s.name = "eDP-1";
    s.frame = QRectF(0, 0, 1512, 982);
    s.availableGeometry = QRectF(0, 32, 1512, 950);
    s.displayID = displayNumber(s.name);
    s.safeAreaTop = 32;
    // The notch is what the two areas leave free: 1512 − 656 − 656 = 200 wide, with its middle at
    // 656 + 100 = 756.
    s.topLeftAreaWidth = 656;
    s.topRightAreaWidth = 656;
    return s;
}

// A monitor right of the laptop, with a 25-high top bar.
ScreenInfo monitor()
{
    ScreenInfo s;
    s.name = "HDMI-1";
    // The middle is at 1512 + 960 = 2472. No inset and no areas are set, so this screen counts as
    // having no notch.
    s.frame = QRectF(1512, 0, 1920, 1080);
    s.availableGeometry = QRectF(1512, 25, 1920, 1055);
    s.displayID = displayNumber(s.name);
    return s;
}

// A monitor whose available area is the whole screen, so no bar height can be taken from it. Its
// display number stays unset; a test that looks it up by number has to set one first.
ScreenInfo hiddenBarMonitor()
{
    ScreenInfo s;
    s.name = "DP-1";
    s.frame = QRectF(0, 0, 1920, 1080);
    s.availableGeometry = s.frame;
    return s;
}

// Reports a top inset but no areas beside a notch: no notch.
ScreenInfo insetWithoutAreas()
{
    ScreenInfo s = hiddenBarMonitor();
    s.availableGeometry = QRectF(0, 30, 1920, 1050);
    s.safeAreaTop = 30;
    return s;
}

using P = NotchPlacement;

// A real notch is measured whatever the placement; left and right only move the panel to an edge.
// Without a notch, or with it switched off, the notch placement draws one and the others take the
// 84 x 33 island. The system island needs a real notch to count, and then turns the island style
// on.
TEST(NotchGeometryTest, MeasuresTheNotchDrawsOneOrFallsBackToTheIslandForEveryPlacement)
{
    struct Case
    {
        const char *label;
        ScreenInfo screen;
        GeometrySettings settings;
        QSizeF notch;
        double centerX;
        bool hasNotch;
        bool systemIsland;
        bool islandStyle;
        std::optional<PanelEdge> edge;
    };
    // An empty edge means that the panel hangs from the top.
    const std::optional<PanelEdge> top;
    // Settings are written as placement, no notch, system island. A drawn notch is 180 wide and as
    // high as the strip above the available area: 25 on the monitor, 30 with the inset, 32 on the
    // laptop. With no strip it is 24.
    const Case cases[] = {
        {"notched, automatic", notchedLaptop(), {P::automatic}, {200, 32}, 756, true, false, false, top},
        {"notched, island: the real notch", notchedLaptop(), {P::island}, {200, 32}, 756, true, false, false, top},
        {"notched, notch", notchedLaptop(), {P::notch}, {200, 32}, 756, true, false, false, top},
        {"notched, left: measured, at the edge", notchedLaptop(), {P::left}, {200, 32}, 756, true, false, false, PanelEdge::left},
        {"notched, right", notchedLaptop(), {P::right}, {200, 32}, 756, true, false, false, PanelEdge::right},
        {"notched, system island", notchedLaptop(), {P::automatic, false, true}, {200, 32}, 756, true, true, true, top},
        {"notched, no notch: island", notchedLaptop(), {P::automatic, true}, {84, 33}, 756, false, false, true, top},
        {"notched, no notch, notch: drawn", notchedLaptop(), {P::notch, true}, {180, 32}, 756, false, false, false, top},
        {"notched, no notch, left, system island", notchedLaptop(), {P::left, true, true}, {84, 33}, 756, false, false, true, PanelEdge::left},
        {"monitor, automatic", monitor(), {P::automatic}, {84, 33}, 2472, false, false, true, top},
        {"monitor, island", monitor(), {P::island}, {84, 33}, 2472, false, false, true, top},
        {"monitor, notch: as high as the bar", monitor(), {P::notch}, {180, 25}, 2472, false, false, false, top},
        {"monitor, notch, system island", monitor(), {P::notch, false, true}, {180, 25}, 2472, false, false, false, top},
        {"monitor, left", monitor(), {P::left}, {84, 33}, 2472, false, false, true, PanelEdge::left},
        {"monitor, right, system island", monitor(), {P::right, false, true}, {84, 33}, 2472, false, false, true, PanelEdge::right},
        {"hidden bar, notch: never under 24", hiddenBarMonitor(), {P::notch}, {180, 24}, 960, false, false, false, top},
        {"inset without areas, automatic", insetWithoutAreas(), {P::automatic}, {84, 33}, 960, false, false, true, top},
        {"inset without areas, notch", insetWithoutAreas(), {P::notch}, {180, 30}, 960, false, false, false, top},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const NotchGeometry g = NotchGeometry::measure(c.screen, c.settings);
        EXPECT_EQ(g.notchSize, c.notch);
        EXPECT_EQ(g.centerX, c.centerX);
        EXPECT_EQ(g.hasNotch, c.hasNotch);
        EXPECT_EQ(g.systemIsland, c.systemIsland);
        EXPECT_EQ(g.islandStyle, c.islandStyle);
        EXPECT_EQ(g.edge, c.edge);
        // The screen's own frame, available area and number must come through unchanged, whatever
        // the settings make of the notch.
        EXPECT_EQ(g.screenFrame, c.screen.frame);
        EXPECT_EQ(g.visibleFrame, c.screen.availableGeometry);
        EXPECT_EQ(g.displayID, c.screen.displayID);
    }
}

TEST(NotchGeometryTest, AnOffCentreNotchIsCentredBetweenItsAreas)
{
    ScreenInfo s = notchedLaptop();
    s.frame = QRectF(-1512, 100, 1512, 982);
    s.topLeftAreaWidth = 600;
    s.topRightAreaWidth = 700;
    const NotchGeometry g = NotchGeometry::measure(s, {});
    // 1512 − 600 − 700 leaves 212. The centre is therefore −806, not the screen's own middle at
    // −756, which would put the panel beside the camera.
    EXPECT_EQ(g.notchSize, QSizeF(212, 32));
    EXPECT_EQ(g.centerX, -1512 + 600 + 106);
}

TEST(NotchGeometryTest, PanelFrameHangsFromTheTopOrStandsAtAnEdge)
{
    const NotchGeometry notch = NotchGeometry::measure(notchedLaptop(), {});
    // The panel is 748 wide around the notch's centre, 756 − 374 = 382, and 260 high; any extra
    // height is added at the bottom.
    EXPECT_EQ(notch.panelFrame(0), QRectF(382, 0, 748, 260));
    EXPECT_EQ(notch.panelFrame(120), QRectF(382, 0, 748, 380));

    struct Case
    {
        const char *label;
        QRectF frame;
        QRectF visible;
        GeometrySettings settings;
        double extra;
        QRectF expected;
    };
    // Edge panels are 772 x 440, flush with the screen's own edge and centred on the visible
    // height. Under the 24-high bar the top is 24 + 528 − 220 = 332. On the 400-high visible area
    // centring would give 25 + 200 − 220 = 5, so the panel is held at 25 and runs past the bottom
    // instead.
    const Case cases[] = {
        {"top centre on a screen above the primary", {0, -1080, 1920, 1080}, {0, -1056, 1920, 1056}, {P::automatic}, 0,
         {586, -1080, 748, 260}},
        // cx − 374 = 626.5 and −1334.5: halves go away from zero.
        {"half rounds up right of zero", {0, 0, 2001, 1080}, {0, 0, 2001, 1080}, {P::automatic}, 0, {627, 0, 748, 260}},
        {"half rounds down left of zero", {-1921, 0, 1921, 1080}, {-1921, 0, 1921, 1080}, {P::automatic}, 0,
         {-1335, 0, 748, 260}},
        {"right edge, 900 high from 0", {0, 0, 1440, 900}, {0, 0, 1440, 900}, {P::right}, 0, {668, 230, 772, 440}},
        {"left edge ignores the extra height", {0, 0, 1440, 900}, {0, 0, 1440, 900}, {P::left}, 120, {0, 230, 772, 440}},
        {"right edge under a top bar", {0, 0, 1920, 1080}, {0, 24, 1920, 1056}, {P::right}, 0, {1148, 332, 772, 440}},
        {"edge of a side panel: the screen's edge, not the visible one", {0, 0, 1920, 1080}, {64, 0, 1856, 1080},
         {P::left}, 0, {0, 320, 772, 440}},
        {"visible frame lower than the panel: top wins", {0, 0, 1920, 425}, {0, 25, 1920, 400}, {P::right}, 0,
         {1148, 25, 772, 440}},
        {"edge on a screen left of and above the primary", {-1440, -900, 1440, 900}, {-1440, -900, 1440, 900},
         {P::right}, 0, {-772, -670, 772, 440}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // No name, number or notch is set: the frame follows from the two rectangles, the
        // placement and the extra height alone.
        ScreenInfo s;
        s.frame = c.frame;
        s.availableGeometry = c.visible;
        const QRectF frame = NotchGeometry::measure(s, c.settings).panelFrame(c.extra);
        EXPECT_EQ(frame, c.expected) << text(frame);
    }
}

TEST(NotchGeometryTest, PanelFrameReadsTheProcessWideExtraHeight)
{
    const NotchGeometry g = NotchGeometry::measure(notchedLaptop(), {});
    // Set after measuring on purpose: the extra height is read when panelFrame() is called and is
    // not stored in the geometry.
    NotchGeometry::setWindowExtra(120);
    EXPECT_EQ(g.panelFrame(), QRectF(382, 0, 748, 380));
    // Must go back to 0, as the value outlives this test and would make later calls of
    // panelFrame() without an argument 120 too high.
    NotchGeometry::setWindowExtra(0);
    EXPECT_EQ(g.panelFrame(), QRectF(382, 0, 748, 260));
}

// At the top, a point counts when it is less than 160 below the screen's top and less than 600
// from the centre. At an edge it must be less than 120 in from the edge and less than 200 from the
// panel's middle. A point exactly on a limit is outside, while positions beyond the screen's top
// or edge have no limit in that direction.
TEST(NotchGeometryTest, HotZoneBoundsAreStrict)
{
    struct Case
    {
        const char *label;
        QRectF frame;
        GeometrySettings settings;
        QPointF point;
        bool inside;
    };
    const QRectF laptop(0, 0, 1512, 982);   // island at x 756
    const QRectF above(0, -1080, 1920, 1080);
    const QRectF edgeScreen(0, 0, 1440, 900);  // edge panel's middle at y 450
    // Limits move with the screen. For the one above the primary the zone ends at −1080 + 160 =
    // −920, so −925 is inside and −920 is not. At the right edge 1440 − 1321 = 119 is inside and
    // 1440 − 1320 = 120 is not.
    const Case cases[] = {
        {"at the top", laptop, {}, {756, 0}, true},
        {"just inside the depth", laptop, {}, {756, 159.9}, true},
        {"exactly 160 below the top", laptop, {}, {756, 160}, false},
        {"above the top has no bound", laptop, {}, {756, -300}, true},
        {"exactly 600 left", laptop, {}, {156, 10}, false},
        {"just inside on the left", laptop, {}, {156.1, 10}, true},
        {"exactly 600 right", laptop, {}, {1356, 10}, false},
        {"just inside on the right", laptop, {}, {1355.9, 10}, true},
        {"screen above: near its top", above, {}, {960, -925}, true},
        {"screen above: 160 below its top", above, {}, {960, -920}, false},
        {"screen above: on the primary", above, {}, {960, 10}, false},
        {"right edge, at the edge", edgeScreen, {P::right}, {1440, 450}, true},
        {"right edge, 119 in", edgeScreen, {P::right}, {1321, 450}, true},
        {"right edge, 120 in", edgeScreen, {P::right}, {1320, 450}, false},
        {"right edge, past the edge", edgeScreen, {P::right}, {1600, 450}, true},
        {"right edge, 199.9 above the middle", edgeScreen, {P::right}, {1400, 250.1}, true},
        {"right edge, 200 above the middle", edgeScreen, {P::right}, {1400, 250}, false},
        {"right edge, 200 below the middle", edgeScreen, {P::right}, {1400, 650}, false},
        {"right edge, at the top centre", edgeScreen, {P::right}, {720, 0}, false},
        {"left edge, at the edge", edgeScreen, {P::left}, {0, 450}, true},
        {"left edge, 119.9 in", edgeScreen, {P::left}, {119.9, 450}, true},
        {"left edge, 120 in", edgeScreen, {P::left}, {120, 450}, false},
        {"left edge, past the edge", edgeScreen, {P::left}, {-40, 600}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ScreenInfo s;
        s.frame = c.frame;
        // With the whole screen available, the edge panel's middle is simply half the screen's
        // height.
        s.availableGeometry = c.frame;
        EXPECT_EQ(NotchGeometry::measure(s, c.settings).inHotZone(c.point), c.inside);
    }
}

// The same arrangement of screens written with y growing upwards from the bottom left of the
// main screen, where the rules are simplest to state, and the way Qt writes it; the answers in
// Qt's coordinates must be the mirror of the ones worked out upwards.
TEST(NotchGeometryTest, AnswersMirrorThoseWorkedOutWithYGrowingUpwards)
{
    const double mainHeight = 1080;
    // A rectangle's origin is its lower left corner upwards but its upper left one in Qt, so the
    // height has to be added before mirroring. The screen from 1080 to 2520 gets the top 1080 −
    // 2520 = −1440.
    const auto toQt = [&](const QRectF &up) {
        return QRectF(up.x(), mainHeight - (up.y() + up.height()), up.width(), up.height());
    };
    struct UpScreen
    {
        QRectF frame;
        QRectF visible;  // 24 off the top
    };
    // With y growing upwards the bar sits at the high end, so a smaller height removes it and the
    // origin stays.
    const auto upScreen = [](const QRectF &frame) {
        return UpScreen{frame, QRectF(frame.x(), frame.y(), frame.width(), frame.height() - 24)};
    };
    const UpScreen screens[] = {
        upScreen({0, 0, 1920, 1080}),
        upScreen({0, 1080, 2560, 1440}),
        upScreen({-1440, -500, 1440, 900}),
    };

    for (const UpScreen &up : screens) {
        ScreenInfo info;
        info.frame = toQt(up.frame);
        info.availableGeometry = toQt(up.visible);
        for (const P placement : {P::automatic, P::notch, P::left, P::right}) {
            SCOPED_TRACE(text(up.frame) + " " + rawValue(placement).toStdString());
            const NotchGeometry g = NotchGeometry::measure(info, {placement});
            const double maxY = up.frame.y() + up.frame.height();
            const double cx = up.frame.x() + up.frame.width() / 2;
            ASSERT_EQ(g.centerX, cx);
            // Only a drawn notch takes its height from the bar; the island's size is fixed.
            if (placement == P::notch) {
                EXPECT_EQ(g.notchSize.height(), maxY - (up.visible.y() + up.visible.height()));
            }

            QRectF upPanel;
            if (!g.edge) {
                // The origin is the lower edge here, so the panel's height is taken off the
                // screen's top. 374 is half of 748.
                upPanel = QRectF(std::round(cx - 374), maxY - 260, 748, 260);
            } else {
                const double midY = up.visible.y() + up.visible.height() / 2;
                // The lower bound is applied first and the upper one last, so if the panel were
                // taller than the visible area its top would stay inside and its bottom would run
                // over.
                const double y = std::min(up.visible.y() + up.visible.height() - 440,
                                          std::max(up.visible.y(), midY - 220));
                const double x = *g.edge == PanelEdge::right ? up.frame.x() + up.frame.width() - 772 : up.frame.x();
                // These screens give whole numbers at this point. A half would be rounded away
                // from zero, and its mirror image could then go the other way.
                upPanel = QRectF(std::round(x), std::round(y), 772, 440);
            }
            EXPECT_EQ(g.panelFrame(0), toQt(upPanel)) << text(g.panelFrame(0));

            // The hot zone restated upwards: less than 160 below the top becomes y greater than
            // maxY − 160. Edge distances are measured inwards, so a point beyond the edge gives a
            // negative one and still counts.
            const auto upHot = [&](double x, double y) {
                if (!g.edge)
                    return y > maxY - 160 && std::abs(x - cx) < 600;
                const double d = *g.edge == PanelEdge::right ? up.frame.x() + up.frame.width() - x : x - up.frame.x();
                return d < 120 && std::abs(y - upPanel.center().y()) < 200;
            };
            // Counts the hits, because a grid that missed the zone altogether would agree at every
            // point and prove nothing.
            int inside = 0;
            // Steps of 20 land exactly on several limits, such as x = 360 and y = 920 for the
            // first screen's top panel, so a bound that was not strict would fail here.
            for (double x = -2000; x <= 2800; x += 20) {
                for (double y = -600; y <= 2600; y += 20) {
                    const bool expected = upHot(x, y);
                    inside += expected ? 1 : 0;
                    // An assertion that ends the test, since one wrong rule could otherwise report
                    // thousands of the 38801 points.
                    ASSERT_EQ(g.inHotZone(x, mainHeight - y), expected) << x << ", " << y;
                }
            }
            EXPECT_GT(inside, 0);
        }
    }
}

TEST(NotchGeometryTest, ChoosesTheRememberedScreenThenANotchedOneThenTheMain)
{
    ScreenInfo laptop = notchedLaptop();
    ScreenInfo external = monitor();
    ScreenInfo plain = hiddenBarMonitor();
    // hiddenBarMonitor() leaves the number out.
    plain.displayID = displayNumber(plain.name);
    ScreenInfo nameless;
    nameless.frame = QRectF(0, 1080, 800, 600);

    // The second value is the main screen's index; −1 stands for none.
    const ScreenList withNotch{{external, laptop}, 0};
    const ScreenList withoutNotch{{plain, external}, 1};
    const ScreenList noMain{{plain, external}, -1};
    const ScreenList badMain{{plain, external}, 5};
    const ScreenList namelessOnly{{nameless}, -1};

    struct Case
    {
        const char *label;
        ScreenList list;
        std::optional<quint32> id;
        bool noNotch;
        std::optional<int> expected;
    };
    // Switching the notch off only skips the search for a notched screen. The remembered number is
    // looked up before that, so the laptop is still found by its own number. A main index outside
    // the list, such as 5 of 2, counts as none and leads to the first screen.
    const Case cases[] = {
        {"no number: the notched screen", withNotch, std::nullopt, false, 1},
        {"no number, no notch: the main screen", withNotch, std::nullopt, true, 0},
        {"remembered screen", withNotch, external.displayID, false, 0},
        {"remembered notched screen with no notch asked", withNotch, laptop.displayID, true, 1},
        {"a detached screen falls back to the notch", withNotch, displayNumber("DP-7"), false, 1},
        {"a detached screen, no notch: the main", withNotch, displayNumber("DP-7"), true, 0},
        {"nothing notched: the main", withoutNotch, std::nullopt, false, 1},
        {"no main: the first", noMain, std::nullopt, false, 0},
        {"a main index off the list: the first", badMain, std::nullopt, false, 0},
        {"a screen without number can still carry the notch", namelessOnly, displayNumber("HDMI-1"), false, 0},
        {"no screens at all", ScreenList{}, std::nullopt, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(chooseScreen(c.list, c.id, c.noNotch), c.expected);
    }
}

TEST(NotchGeometryTest, TheScreenUnderThePointerKeepsItsLeftAndTopEdges)
{
    ScreenInfo a;
    a.frame = QRectF(0, 0, 1920, 1080);
    ScreenInfo b;
    b.frame = QRectF(1920, 0, 1280, 1024);
    const ScreenList list{{a, b}, 0};
    // Left and top edges belong to a screen, right and bottom ones do not. At x = 1920, where the
    // two screens meet, just the second one answers, and no point can belong to both.
    EXPECT_EQ(screenAt(list, {0, 0}), 0);
    EXPECT_EQ(screenAt(list, {1919.5, 5}), 0);
    EXPECT_EQ(screenAt(list, {1920, 5}), 1);
    EXPECT_EQ(screenAt(list, {3199.9, 1023.9}), 1);
    EXPECT_EQ(screenAt(list, {3200, 5}), std::nullopt);
    EXPECT_EQ(screenAt(list, {100, 1080}), std::nullopt);
    EXPECT_EQ(screenAt(list, {-1, 0}), std::nullopt);
}

TEST(NotchGeometryTest, GeometriesAreEqualOnlyWhenEveryFieldIs)
{
    const NotchGeometry base = NotchGeometry::measure(notchedLaptop(), {});
    EXPECT_TRUE(base == NotchGeometry(base));

    // The first change is tiny on purpose. Qt's own comparison of QRectF is approximate and would
    // take 1512 and 1512 + 1e-9 as equal, so this entry passes only if the fields are compared
    // exactly.
    std::vector<std::pair<const char *, std::function<void(NotchGeometry &)>>> changes = {
        {"screen frame", [](NotchGeometry &g) { g.screenFrame.setWidth(g.screenFrame.width() + 1e-9); }},
        {"notch size", [](NotchGeometry &g) { g.notchSize.setHeight(33); }},
        {"centre", [](NotchGeometry &g) { g.centerX += 0.5; }},
        {"has notch", [](NotchGeometry &g) { g.hasNotch = false; }},
        {"display absent", [](NotchGeometry &g) { g.displayID.reset(); }},
        {"display 0", [](NotchGeometry &g) { g.displayID = 0u; }},
        {"system island", [](NotchGeometry &g) { g.systemIsland = true; }},
        {"edge", [](NotchGeometry &g) { g.edge = PanelEdge::left; }},
        {"visible frame", [](NotchGeometry &g) { g.visibleFrame.moveTop(0); }},
        {"island style", [](NotchGeometry &g) { g.islandStyle = true; }},
    };
    for (const auto &[label, change] : changes) {
        // A fresh copy for each change, so that exactly one field differs.
        NotchGeometry other = base;
        change(other);
        EXPECT_FALSE(base == other) << label;
    }
    // The base has no edge, so the table only sets an absent edge against a present one; two
    // different edges need a check of their own.
    NotchGeometry left = base;
    left.edge = PanelEdge::left;
    NotchGeometry right = base;
    right.edge = PanelEdge::right;
    EXPECT_FALSE(left == right);
}

TEST(NotchGeometryTest, DisplayNumbersFollowTheOutputName)
{
    // The second name is put together from two pieces: the number depends on the characters, not
    // on the string object.
    EXPECT_EQ(displayNumber("HDMI-1"), displayNumber(QString("HDMI-") + "1"));
    EXPECT_NE(displayNumber("HDMI-1"), displayNumber("HDMI-2"));
    EXPECT_NE(displayNumber("eDP-1"), displayNumber("DP-1"));
    // An empty name has no number at all, so screens without a name are never taken for one
    // another.
    EXPECT_EQ(displayNumber(""), std::nullopt);

    // Letter case and the dash do not matter, but DP-1 must not pass for eDP-1 although its name
    // is contained in it.
    for (const char *name : {"eDP-1", "edp1", "LVDS1", "LVDS-1", "DSI-1"})
        EXPECT_TRUE(isBuiltInPanel(name)) << name;
    for (const char *name : {"DP-1", "HDMI-1", "VGA-1", "Virtual-1", "", "screen"})
        EXPECT_FALSE(isBuiltInPanel(name)) << name;
}

TEST(NotchGeometryTest, NotchSizeTextIsWidthByHeight)
{
    struct Case
    {
        const char *text;
        std::optional<QSizeF> size;
    };
    // Two finite numbers above 0 with a single x between them are accepted; spaces and the case of
    // the x do not matter. 0x32 is a width of 0, not a hexadecimal number. inf and nan are listed
    // because Qt's number parsing accepts both words.
    const Case cases[] = {
        {"200x32", QSizeF(200, 32)},
        {"200X32", QSizeF(200, 32)},
        {" 200 x 32 ", QSizeF(200, 32)},
        {"185.5x31.5", QSizeF(185.5, 31.5)},
        {"200x", std::nullopt},
        {"x32", std::nullopt},
        {"0x32", std::nullopt},
        {"200x-1", std::nullopt},
        {"200x32x1", std::nullopt},
        {"200*32", std::nullopt},
        {"wide x high", std::nullopt},
        {"infx32", std::nullopt},
        {"nanx32", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseNotchSize(c.text), c.size) << c.text;
}

TEST(NotchGeometryTest, AForcedNotchGoesOnTheBuiltInPanelElseTheMainScreen)
{
    ScreenInfo laptop = notchedLaptop();
    // Takes the laptop's real notch away, so any notch found below must come from
    // applyForcedNotch().
    laptop.safeAreaTop = 0;
    laptop.topLeftAreaWidth.reset();
    laptop.topRightAreaWidth.reset();
    const ScreenInfo external = monitor();
    const ScreenInfo plain = hiddenBarMonitor();

    struct Case
    {
        const char *label;
        ScreenList list;
        QSizeF size;
        std::optional<int> notched;
    };
    // A notch as wide or as deep as the screen itself is refused, and the list then stays without
    // one.
    const Case cases[] = {
        {"built-in panel, though not main", {{external, laptop}, 0}, {200, 32}, 1},
        {"no built-in panel: the main", {{plain, external}, 1}, {200, 32}, 1},
        {"no main: the first", {{plain, external}, -1}, {200, 32}, 0},
        {"as wide as the screen: left out", {{laptop}, 0}, {1512, 32}, std::nullopt},
        {"as deep as the screen: left out", {{laptop}, 0}, {200, 982}, std::nullopt},
        {"no screens", {{}, -1}, {200, 32}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The notch is written into the list itself, so each case works on a copy.
        ScreenList list = c.list;
        applyForcedNotch(list, c.size);
        for (int i = 0; i < list.screens.size(); ++i) {
            const NotchGeometry g = NotchGeometry::measure(list.screens.at(i), {});
            // An empty optional equals no index, so a case without a notch expects false for every
            // screen.
            EXPECT_EQ(g.hasNotch, c.notched == i) << i;
            if (c.notched == i) {
                EXPECT_EQ(g.notchSize, c.size);
                EXPECT_EQ(g.centerX, list.screens.at(i).frame.center().x());
                EXPECT_FALSE(g.islandStyle);
            }
        }
        if (!list.screens.isEmpty()) {
            // A screen that got the notch is chosen even if it is not the main one. Otherwise the
            // main screen is expected, or the first if there is none.
            EXPECT_EQ(chooseScreen(list, std::nullopt, false), c.notched.value_or(list.mainIndex < 0 ? 0 : list.mainIndex));
        }
    }
}

// Measures through forScreen(), which takes no settings: they come from the stored defaults and
// the launch arguments.
class NotchGeometrySettingsTest : public DataFolderTest
{
protected:
    NotchGeometry measured(const ScreenInfo &screen) { return NotchGeometry::forScreen(screen); }
};

TEST_F(NotchGeometrySettingsTest, PlacementIsReadFromTheSuiteAtEveryMeasurement)
{
    EXPECT_EQ(measured(monitor()).edge, std::nullopt);  // no key: automatic
    EXPECT_TRUE(measured(monitor()).islandStyle);

    struct Case
    {
        const char *stored;
        std::optional<PanelEdge> edge;
        QSizeF notch;
    };
    // The words must match exactly. "Left", "RIGHT" and an empty value act like a missing key and
    // give the island at the top, not an error.
    const Case cases[] = {
        {"left", PanelEdge::left, {84, 33}},
        {"right", PanelEdge::right, {84, 33}},
        {"notch", std::nullopt, {180, 25}},
        {"island", std::nullopt, {84, 33}},
        {"Left", std::nullopt, {84, 33}},
        {"", std::nullopt, {84, 33}},
        {"RIGHT", std::nullopt, {84, 33}},
    };
    for (const Case &c : cases) {
        // Stored anew before each measurement, so a placement remembered from an earlier one would
        // show up as a wrong edge.
        Defaults::suite().setString("notchPlacement", c.stored);
        const NotchGeometry g = measured(monitor());
        EXPECT_EQ(g.edge, c.edge) << c.stored;
        EXPECT_EQ(g.notchSize, c.notch) << c.stored;
    }
    // The standard domain is not where the placement lives.
    Defaults::suite().remove("notchPlacement");
    Defaults::standard().setString("notchPlacement", "left");
    // If both domains shared one file, the check below would say nothing about which of them is
    // read.
    ASSERT_NE(Defaults::suite().filePath(), Defaults::standard().filePath());
    EXPECT_EQ(measured(monitor()).edge, std::nullopt);
}

TEST_F(NotchGeometrySettingsTest, TestSwitchesCountOnlyAsLaunchArguments)
{
    // Stored values under the switches' names, in either domain, must have no effect.
    Defaults::standard().setBoolean("NotchNoNotch", true);
    Defaults::standard().setBoolean("NotchSystemIsland", true);
    Defaults::suite().setBoolean("NotchNoNotch", true);
    EXPECT_TRUE(measured(notchedLaptop()).hasNotch);
    EXPECT_FALSE(measured(notchedLaptop()).systemIsland);
    EXPECT_EQ(GeometrySettings::read().noNotch, false);

    setLaunchArguments({"-NotchSystemIsland", "YES"});
    EXPECT_TRUE(measured(notchedLaptop()).systemIsland);
    EXPECT_TRUE(measured(notchedLaptop()).islandStyle);
    // The monitor has no real notch, so the switch does nothing there.
    EXPECT_FALSE(measured(monitor()).systemIsland);

    setLaunchArguments({"-NotchNoNotch", "1"});
    const NotchGeometry g = measured(notchedLaptop());
    EXPECT_FALSE(g.hasNotch);
    EXPECT_EQ(g.notchSize, QSizeF(84, 33));
    EXPECT_TRUE(GeometrySettings::read().noNotch);

    // The value decides, not the mere presence of the switch: NO leaves the notch in place, while
    // YES and 1 turn a switch on.
    setLaunchArguments({"-NotchNoNotch", "NO"});
    EXPECT_TRUE(measured(notchedLaptop()).hasNotch);
}

TEST_F(NotchGeometrySettingsTest, TheNotchSizeSettingGivesTheBuiltInPanelANotch)
{
    ScreenInfo laptop = notchedLaptop();
    laptop.safeAreaTop = 0;
    laptop.topLeftAreaWidth.reset();
    laptop.topRightAreaWidth.reset();
    // Kept untouched as the starting point of each round and as the value to compare with.
    const ScreenList plain{{monitor(), laptop}, 0};

    ScreenList list = plain;
    applyNotchSetting(list);
    EXPECT_EQ(list.screens, plain.screens);  // nothing set

    // Text that is no size acts like a missing setting and leaves the screens as they were.
    Defaults::standard().setString("notchSize", "a notch");
    list = plain;
    applyNotchSetting(list);
    EXPECT_EQ(list.screens, plain.screens);

    Defaults::standard().setString("notchSize", "190x30");
    list = plain;
    applyNotchSetting(list);
    // The monitor is the main screen, yet the laptop is chosen: it is the built-in panel and so
    // gets the notch.
    EXPECT_EQ(chooseScreen(list, std::nullopt, false), 1);
    NotchGeometry g = measured(list.screens.at(1));
    EXPECT_TRUE(g.hasNotch);
    EXPECT_EQ(g.notchSize, QSizeF(190, 30));
    // The notch is centred on the screen, so the panel starts at 756 − 374 = 382, as with the real
    // one.
    EXPECT_EQ(g.panelFrame(0), QRectF(382, 0, 748, 260));

    Defaults::suite().setString("notchPlacement", "right");
    g = measured(list.screens.at(1));
    // Moving the panel to an edge does not take the notch away.
    EXPECT_TRUE(g.hasNotch);
    EXPECT_EQ(g.edge, PanelEdge::right);

    setLaunchArguments({"-NotchNoNotch", "true"});
    Defaults::standard().setString("notchSize", "190x30");
    // The list still carries the notch applied earlier; the switch hides it when measuring, and
    // the choice goes back to the main screen.
    EXPECT_FALSE(measured(list.screens.at(1)).hasNotch);
    EXPECT_EQ(chooseScreen(list, std::nullopt, GeometrySettings::read().noNotch), 0);
}

TEST_F(NotchGeometrySettingsTest, WithoutScreensThereIsNoGeometryAndNoCrash)
{
    // A process without a GUI application object sees no screens.
    EXPECT_TRUE(systemScreens().screens.isEmpty());
    EXPECT_EQ(NotchGeometry::current(), std::nullopt);
    // Asking for a particular number makes no difference: without screens the answer is empty.
    EXPECT_EQ(NotchGeometry::current(displayNumber("eDP-1")), std::nullopt);
}

} // namespace
