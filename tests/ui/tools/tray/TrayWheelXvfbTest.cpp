// The tray's row of six files in the launched app on an X server of the test's own: an ordinary
// wheel (XTest's buttons 4 and 5) over the row scrolls it sideways, to the last files and back.

#include "store/TrayStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>

// Xlib's macros stay below every Qt header.
#include "PanelWithClaude.h"

namespace {

// From the open panel's corner: the row's file names, and a spot of the row below its tiles,
// where the pointer lights none of them.
const QRect kNames(40, 160, 370, 36);
constexpr QPoint kUnderTiles(220, 225);

class TrayWheelXvfbTest : public OnboardedAppTest
{
protected:
    void SetUp() override
    {
        OnboardedAppTest::SetUp();
        if (HasFatalFailure())
            return;
        markEveryTabKnown();
        const QString folder = homeDir() + QStringLiteral("/Papers");
        QDir().mkpath(folder);
        TrayStore tray(SaveContext::command(), dataDir());
        for (const char *name : {"Annual", "Budget", "Cover", "Design", "Expenses", "Figures"}) {
            QFile file(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".txt"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name);
            file.close();
            tray.add({QUrl::fromLocalFile(file.fileName())}, false);
        }
        tray.flush();
        ASSERT_EQ(tray.items().size(), 6);
    }

    void wheel(unsigned int button, int notches) const
    {
        for (int i = 0; i < notches; ++i) {
            XTestFakeButtonEvent(m_x, button, True, 0);
            XTestFakeButtonEvent(m_x, button, False, 0);
            XFlush(m_x);
            QThread::msleep(30);
        }
    }
};

TEST_F(TrayWheelXvfbTest, AVerticalWheelOverTheRowScrollsItSidewaysAndBack)
{
    const Window panel = startHeldOpen(QStringLiteral("tray"));
    ASSERT_NE(panel, Window(0));
    const QPoint corner = settledFrameOf(panel).topLeft();
    const QRect names = kNames.translated(corner);
    movePointer(corner + kUnderTiles);
    // The first files' names, once they have drawn.
    const QImage start = settled([&] { return grabScreen(m_x, names); });
    ASSERT_GT(inkedPixels(start, start.rect()), 50) << "no names showed";

    // Down: the row moves on to the last files.
    wheel(5, 6);
    QImage moved;
    EXPECT_TRUE(waitFor([&] { return (moved = grabScreen(m_x, names)) != start; })) << "the row did not scroll";
    moved = settled([&] { return grabScreen(m_x, names); });
    EXPECT_NE(moved, start);

    // Up: back to the first ones, just as they were.
    wheel(4, 12);
    EXPECT_TRUE(waitFor([&] { return grabScreen(m_x, names) == start; })) << "the row did not come back";
}

} // namespace
