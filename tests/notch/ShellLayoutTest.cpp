/*
 * Checks the plain geometry of the shell: the body of a notch or island when open and closed, the
 * spacing of its open content, and the pill, notice and orb used at a side edge of the screen. A
 * made-up screen description or a handle goes in and shapes come out, with nothing drawn. Places
 * at the edge are mirrored, so the pill and the notice are checked on both sides.
 */
#include "notch/ShellLayout.h"

#include <gtest/gtest.h>

namespace {

// The top 33 points of the 982 are taken, which leaves 949 visible, and 756 is the middle of 1512.
// hasNotch and islandStyle are set apart because a real notch can have island style too.
NotchGeometry geometry(bool hasNotch, bool islandStyle, QSizeF notch, std::optional<PanelEdge> edge = std::nullopt)
{
    NotchGeometry g;
    g.screenFrame = QRectF(0, 0, 1512, 982);
    g.visibleFrame = QRectF(0, 33, 1512, 949);
    g.notchSize = notch;
    g.centerX = 756;
    g.hasNotch = hasNotch;
    g.islandStyle = islandStyle;
    g.edge = edge;
    return g;
}

TEST(NotchBodyTest, OpenAndClosedBodiesFollowTheGeometry)
{
    const ClosedShape closedIsland{84, 33, 6, 100};
    const ClosedShape closedNotch{200, 32, 0, 12};
    struct Case
    {
        const char *name;
        bool expanded;
        bool chat;
        ClosedShape closed;
        NotchGeometry g;
        NotchBody body;
    };
    // A body is width, height, top radius, bottom radius and gap. Closed, it repeats the closed
    // shape and adds the gap; open, it is 720 wide and 260 high, or 380 with a chat. The gap of 5
    // goes to an island without a real notch, while island style alone makes the open bottom
    // radius 32 instead of 26.
    const Case cases[] = {
        {"drawn island, closed", false, false, closedIsland, geometry(false, true, {84, 33}), {84, 33, 6, 100, 5}},
        {"drawn island, open", true, false, closedIsland, geometry(false, true, {84, 33}), {720, 260, 14, 32, 5}},
        {"real notch, open", true, false, closedNotch, geometry(true, false, {200, 32}), {720, 260, 14, 26, 0}},
        {"real notch, closed", false, false, closedNotch, geometry(true, false, {200, 32}), {200, 32, 0, 12, 0}},
        {"open with a chat", true, true, closedNotch, geometry(true, false, {200, 32}), {720, 380, 14, 26, 0}},
        // A system island is island style on a real notch: it touches the top.
        {"system island, open", true, false, closedNotch, geometry(true, true, {200, 32}), {720, 260, 14, 32, 0}},
        {"drawn notch, closed", false, false, {180, 24, 0, 12}, geometry(false, false, {180, 24}), {180, 24, 0, 12, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(notchBody(c.expanded, c.chat, c.closed, c.g), c.body);
    }
}

TEST(NotchBodyTest, TheFrameFlaresByTheTopRadiusAndHangsCentred)
{
    const NotchBody open{720, 260, 14, 26, 0};
    EXPECT_EQ(open.frame(748), QRectF(0, 0, 748, 260)) << "the open body fills the panel's width";
    const NotchBody closed{84, 33, 6, 100, 5};
    // 84 + 2 × 6 = 96 wide, so it starts at (748 - 96) / 2 = 326. The gap of 5 does not move the
    // frame, whose top stays at 0.
    EXPECT_EQ(closed.frame(748), QRectF(326, 0, 96, 33));

    // Halfway there every value is halfway.
    const NotchBody mid = NotchBody::interpolated(closed, open, 0.5);
    EXPECT_DOUBLE_EQ(mid.width, 402);
    EXPECT_DOUBLE_EQ(mid.height, 146.5);
    EXPECT_DOUBLE_EQ(mid.topRadius, 10);
    EXPECT_DOUBLE_EQ(mid.bottomRadius, 63);
    EXPECT_DOUBLE_EQ(mid.gap, 2.5);
}

TEST(ExpandedLayoutTest, PaddingAndHeaderHeightFollowTheStyle)
{
    struct Case
    {
        const char *name;
        NotchGeometry g;
        ExpandedLayout layout;
    };
    // The values are padding, gap and header height. Both islands get a header of 36; otherwise a
    // notch 32 high gives 32, but one of 24 gives 30, more than its own height.
    const Case cases[] = {
        {"drawn island", geometry(false, true, {84, 33}), {32, 5, 36}},
        {"system island", geometry(true, true, {200, 32}), {32, 0, 36}},
        {"real notch", geometry(true, false, {200, 32}), {28, 0, 32}},
        {"low drawn notch", geometry(false, false, {180, 24}), {28, 0, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expandedLayout(c.g), c.layout);
    }
    // 748 is the open body of 720 plus a flare of 14 on each side, so the panel and the body have
    // to change together.
    EXPECT_EQ(expandedSize(false), QSizeF(748, 260));
    EXPECT_EQ(expandedSize(true), QSizeF(748, 380));
}

TEST(EdgePillTest, TheHandleTucksOnlyWhenNothingKeepsItOut)
{
    struct Case
    {
        bool expanded, marks, hidden, lingering, notice, tucked;
    };
    // The first row is the one that tucks. Each later row changes one flag from it, which shows
    // that each condition keeps the handle out by itself.
    const Case cases[] = {
        {false, false, true, false, false, true},
        {true, false, true, false, false, false},
        {false, true, true, false, false, false},
        {false, false, false, false, false, false},
        {false, false, true, true, false, false},
        {false, false, true, false, true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(edgeHandleTucked(c.expanded, c.marks, c.hidden, c.lingering, c.notice), c.tucked);
}

TEST(EdgePillTest, OpenShownAndTuckedPillsSitAgainstTheEdge)
{
    const QSizeF panel(772, 440);
    const QSizeF handle = edgeHandleSize();
    EXPECT_EQ(handle, QSizeF(36, 58));
    EXPECT_EQ(edgeHandleSize(80), QSizeF(36, 80));

    const EdgePill open = edgePill(true, false, handle);
    EXPECT_EQ(open.size, QSizeF(764, 440));
    EXPECT_EQ(open.radius, 26);
    EXPECT_FALSE(open.closed);
    EXPECT_FALSE(open.darker);
    // The pill is 8 narrower than the panel, and the free strip lies towards the screen's edge:
    // 764 to 772 at the right, 0 to 8 at the left.
    EXPECT_EQ(edgePillRect(open, PanelEdge::right, panel), QRectF(0, 0, 764, 440));
    EXPECT_EQ(edgePillRect(open, PanelEdge::left, panel), QRectF(8, 0, 764, 440));

    const EdgePill shown = edgePill(false, false, handle);
    EXPECT_EQ(shown.radius, 18);
    EXPECT_TRUE(shown.closed);
    EXPECT_TRUE(shown.darker);
    EXPECT_EQ(edgePillRect(shown, PanelEdge::right, panel), QRectF(772 - 4 - 36, 191, 36, 58));
    EXPECT_EQ(edgePillRect(shown, PanelEdge::left, panel), QRectF(4, 191, 36, 58));

    // Tucked, 5 points of the handle stay on screen.
    const EdgePill tucked = edgePill(false, true, handle);
    const QRectF right = edgePillRect(tucked, PanelEdge::right, panel);
    EXPECT_DOUBLE_EQ(right.left(), 772 - 5);
    EXPECT_DOUBLE_EQ(QRectF(0, 0, 772, 440).intersected(right).width(), 5);
    const QRectF left = edgePillRect(tucked, PanelEdge::left, panel);
    EXPECT_DOUBLE_EQ(left.right(), 5);
}

TEST(EdgePillTest, TheNoticeSitsOnTheInnerSideOfTheHandle)
{
    const QRectF handle(732, 191, 36, 58);
    EXPECT_EQ(edgeNoticeRect(handle, QSizeF(200, 58), PanelEdge::right), QRectF(732 - 8 - 200, 191, 200, 58));
    const QRectF leftHandle(4, 191, 36, 58);
    // The notice is centred on the handle's middle: 191 + 29 = 220, less half of 78, gives 181, so
    // a taller notice sticks out evenly above and below. Across, it starts at 4 + 36 + 8 = 48.
    EXPECT_EQ(edgeNoticeRect(leftHandle, QSizeF(120, 78), PanelEdge::left), QRectF(48, 181, 120, 78));
}

// The orb floats 8 points above the handle, centred on it: a 33-point island band gives a body
// of 22 (30 with its halo); a 24-point notch band a body of 18 (24).
TEST(EdgePillTest, TheAssistantsOrbFloatsAboveTheHandle)
{
    const QRectF handle(732, 191, 36, 58);
    const QRectF island = edgeOrbRect(handle, 33, true);
    // The handle's middle is (750, 220). Going up 29 to its top, 8 of air and 11 to the body's
    // centre gives 172, and half the halo, 15, puts the top at 157.
    EXPECT_EQ(island, QRectF(750 - 15, 191 + 29 - (11 + 29 + 8) - 15, 30, 30));
    EXPECT_DOUBLE_EQ(island.center().y() + 11 + 8, handle.top()) << "the body's foot 8 points over the handle";
    const QRectF notch = edgeOrbRect(QRectF(4, 181, 36, 78), 24, false);
    EXPECT_EQ(notch.size(), QSizeF(24, 24));
    EXPECT_DOUBLE_EQ(notch.center().x(), 22);
    EXPECT_DOUBLE_EQ(notch.center().y() + 9 + 8, 181);
    EXPECT_EQ(edgeOrbRect(handle, 60, false).width(), 38) << "the body is at most 28";
}

} // namespace
