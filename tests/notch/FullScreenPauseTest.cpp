/*
 * Checks three answers of FullScreenPause: whether to pause for the app in front, whether one
 * window covers the screen, and whether an app is a game. Tests fill a fake window manager with a
 * front app and windows, or a list of desktop entries, and the fixture builds the object over
 * both. The entries go in through a callback that counts its runs, which shows when an answer came
 * from memory instead of a new read.
 */
#include "notch/FullScreenPause.h"

#include "FakeWindowManagerState.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

namespace {

constexpr qint64 kOwnPid = 1000;
constexpr qint64 kOtherPid = 2000;
const QRectF kScreen(0, 0, 1920, 1080);

FrontApplication app(qint64 pid, const QString &executable = QString(), const QString &wmClass = QString())
{
    FrontApplication a;
    a.pid = pid;
    a.executable = executable;
    a.wmClass = wmClass;
    return a;
}

// The process is optional because a window may not tell which one it belongs to. isActive and
// isFullScreen are left at their defaults; the rows that need them set them by hand.
ShownWindow window(std::optional<qint64> pid, const QRectF &bounds, bool ordinary = true)
{
    ShownWindow w;
    w.pid = pid;
    w.bounds = bounds;
    w.isOrdinary = ordinary;
    return w;
}

DesktopEntry entry(const QString &id, const QStringList &categories, const QString &program = QString(),
                   const QString &workingDirectory = QString(), const QString &wmClass = QString())
{
    DesktopEntry e;
    e.id = id;
    // Without a program the list stays empty instead of holding one empty path, so such an entry
    // has to match by its id, window class or folder.
    if (!program.isEmpty())
        e.programs = {program};
    e.workingDirectory = workingDirectory;
    e.startupWMClass = wmClass;
    e.categories = categories;
    return e;
}

class FullScreenPauseTest : public DataFolderTest
{
protected:
    // Each call gives an object that has remembered nothing yet. The callback reads the fixture's
    // list when it runs, not when the object is built, so a test can change the entries under a
    // living object. It captures the fixture, which therefore has to outlive the object.
    FullScreenPause pause()
    {
        return FullScreenPause(wm, [this] {
            ++entryReads;
            return entries;
        }, kOwnPid);
    }

