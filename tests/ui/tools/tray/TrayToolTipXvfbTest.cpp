// A tray tile's help text in the launched app on an X server of the test's own: the pointer
// resting on the tile, arrived by XTest motion or by a warp, brings up the file's path in light
// words on the panel's dark, not a black box without words.


#include <QImage>
#include <QProcess>
#include <QThread>

// Xlib's macros stay below every Qt header.
#include "PanelWithClaude.h"

namespace {

// The first tile's picture in the open tray page (its row centred in the box), from the panel
// window's corner.
constexpr QPoint kFirstTile(84, 130);

class TrayToolTipXvfbTest : public OnboardedAppTest
{
protected:
    void SetUp() override
    {
        OnboardedAppTest::SetUp();
        if (HasFatalFailure())
            return;
        putReportInTray();
    }
};

TEST_F(TrayToolTipXvfbTest, TheTilesTooltipShowsThePathInLightWordsOnTheDark)
{
    const Window panel = startHeldOpen("tray");
    ASSERT_NE(panel, Window(0));
    const QPoint tile = settledFrameOf(panel).topLeft() + kFirstTile;
    ASSERT_EQ(viewableToolTip(), Window(0));

    for (const bool warp : {false, true}) {
        SCOPED_TRACE(warp ? "warped" : "moved");
        // Away long enough for the help texts to fall asleep: the next one comes after the
        // usual rest on the tile.
        QThread::msleep(3000);
        if (warp) {
            // A jump to another spot of the tile: the window last heard the pointer where the
            // first case left it, and a "move" to the same spot is no move.
            const QPoint at = tile + QPoint(4, 3);
            XWarpPointer(m_x, 0, DefaultRootWindow(m_x), 0, 0, 0, 0, at.x(), at.y());
            XFlush(m_x);
        } else {
            movePointer(tile - QPoint(4, 0));
            QThread::msleep(50);
            movePointer(tile);
        }
        Window tip = 0;
        ASSERT_TRUE(waitFor([&] { return (tip = viewableToolTip()) != 0; }, 15000)) << "no tooltip came up";
        // Read once it has drawn its words, while it shows: a window just mapped and not yet
        // painted (a loaded machine) shows the server's blank, not the tip.
        TipLook look;
        EXPECT_TRUE(waitFor([&] {
            look = tipLook(tip);
            return look.words != look.ground && look.ground < 50 && look.words > 180;
        }, 8000)) << "a box with no words";
        EXPECT_LT(look.ground, 50) << "the panel's dark, not a light box";
        EXPECT_GT(look.words, 180) << "words that show on it";
        // The words run along the tip, a whole path long: light columns from near its left edge
        // to near its right one.
        const auto span = [](const QImage &image) {
            int first = -1, last = -1;
            for (int x = 3; x < image.width() - 3; ++x)
                for (int y = 3; y < image.height() - 3; ++y)
                    if (qGray(image.pixel(x, y)) > 150) {
                        if (first < 0)
                            first = x;
                        last = x;
                        break;
                    }
            return std::pair(first, last);
        };
        const QImage image = grabScreenWhen(m_x, frameOf(tip), [&](const QImage &shot) {
            const auto [first, last] = span(shot);
            return shot.width() > 200 && first < 12 && last > shot.width() - 12;
        }, 8000);
        const auto [first, last] = span(image);
        EXPECT_GT(image.width(), 200) << "the tip holds the file's whole path";
        EXPECT_LT(first, 12);
        EXPECT_GT(last, image.width() - 12);

        movePointer(640, 900);
        ASSERT_TRUE(waitFor([&] { return viewableToolTip() == 0; }, 5000));
    }
}

} // namespace
