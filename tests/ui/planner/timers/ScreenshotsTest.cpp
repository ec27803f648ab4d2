// The break screen's picture for the docs, written only when OMBREL_DOCS_DIR names a folder
// (docs/). The screen is its own window, as it covers a screen in the app.

#include "ui/planner/timers/BreakScreen.h"
#include "ui/planner/timers/BreathRing.h"
#include "ui/controls/FrameTicker.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QPixmap>
#include <QTest>

namespace {

class Screenshots : public DataFolderTest
{
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable("OMBREL_DOCS_DIR");
        if (folder.isEmpty())
            GTEST_SKIP() << "set OMBREL_DOCS_DIR to write the pictures";
        DataFolderTest::SetUp();
        QDir().mkpath(folder);
    }

    static void holdAnimations(QWidget &root, double seconds)
    {
        for (FrameTicker *ticker : root.findChildren<FrameTicker *>())
            ticker->hold(seconds);
    }

    QString folder;
};

TEST_F(Screenshots, BreakScreen)
{
    const QDateTime start = clock.now();
    clock.advance(78 * 1000);
    BreakScreen screen(start, start.addSecs(5 * 60), QStringLiteral("Look at something far away."), [] {});
    screen.resize(1280, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    holdAnimations(screen, 2.4);
    QTest::qWait(50);
    const QPixmap picture = screen.grab();
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/break.png")));
}

} // namespace