    FakeWindowManagerState wm;
    QList<DesktopEntry> entries;
    int entryReads = 0;
};

TEST_F(FullScreenPauseTest, DecisionFollowsTheSettingsTheFrontAppAndItsWindows)
{
    const QString player = "/usr/bin/videoplayer";
    const QString game = "/opt/Space Game/bin/space-game";
    entries = {entry("space-game.desktop", {"Game", "ActionGame"}, game)};
    const QList<ShownWindow> fullScreen = {window(kOtherPid, kScreen)};
    // Starts 25 points down and ends at 25 + 1055 = 1080: full width, but 25 points short in
    // height, far more than the one point that covering forgives.
    const QList<ShownWindow> zoomed = {window(kOtherPid, QRectF(0, 25, 1920, 1055))};

    struct Case
    {
        const char *label;
        bool games;
        bool overFullScreen;
        std::optional<FrontApplication> front;
        // No value stands for a list that cannot be had; an empty list means there are no windows,
        // and a game still pauses with it.
        std::optional<QList<ShownWindow>> windows;
        bool paused;
    };
    const Case cases[] = {
        {"both off, full-screen player in front", false, false, app(kOtherPid, player), fullScreen, false},
        {"both off, game in front", false, false, app(kOtherPid, game), QList<ShownWindow>(), false},
        {"no front app", true, true, std::nullopt, fullScreen, false},
        {"this app in front, full screen", true, true, app(kOwnPid, game), QList<ShownWindow>{window(kOwnPid, kScreen)}, false},
        {"game in front, games on", true, false, app(kOtherPid, game), QList<ShownWindow>(), true},
        {"game in front, only full screen on, windowed", false, true, app(kOtherPid, game), zoomed, false},
        {"full-screen player, full screen on", false, true, app(kOtherPid, player), fullScreen, true},
        {"full-screen player, only games on", true, false, app(kOtherPid, player), fullScreen, false},
        {"zoomed window keeps the top bar", false, true, app(kOtherPid, player), zoomed, false},
        {"window list cannot be had", true, true, app(kOtherPid, player), std::nullopt, false},
        {"another app's window covers the screen", false, true, app(kOtherPid, player),
         QList<ShownWindow>{window(kOtherPid + 1, kScreen)}, false},
        {"covering window behind others still counts", false, true, app(kOtherPid, player),
         QList<ShownWindow>{window(kOtherPid + 1, QRectF(10, 10, 50, 50)), window(kOtherPid, QRectF(0, 25, 10, 10)),
                            window(kOtherPid, kScreen)},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        wm.front = c.front;
        wm.windows = c.windows;
        FullScreenPause p = pause();
        EXPECT_EQ(p.pausedOverFullScreen(c.games, c.overFullScreen, kScreen), c.paused);
    }
}

TEST_F(FullScreenPauseTest, AsksNothingWhenBothSettingsAreOffAndNoWindowsForAGame)
{
    wm.front = app(kOtherPid, "/opt/Space Game/space-game");
    entries = {entry("space-game.desktop", {"Game"}, "/opt/Space Game/space-game")};
    FullScreenPause p = pause();
    EXPECT_FALSE(p.pausedOverFullScreen(false, false, kScreen));
    EXPECT_EQ(wm.frontQuestions, 0);
    // With both settings on, being a game already decides the answer, so the window list is not
    // asked for. The count below pins down that order of the two checks.
    EXPECT_TRUE(p.pausedOverFullScreen(true, true, kScreen));
    EXPECT_EQ(wm.windowListQuestions, 0);
}

TEST_F(FullScreenPauseTest, CoveringComparesSizeWithinOnePointWhereverTheWindowStands)
{
    const FrontApplication front = app(kOtherPid);
    struct Case
    {
        const char *label;
        ShownWindow window;
        bool covers;
    };
    // The front app has a process id and this window has none; being the active window is what
    // ties it to that app.
    ShownWindow activeWithoutPid = window(std::nullopt, kScreen);
    activeWithoutPid.isActive = true;
    // 960 × 540 is far too small to cover by size, so it takes the full-screen state together with
    // a place on the screen to make this one count.
    ShownWindow fullScreenState = window(kOtherPid, QRectF(100, 100, 960, 540));
    fullScreenState.isFullScreen = true;
    // Begins at x = 1920, just where the screen ends, so the state belongs to another screen; at
    // 1280 × 1024 it does not cover by size either.
    ShownWindow fullScreenElsewhere = window(kOtherPid, QRectF(1920, 0, 1280, 1024));
    fullScreenElsewhere.isFullScreen = true;
    ShownWindow noBounds = window(kOtherPid, kScreen);
    noBounds.bounds.reset();
    const Case cases[] = {
        {"exactly the screen", window(kOtherPid, kScreen), true},
        {"one point narrower", window(kOtherPid, QRectF(0, 0, 1919, 1080)), true},
        {"two points narrower", window(kOtherPid, QRectF(0, 0, 1918, 1080)), false},
        {"one point lower", window(kOtherPid, QRectF(0, 1, 1920, 1079)), true},
        {"two points lower", window(kOtherPid, QRectF(0, 2, 1920, 1078)), false},
        {"large enough on another screen", window(kOtherPid, QRectF(1920, 0, 2560, 1440)), true},
        {"another process", window(kOtherPid + 1, kScreen), false},
        {"no process", window(std::nullopt, kScreen), false},
        {"the active window without a process", activeWithoutPid, true},
        {"a dock or panel", window(kOtherPid, kScreen, false), false},
        {"no bounds", noBounds, false},
        {"full-screen state on the screen", fullScreenState, true},
        {"full-screen state on another screen", fullScreenElsewhere, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FullScreenPause::coversScreen(c.window, front, kScreen), c.covers) << c.label;

    // Two missing process ids must not pass for the same process. Comparing two empty optionals
    // gives true, so a bare comparison would let a window without a process cover the screen.
    FrontApplication unknown = front;
    unknown.pid.reset();
    EXPECT_FALSE(FullScreenPause::coversScreen(window(std::nullopt, kScreen), unknown, kScreen));
}

TEST_F(FullScreenPauseTest, GamesByFolderCategoryWindowClassAndEnclosingFolder)
{
    // A category counts when it is Game or ends in it, with that capital: CardGame alone is
    // enough, while GameEngine, game and Games are not. The last entry runs in the home folder and
    // guards the folder rule, which would otherwise make a game of everything below that folder.
    entries = {
        entry("mines.desktop", {"GNOME", "GTK", "Game", "LogicGame"}, "/usr/games/mines"),
        entry("cards.desktop", {"CardGame"}, "/usr/games/cards"),
        entry("engine.desktop", {"Development", "GameEngine"}, "/usr/bin/engine"),
        entry("lower.desktop", {"game"}, "/usr/bin/lower"),
        entry("games.desktop", {"Games"}, "/usr/bin/games-hub"),
        entry("Quest.desktop", {"Game", "RolePlaying"}),
        entry("racer.desktop", {"Game"}, QString(), QString(), "RacerWindow"),
        entry("big-game.desktop", {"Game", "ActionGame"}, "/opt/Big Game/game", "/opt/Big Game"),
        entry("big-tool.desktop", {"Utility"}, "/opt/Big Tool/tool", "/opt/Big Tool"),
        entry("home-game.desktop", {"Game"}, QString(), homeDir()),
    };
    struct Case
    {
        const char *label;
        FrontApplication app;
        bool game;
    };
    // The class "quest" finds Quest.desktop, so case does not matter there. The helper under
    // /opt/Big Game matches no program; it counts through the entry's working directory, two
    // folders up. In the last row an entry does name the window class, yet without an executable
    // the answer is no.
    const Case cases[] = {
        {"under steamapps", app(kOtherPid, "/home/me/.steam/steam/steamapps/common/X/x"), true},
        {"under SteamApps in another case", app(kOtherPid, "/mnt/Games/SteamApps/common/X/x"), true},
        {"steamapps without the slashes", app(kOtherPid, "/opt/mysteamapps/x"), false},
        {"a logic game", app(kOtherPid, "/usr/games/mines"), true},
        {"a card game", app(kOtherPid, "/usr/games/cards"), true},
        {"Game only inside the category", app(kOtherPid, "/usr/bin/engine"), false},
        {"category in lower case", app(kOtherPid, "/usr/bin/lower"), false},
        {"category ending with s", app(kOtherPid, "/usr/bin/games-hub"), false},
        {"entry named after the window class", app(kOtherPid, "/usr/lib/quest/quest-bin", "quest"), true},
        {"entry naming the window class", app(kOtherPid, "/usr/lib/racer/racer", "RacerWindow"), true},
        {"helper nested in a game's folder", app(kOtherPid, "/opt/Big Game/tools/launcher/run"), true},
        {"helper nested in a tool's folder", app(kOtherPid, "/opt/Big Tool/helper/run"), false},
        {"an entry running in the home folder makes no game of it", app(kOtherPid, homeDir() + "/bin/thing"), false},
        {"an unknown app", app(kOtherPid, "/usr/bin/editor", "Editor"), false},
        {"no executable", app(kOtherPid, QString(), "RacerWindow"), false},
    };
    for (const Case &c : cases) {
        FullScreenPause p = pause();
        EXPECT_EQ(p.isGame(c.app), c.game) << c.label;
    }
}

TEST_F(FullScreenPauseTest, TheAnswerForAnAppIsWorkedOutOncePerRun)
{
    const QString exe = "/usr/games/mines";
    entries = {entry("mines.desktop", {"Game"}, exe)};
    FullScreenPause p = pause();
    EXPECT_TRUE(p.isGame(app(kOtherPid, exe)));
    EXPECT_EQ(entryReads, 1);

    entries = {entry("mines.desktop", {"Utility"}, exe)};
    // The entry no longer says Game and the process id is new, yet the old answer stands with no
    // second read: it is not tied to the process.
    EXPECT_TRUE(p.isGame(app(kOtherPid + 1, exe)));
    EXPECT_EQ(entryReads, 1);

    // A steamapps path is a game without reading any entry.
    EXPECT_TRUE(p.isGame(app(kOtherPid, "/x/steamapps/common/y")));
    EXPECT_EQ(entryReads, 1);

    // No executable: nothing read, nothing remembered.
    EXPECT_FALSE(p.isGame(app(kOtherPid)));
    EXPECT_EQ(entryReads, 1);

    EXPECT_FALSE(p.isGame(app(kOtherPid, "/usr/bin/editor")));
    EXPECT_EQ(entryReads, 2);
    entries = {entry("editor.desktop", {"Game"}, "/usr/bin/editor")};
    // A no is remembered as well, so the entry added since then changes nothing for this object.
    EXPECT_FALSE(p.isGame(app(kOtherPid, "/usr/bin/editor")));
    EXPECT_EQ(entryReads, 2);

    // The memory belongs to the object: a new one reads the changed entries and answers yes.
    FullScreenPause fresh = pause();
    EXPECT_TRUE(fresh.isGame(app(kOtherPid, "/usr/bin/editor")));
}

} // namespace
