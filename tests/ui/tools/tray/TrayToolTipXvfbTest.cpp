// A tray tile's help text in the launched app on an X server of the test's own: the pointer
// resting on the tile, arrived by XTest motion or by a warp, brings up the file's path in light
// words on the panel's dark, read back with the app's own text recognition.

#include "store/TrayStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUrl>

// Xlib's macros stay below every Qt header.
#include "PanelWithClaude.h"

namespace {

// The first tile's picture in the open tray page, from the panel window's corner.
constexpr QPoint kFirstTile(94, 84);

class TrayToolTipXvfbTest : public OnboardedAppTest
{
protected:
    void SetUp() override
    {
        OnboardedAppTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString folder = homeDir() + QStringLiteral("/Papers");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/report.pdf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        file.close();
        TrayStore tray(dataDir());
        tray.add({QUrl::fromLocalFile(file.fileName())}, false);
        tray.flush();
        ASSERT_EQ(tray.items().size(), 1);
    }
};

TEST_F(TrayToolTipXvfbTest, TheTilesTooltipShowsThePathInLightWordsOnTheDark)
{
    movePointer(640, 900);
    startApp(testSettingsArguments() + QStringList{"-NotchForceExpanded", "YES", "-NotchTab", "tray"},
             QProcess::ForwardedErrorChannel);
    Window panel = 0;
    ASSERT_TRUE(waitFor([&] { return (panel = viewableWindowNamed("Ombrel Notch")) != 0; }, 30000));
    QThread::msleep(1500);
    const QPoint tile = frameOf(panel).topLeft() + kFirstTile;
    ASSERT_EQ(viewableToolTip(), Window(0));

    for (const bool warp : {false, true}) {
        SCOPED_TRACE(warp ? "warped" : "moved");
        if (warp) {
            XWarpPointer(m_x, 0, DefaultRootWindow(m_x), 0, 0, 0, 0, tile.x(), tile.y());
            XFlush(m_x);
        } else {
            movePointer(tile - QPoint(4, 0));
            QThread::msleep(50);
            movePointer(tile);
        }
        Window tip = 0;
        ASSERT_TRUE(waitFor([&] { return (tip = viewableToolTip()) != 0; }, 5000)) << "no tooltip came up";
        QString read;
        EXPECT_TRUE(waitFor([&] { return (read = wordsInWindow(tip)).contains(QLatin1String("report.pdf")); }, 20000))
            << read.toStdString();
        const TipLook look = tipLook(tip);
        EXPECT_LT(look.ground, 50) << "the panel's dark, not a light box";
        EXPECT_GT(look.words, 180) << "words that show on it";

        movePointer(640, 900);
        ASSERT_TRUE(waitFor([&] { return viewableToolTip() == 0; }, 5000));
    }
}

} // namespace
