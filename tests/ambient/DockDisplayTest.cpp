/*
 * Runs the dock display inside a whole app model and watches which images reach the fake tray
 * icon. Each test makes the model first, switches the display on by setting or launch argument,
 * and then steps the test clock. The display ticks only while something moves; once the date has
 * lit up it rests until the next minute. Images are limited in number, and a picture equal to the
 * last is not sent.
 */
#include "AppModelFixture.h"

#include "ambient/DockDisplay.h"
#include "platform/Defaults.h"
#include "store/TimerStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>

namespace {

class DockDisplayTest : public AppModelTest
{
protected:
    // Needs makeModel() first. The change of the setting alone turns the display on, so no call of
    // apply() follows.
    DockDisplay &turnOn()
    {
        model->look().set(Look::showsDockDisplay, true);
        return model->dockDisplay();
    }

    // Steps the clock in frames of the display's rate, as its ticker does.
    void run(qint64 ms)
    {
        // Steps of 10 ms are finer than the 50 ms between frames at 20 a second, and events run
        // after each step so that due ticks are handled at their own time.
        for (qint64 t = 0; t < ms; t += 10) {
            clock.advance(10);
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(DockDisplayTest, LightsUpAtTwentyFramesThenRestsAndTheTrayGetsAtMostFourImagesASecond)
{
    makeModel();
    DockDisplay &display = model->dockDisplay();
    display.apply();
    EXPECT_FALSE(display.isOn()) << "off until the setting is on";
    EXPECT_TRUE(trayIcon->images.isEmpty());

    turnOn();
    EXPECT_TRUE(display.isOn());
    EXPECT_TRUE(trayIcon->shown);
    EXPECT_EQ(display.frame().lightUp, 0);
    EXPECT_EQ(display.rate(), 20);
    EXPECT_EQ(display.frame().content.animation, DockContent::Animation::still);

    // At 50 ms a frame, 640 ms hold 12 steps, which reach 0.96. The 13th falls at 650 ms and would
    // give 1.04, so the value is capped at 1.
    run(640);
    EXPECT_LT(display.frame().lightUp, 1) << "13 steps of 0.08";
    run(20);
    EXPECT_EQ(display.frame().lightUp, 1);
    EXPECT_EQ(display.rate(), 0) << "the date stands still";
    EXPECT_FALSE(display.isTicking());
    EXPECT_TRUE(display.waitsForMinute());
    run(300);
    const int afterLightUp = int(trayIcon->images.size());
    EXPECT_LE(afterLightUp, 4) << "at most four images a second";
    EXPECT_GE(afterLightUp, 2);
    run(20000);
    EXPECT_EQ(trayIcon->images.size(), afterLightUp) << "unchanged pixels are not sent again";
}

TEST_F(DockDisplayTest, ATimerCountsDownAtTwoFramesAndTurningOffStopsEverything)
{
    makeModel();
    DockDisplay &display = turnOn();
    // Long enough for the first light-up to finish, so that the 0 seen below can only come from
    // the new content.
    run(1000);
    model->roots().timers().start(QStringLiteral("Tea"), 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(display.frame().content.label, "TEA");
    EXPECT_EQ(display.frame().content.value, "5:00");
    EXPECT_EQ(display.frame().lightUp, 0) << "a new kind of content lights up again";
    run(700);
    EXPECT_EQ(display.rate(), 2);
    const int before = int(trayIcon->images.size());
    run(3000);
    // By now 3.7 seconds have passed since the start, leaving 296.3, which is rounded up to 297
    // seconds or 4:57.
    EXPECT_EQ(display.frame().content.value, "4:57") << "the digits follow the clock";
    EXPECT_EQ(display.frame().lightUp, 1) << "without another light-up";
    const int sent = int(trayIcon->images.size()) - before;
    // Three seconds bring at least three changes of the digits, and at four images a second no
    // more than twelve images.
    EXPECT_GE(sent, 3);
    EXPECT_LE(sent, 12);

    model->look().set(Look::showsDockDisplay, false);
    EXPECT_FALSE(display.isOn());
    EXPECT_FALSE(display.isTicking());
    EXPECT_FALSE(display.waitsForMinute());
    EXPECT_FALSE(trayIcon->shown);
    const int last = int(trayIcon->images.size());
    run(2000);
    EXPECT_EQ(trayIcon->images.size(), last);
}

TEST_F(DockDisplayTest, WithoutATrayTheTileRunsAndSaysSoOnce)
{
    makeModel();
    trayIcon->host = false;
    DockDisplay &display = turnOn();
    // Off and on again gives the display a second chance to log the missing tray, yet one line is
    // expected.
    model->look().set(Look::showsDockDisplay, false);
    model->look().set(Look::showsDockDisplay, true);
    EXPECT_TRUE(display.isOn());
    EXPECT_TRUE(display.isTicking());
    EXPECT_TRUE(trayIcon->images.isEmpty());
    EXPECT_EQ(logLines.filter(QStringLiteral("no tray")).size(), 1);
}

TEST_F(DockDisplayTest, TheLaunchArgumentWritesEachDrawingAndAFailureIsLoggedOnce)
{
    const QString png = path(QStringLiteral("tile.png"));
    setLaunchArguments({QStringLiteral("-NotchDockIconPNG"), png, QStringLiteral("-dockDisplay"), QStringLiteral("YES")});
    makeModel();
    model->dockDisplay().apply();
    // Read without stepping the clock, so apply() itself must have drawn and written the first
    // picture.
    QImage written(png);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(256, 256));

    const QString nowhere = path(QStringLiteral("missing/folder/tile.png"));
    setLaunchArguments({QStringLiteral("-NotchDockIconPNG"), nowhere, QStringLiteral("-dockDisplay"), QStringLiteral("YES")});
    makeModel();
    model->dockDisplay().apply();
    // A second of light-up draws many frames and each one fails to write, but the log gets a
    // single line.
    run(1000);
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_EQ(logLines.filter(QStringLiteral("tile picture not written")).size(), 1);
}

TEST_F(DockDisplayTest, ASettingLeftInTheFileIsNoTestHook)
{
    // The same name that works as a launch argument is stored as a setting here, and must have no
    // effect.
    Defaults::standard().setString(QStringLiteral("NotchDockIconPNG"), path(QStringLiteral("stored.png")));
    makeModel();
    turnOn();
    EXPECT_FALSE(exists(QStringLiteral("stored.png")));
}

} // namespace
