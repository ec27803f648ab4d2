// The open panel's help texts on an X server of the test's own: the panel never becomes the
// active window, and still the pointer resting on an icon-only tab or button brings up its
// name, in light words on the panel's dark. The tooltip's words are read back with the app's own
// text recognition.

#include "platform/Defaults.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

// Xlib's macros stay below every Qt header.
#include "PanelWithClaude.h"
#include "ScreenGrab.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// In the open panel's header row: the first tab (Home) and the settings button at the right.
constexpr QPoint kHomeTab(44, 22);
constexpr QPoint kSettingsButton(682, 22);

using PanelToolTipXvfbTest = OnboardedAppTest;

TEST_F(PanelToolTipXvfbTest, ThePointerRestingOnAnIconOnlyTabOrButtonShowsItsName)
{
    const Window panel = startHeldOpen("home");
    ASSERT_NE(panel, Window(0));
    const QRect frame = settledFrameOf(panel);
    ASSERT_EQ(viewableToolTip(), Window(0));

    struct Case
    {
        QPoint at;
        const char *words;
    };
    for (const Case &c : {Case{kHomeTab, "Home"}, Case{kSettingsButton, "Settings"}}) {
        SCOPED_TRACE(c.words);
        movePointer(frame.x() + c.at.x() - 3, frame.y() + c.at.y());
        QThread::msleep(50);
        movePointer(frame.x() + c.at.x(), frame.y() + c.at.y());
        Window tip = 0;
        ASSERT_TRUE(waitFor([&] { return (tip = viewableToolTip()) != 0; }, kScreenWaitMs)) << "no tooltip came up";
        EXPECT_TRUE(frameOf(tip).intersects(QRect(frame.x() + c.at.x() - 200, frame.y() + c.at.y() - 60, 400, 120)))
            << "the tooltip shows away from the tab";
        // A tip just mapped may not have drawn its words yet: it is grabbed again until they
        // show, and the words are read from that picture, as the tip goes a while after it came
        // up, sooner than a reading on a loaded machine may end. In the panel's own dark look:
        // light words on a near-black ground.
        TipLook look;
        QString read;
        EXPECT_TRUE(waitFor([&] {
            const QImage shot = grabScreen(m_x, frameOf(tip));
            look = tipLookOf(shot);
            return look.ground < 50 && look.words > 180
                && (read = wordsInPicture(shot)).contains(QLatin1String(c.words));
        }, kScreenWaitMs))
            << read.toStdString();
        EXPECT_LT(look.ground, 50);
        EXPECT_GT(look.words, 180);
        // Away from the panel the tooltip goes.
        movePointer(640, 900);
        EXPECT_TRUE(waitFor([&] { return viewableToolTip() == 0; }, kScreenWaitMs));
    }
}

} // namespace
