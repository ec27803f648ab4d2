// The screen tools on fake input, capture and Escape watch, on the test clock.
#include "FakeScreenInput.h"
#include "TestClock.h"

#include "platform/DesktopEntries.h"
#include "team/ScreenTools.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an empty object without any error, so a typo in a test's JSON
// looks like missing arguments.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// What a tool answered. The count shows whether the answer came exactly once, or has not come yet.
struct Reply
{
    QString text;
    bool failed = false;
    int count = 0;
};

// Runs a real ScreenTools on fakes that report into the fixture's members: posted input goes to
// events, opened commands to launched, and the Escape watch to watches and watch. Time moves only
// when a test advances the clock, so delays and expiry can be stepped through exactly.
class ScreenToolsTest : public ::testing::Test
{
protected:
    ScreenToolsTest()
    {
        ScreenTools::Services services;
        services.actions.input = std::make_unique<FakeScreenInput>(&events, trusted);
        auto capture = std::make_unique<FakeScreenCapture>();
        // Ownership moves into the tools two lines on; this plain pointer stays valid as long as
        // they live and lets tests swap the picture.
        capture_ = capture.get();
        services.actions.capture = std::move(capture);
        services.actions.launch = [this](const OpenCommand &command, QObject *, std::function<void(const LaunchResult &)> done) {
            launched.append(command);
            // Answers before launch returns, with whatever launchResult holds at that moment, so a
            // test sets the result before it calls the tool.
            done(launchResult);
        };
        // With no desktop entries, every app name in the fixture's tests is one that is not
        // installed.
        services.actions.desktopEntries = [] { return QList<DesktopEntry>{}; };
        services.makeEscapeWatch = [this] { return std::make_unique<FakeEscapeWatch>(&watches, &watch); };
        tools = std::make_unique<ScreenTools>(std::move(services));
        tools->screenUseNote = [this](const QString &text) { notes.append(text); };
    }

    // Runs one tool and returns its answer. The callback writes into a local variable, so this
    // suits only tools that answer without time passing; the typing tests call run themselves and
    // keep their reply alive.
    Reply call(const QString &name, const QJsonObject &arguments, const QString &member = QStringLiteral("Claude"),
               std::function<void()> stop = {})
    {
        Reply reply;
        tools->run(name, arguments, member, std::move(stop), folder.path(), [&reply](const QString &text, bool failed) {
            reply.text = text;
            reply.failed = failed;
            ++reply.count;
        });
        // Runs the work that is due now without moving the time, so an answer queued with no delay
        // is in the reply before it is returned.
        clock.advance(0);
        return reply;
    }

    // The pointer is followed only while a watch is counted as alive. With none, a press does
    // nothing, which is what the tests after the end of screen use rely on.
    void pressEscape()
    {
        if (watches > 0)
            watch->press();
        clock.advance(0);
    }

    // The picture has points times scale pixels: 640×400 points at scale 2 make an image of
    // 1280×800.
    void screenOf(QSizeF points, double scale)
    {
        QImage image(QSize(int(points.width() * scale), int(points.height() * scale)), QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        capture_->picture = ScreenPicture{image, points, scale};
    }

    TestClock clock{QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC)};
    // Puts the test clock in place for the fixture's lifetime. It refers to the clock above it and
    // has to be declared after it.
    ScopedTestClock scoped{clock};
    QTemporaryDir folder;
    QStringList events;
    bool trusted = true;
    FakeScreenCapture *capture_ = nullptr;
    QList<OpenCommand> launched;
    LaunchResult launchResult{true, 0, {}, false};
    int watches = 0;
    FakeEscapeWatch *watch = nullptr;
    QStringList notes;
    // Declared last so that it is destroyed first, while the lists, counters and clock its fakes
    // and callbacks refer to still exist.
    std::unique_ptr<ScreenTools> tools;
};

// Only the part behind the last double underscore is judged, and by its form rather than against
// the tool list: screen_zoom passes although no such tool is listed, while screen_look__x is
// reduced to x and fails.
TEST(ScreenToolNames, TheNameBehindTheLastDoubleUnderscoreCounts)
{
    const struct
    {
        const char *tool;
        std::optional<QString> name;
    } cases[] = {
        {"screen_click", QStringLiteral("screen_click")},
        {"mcp__team__screen_click", QStringLiteral("screen_click")},
        {"mcp__team__browser_look", std::nullopt},
        {"mcp__team__screen_zoom", QStringLiteral("screen_zoom")},
        {"screen_look__x", std::nullopt},
        {"Bash", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(screenToolName(QString::fromLatin1(c.tool)), c.name) << c.tool;
    QStringList listed;
    for (const QJsonValue &tool : screenToolList())
        listed.append(tool[QStringLiteral("name")].toString());
    EXPECT_EQ(listed, (QStringList{"screen_look", "screen_click", "screen_type", "screen_key", "screen_scroll", "screen_open"}));
    // Entry 4 is screen_scroll. Its schema requires three arguments, although a run without dy is
    // still accepted and scrolls 3 lines.
    EXPECT_EQ(screenToolList()[4][QStringLiteral("inputSchema")][QStringLiteral("required")].toArray().size(), 3);
}

TEST(ScreenApprovals, EachToolAsksItsOwnQuestion)
{
    // The letter changes at position 60, so a cut one character early or late would show in the
    // question.
    const QString hundred = QString(60, u'a') + QString(40, u'b');
    const struct
    {
        const char *tool;
        QJsonObject input;
        QString question;
    } cases[] = {
        {"mcp__team__screen_look", {}, "Look at your screen"},
        {"screen_click", json(R"({"x": 800.9, "y": -4.5})"), "Click on your screen · at 800, -4"},
        {"screen_click", {}, "Click on your screen · at 0, 0"},
        {"screen_type", QJsonObject{{"text", hundred}}, "Type on your computer: “" + QString(60, u'a') + "”"},
        {"screen_type", {}, "Type on your computer: “”"},
        {"screen_key", json(R"({"keys": "cmd+s"})"), "Press cmd+s on your computer"},
        {"screen_key", json(R"({"keys": 5})"), "Press a key on your computer"},
        {"screen_scroll", json(R"({"x": 1, "y": 2, "dy": 3})"), "Scroll on your screen"},
        {"screen_open", json(R"({"target": "notes.txt", "with": "Text Editor"})"), "Open notes.txt in Text Editor"},
        {"screen_open", json(R"({"with": 3})"), "Open something"},
        {"screen_zoom", {}, "Use your screen"},
        {"browser_look", {}, "Use your screen"},
    };
    // Coordinates are cut toward zero, 800.9 to 800 and -4.5 to -4, and missing ones read as 0.
    // Values of the wrong type fall back to general words such as "a key" or "something", and a
    // name without its own question gets "Use your screen".
    for (const auto &c : cases)
        EXPECT_EQ(screenApprovalText(QString::fromLatin1(c.tool), c.input), c.question) << c.tool;
}

// Modifiers may stand anywhere in the text but go down in a fixed order and come up in reverse:
// option+ctrl+left presses ffe3 before ffe9 and releases ffe9 first. Both cmd and ctrl press ffe3.
// Among the other names the last one decides: a+b presses b, xyz+a presses a, and cmd+a+xyz is
// refused. Case and spaces around the plus do not matter.
TEST_F(ScreenToolsTest, KeyNamesPressTheirKeysWithTheModifiersHeld)
{
    const struct
    {
        const char *keys;
        QStringList posted; // empty: refused
    } cases[] = {
        {"cmd+shift+4", {"key ffe3 down", "key ffe1 down", "key 34 down", "key 34 up", "key ffe1 up", "key ffe3 up"}},
        {"Cmd + S", {"key ffe3 down", "key 73 down", "key 73 up", "key ffe3 up"}},
        {"s+cmd", {"key ffe3 down", "key 73 down", "key 73 up", "key ffe3 up"}},
        {"option+ctrl+left", {"key ffe3 down", "key ffe9 down", "key ff51 down", "key ff51 up", "key ffe9 up", "key ffe3 up"}},
        {"return", {"key ff0d down", "key ff0d up"}},
        {"f5", {"key ffc2 down", "key ffc2 up"}},
        {"xyz+a", {"key 61 down", "key 61 up"}},
        {"a+b", {"key 62 down", "key 62 up"}},
        {"\\", {"key 5c down", "key 5c up"}},
        {"cmd+xyz", {}},
        {"cmd+a+xyz", {}},
        {"cmd", {}},
        {"++", {}},
    };
    for (const auto &c : cases) {
        events.clear();
        const Reply reply = call(QStringLiteral("screen_key"), QJsonObject{{"keys", QString::fromLatin1(c.keys)}});
        EXPECT_EQ(events, c.posted) << c.keys;
        // A refusal posts no event at all, so no modifier is left held down. A success repeats the
        // keys as they were written, "Cmd + S" included, not in a tidied form.
        if (c.posted.isEmpty())
            EXPECT_EQ(reply.text, QStringLiteral("Unknown key. Use names like ctrl+s, return, esc, tab, up, down, f5.")) << c.keys;
        else
            EXPECT_EQ(reply.text, QStringLiteral("Pressed ") + QString::fromLatin1(c.keys) + u'.') << c.keys;
        EXPECT_EQ(reply.failed, c.posted.isEmpty()) << c.keys;
    }
    // Pins the size of the key table; adding or removing a name means changing this number.
    EXPECT_EQ(screenKeyCodes().size(), 76);
}

TEST_F(ScreenToolsTest, ClicksLandOnThePointsOfTheLatestPicturesPixels)
{
    // Before the first look there is no picture to measure by, so the coordinates are used as
    // screen points unchanged.
    const Reply before = call(QStringLiteral("screen_click"), json(R"({"x": 800, "y": 450})"));
    EXPECT_EQ(before.text, QStringLiteral("Clicked at 800, 450. Look again to see what changed."));
    EXPECT_EQ(events, (QStringList{"move 800,450", "left down", "left up"}));

    // At 1280 pixels the picture is under the 1568 limit and keeps its size, which gives 1280 /
    // 640 = 2 pixels per point. A click at 800, 450 therefore lands on 400, 225.
    screenOf(QSizeF(640, 400), 2); // 1280 px: clickScale 2
    ASSERT_FALSE(call(QStringLiteral("screen_look"), {}).failed);
    const struct
    {
        const char *arguments;
        QStringList posted;
    } cases[] = {
        {R"({"x": 800, "y": 450})", {"move 400,225", "left down", "left up"}},
        {R"({"x": 800, "y": 450, "button": "double"})", {"move 400,225", "left down", "left up", "left down", "left up"}},
        {R"({"x": 800, "y": 450, "button": "right"})", {"move 400,225", "right down", "right up"}},
        {R"({"x": 800, "y": 450, "button": "middle"})", {"move 400,225", "left down", "left up"}},
    };
    // Double posts two full pairs of down and up, and an unknown button name clicks the left one.
    // The answer names the picture's pixels that were asked for, not the points that were clicked.
    for (const auto &c : cases) {
        events.clear();
        const Reply reply = call(QStringLiteral("mcp__team__screen_click"), json(c.arguments));
        EXPECT_EQ(events, c.posted) << c.arguments;
        EXPECT_EQ(reply.text, QStringLiteral("Clicked at 800, 450. Look again to see what changed.")) << c.arguments;
    }
    events.clear();
    // A number written as a string is not converted, and the refusal comes before the pointer
    // moves.
    const Reply missing = call(QStringLiteral("screen_click"), json(R"({"x": 800, "y": "450"})"));
    EXPECT_EQ(missing.text, QStringLiteral("Give x and y."));
    EXPECT_TRUE(missing.failed);
    EXPECT_TRUE(events.isEmpty());
}

// No look has been taken, so positions pass through unscaled. A missing dy means 3 lines, a
// fraction is cut toward zero so that 0.5 turns nothing, and 1e12 is held at 2147483647, the
// largest int, instead of overflowing.
TEST_F(ScreenToolsTest, ScrollingWarpsThePointerAndTurnsTheWheelWholeLines)
{
    const struct
    {
        const char *arguments;
        QStringList posted;
    } cases[] = {
        {R"({"x": 10, "y": 20})", {"warp 10,20", "scroll 3"}},
        {R"({"x": 10, "y": 20, "dy": 0.5})", {"warp 10,20", "scroll 0"}},
        {R"({"x": 10, "y": 20, "dy": -2})", {"warp 10,20", "scroll -2"}},
        {R"({"x": 10, "y": 20, "dy": 1e12})", {"warp 10,20", "scroll 2147483647"}},
    };
    for (const auto &c : cases) {
        events.clear();
        EXPECT_EQ(call(QStringLiteral("screen_scroll"), json(c.arguments)).text, QStringLiteral("Scrolled.")) << c.arguments;
        EXPECT_EQ(events, c.posted) << c.arguments;
    }
    EXPECT_EQ(call(QStringLiteral("screen_scroll"), json(R"({"y": 20})")).text, QStringLiteral("Give x and y."));
}

TEST_F(ScreenToolsTest, WithoutInputAccessNothingIsPostedAndScreenUseDoesNotBegin)
{
    trusted = false;
    // The fixture's own tools were already built with input access, so a second object is needed.
    // It shares the fixture's events and watches, so the checks below see whatever it does.
    ScreenTools::Services services;
    services.actions.input = std::make_unique<FakeScreenInput>(&events, false);
    services.makeEscapeWatch = [this] { return std::make_unique<FakeEscapeWatch>(&watches, &watch); };
    ScreenTools untrusted(std::move(services));
    Reply reply;
    untrusted.run(QStringLiteral("screen_click"), json(R"({"x": 1, "y": 2})"), QStringLiteral("Claude"), {}, folder.path(),
                  [&](const QString &text, bool failed) { reply = {text, failed, 1}; });
    // The clock was not advanced, so the refusal has to arrive before run returns.
    EXPECT_TRUE(reply.failed);
    EXPECT_TRUE(reply.text.startsWith(QStringLiteral("Ombrel needs an X11 session with the XTEST extension")));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(untrusted.isInUse());
    EXPECT_EQ(watches, 0);
}

// A name of another family is turned away before screen use begins. A screen_ name begins it first
// and is found unknown only afterwards, so even a failed call leaves screen use on.
TEST_F(ScreenToolsTest, UnknownScreenToolsBeginScreenUseOthersDoNot)
{
    const Reply browser = call(QStringLiteral("mcp__team__browser_look"), {});
    EXPECT_EQ(browser.text, QStringLiteral("No such tool."));
    EXPECT_FALSE(tools->isInUse());
    const Reply zoom = call(QStringLiteral("screen_zoom"), {});
    EXPECT_EQ(zoom.text, QStringLiteral("No such tool."));
    EXPECT_TRUE(zoom.failed);
    EXPECT_TRUE(tools->isInUse());
}

TEST_F(ScreenToolsTest, EscapeStopsTheLatestMemberUntilScreenUseExpires)
{
    QStringList stopped;
    call(QStringLiteral("screen_key"), json(R"({"keys": "tab"})"), QStringLiteral("Ada"), [&] { stopped << "Ada"; });
    clock.advanceSeconds(5);
    call(QStringLiteral("screen_key"), json(R"({"keys": "tab"})"), QStringLiteral("Bo"), [&] { stopped << "Bo"; });
    // Bo's call 5 seconds later joins the screen use Ada began: no second note and no second
    // watch. Only the stop callback changes hands, so Escape reaches Bo and not Ada.
    EXPECT_EQ(notes, QStringList{"Ada is using your mouse and keyboard · Esc stops it"});
    EXPECT_EQ(watches, 1);
    pressEscape();
    EXPECT_EQ(stopped, QStringList{"Bo"});
    EXPECT_FALSE(tools->isInUse());
    EXPECT_EQ(watches, 0);

    // The tools' own Escape is no stop for half a second; the person's after that is.
    call(QStringLiteral("screen_key"), json(R"({"keys": "esc"})"), QStringLiteral("Cy"), [&] { stopped << "Cy"; });
    // Escape ended the earlier screen use, so Cy's call begins a new one and is announced again.
    EXPECT_EQ(notes.size(), 2);
    // 400 ms after the tools' own Escape a press is still ignored; another 200 ms make 600, past
    // the half second, and the same press stops Cy.
    clock.advance(400);
    pressEscape();
    EXPECT_TRUE(tools->isInUse());
    clock.advance(200);
    pressEscape();
    EXPECT_EQ(stopped, (QStringList{"Bo", "Cy"}));

    // 21 seconds after the latest action, screen use has ended by itself.
    call(QStringLiteral("screen_key"), json(R"({"keys": "tab"})"), QStringLiteral("Di"), [&] { stopped << "Di"; });
    // The limit is 20 seconds after the latest action. By then the watch is gone too, so the press
    // below never reaches Di and the list stays at Bo and Cy.
    clock.advanceSeconds(21);
    EXPECT_FALSE(tools->isInUse());
    pressEscape();
    EXPECT_EQ(stopped.size(), 2);
    // Looking and opening neither begin nor extend it.
    screenOf(QSizeF(100, 100), 1);
    call(QStringLiteral("screen_look"), {});
    call(QStringLiteral("screen_open"), json(R"({"target": "/tmp"})"));
    EXPECT_FALSE(tools->isInUse());
}

TEST_F(ScreenToolsTest, TypingGoesOneCharacterAtATimeAndEscapeStopsIt)
{
    Reply typed;
    // The last character is one emoji joined from several code points. It has to be typed in one
    // piece and counted as one, or the parts would appear as separate pictures.
    tools->run(QStringLiteral("screen_type"), QJsonObject{{"text", QStringLiteral("é✓👩‍💻")}}, QStringLiteral("Ada"), {}, folder.path(),
               [&](const QString &text, bool failed) { typed = {text, failed, typed.count + 1}; });
    EXPECT_EQ(events, QStringList{"type é"}) << "the first character goes at once, the rest on the clock";
    // The answer waits for the last character, so nothing has been reported although typing has
    // begun.
    EXPECT_EQ(typed.count, 0);
    clock.advance(100);
    EXPECT_EQ(events, (QStringList{"type é", "type ✓", "type 👩‍💻"}));
    EXPECT_EQ(typed.text, QStringLiteral("Typed 3 characters."));
    EXPECT_EQ(typed.count, 1);

    events.clear();
    bool stopped = false;
    Reply cut;
    tools->run(QStringLiteral("screen_type"), QJsonObject{{"text", QString(2000, u'x')}}, QStringLiteral("Ada"),
               [&] { stopped = true; }, folder.path(), [&](const QString &text, bool failed) { cut = {text, failed, cut.count + 1}; });
    // One character goes at once and one more every 4 ms, so 36 ms bring nine more and make ten.
    clock.advance(4 * 9);
    ASSERT_EQ(events.size(), 10);
    pressEscape();
    EXPECT_TRUE(stopped);
    // A stopped run still answers, exactly once, and reports the characters that were really typed
    // rather than the 2000 asked for.
    EXPECT_EQ(cut.text, QStringLiteral("Typed 10 characters."));
    EXPECT_EQ(cut.count, 1);
    clock.advance(1000);
    EXPECT_EQ(events.size(), 10) << "nothing is typed after Escape";

    // Typing that outlasts the 20 seconds keeps Escape listening until it ends.
    Reply longOne;
    // 6000 characters at 4 ms take about 24 seconds. After 21 seconds typing is still going on,
    // and after 31 it is done.
    tools->run(QStringLiteral("screen_type"), QJsonObject{{"text", QString(6000, u'y')}}, QStringLiteral("Ada"), {}, folder.path(),
               [&](const QString &text, bool) { longOne.text = text; });
    clock.advanceSeconds(21);
    EXPECT_TRUE(tools->isInUse());
    clock.advanceSeconds(10);
    EXPECT_EQ(longOne.text, QStringLiteral("Typed 6000 characters."));
    // The 20 seconds count from the end of typing, at about 24 seconds; the clock now stands at
    // 51, past the limit at about 44.
    clock.advanceSeconds(20);
    EXPECT_FALSE(tools->isInUse());
}

// The width in pixels is points times scale, held at 1568, and the height follows in proportion:
// 1440×900 at scale 2 is 2880×1800 and becomes 1568×980. Smaller screens are not enlarged, and 333
// × 1.5 = 499.5 rounds to 500. clickScale is picture pixels per point, so it falls below 1 when
// the picture is narrower than the screen is in points.
TEST(ScreenLookSize, WideScreensAreScaledTo1568Pixels)
{
    const struct
    {
        QSizeF points;
        double scale;
        int width, height;
        double clickScale;
    } cases[] = {
        {{1440, 900}, 2, 1568, 980, 1568.0 / 1440},
        {{1280, 800}, 1, 1280, 800, 1},
        {{2880, 1800}, 1, 1568, 980, 1568.0 / 2880},
        {{1000, 333}, 1.5, 1500, 500, 1.5},
    };
    for (const auto &c : cases) {
        const LookSize size = lookSize(c.points, c.scale);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_DOUBLE_EQ(size.clickScale, c.clickScale);
    }
}

TEST_F(ScreenToolsTest, ALookSavesTheScaledPictureAndKeepsTheSixNewest)
{
    screenOf(QSizeF(1440, 900), 2);
    const Reply reply = call(QStringLiteral("screen_look"), {});
    // The name carries the clock's whole seconds, so two looks within one second would share a
    // file.
    const QString path = QDir(folder.path()).absoluteFilePath(QStringLiteral("look-%1.png").arg(clock.now().toSecsSinceEpoch()));
    EXPECT_EQ(reply.text, QStringLiteral("The screen, 1568×980 px: ") + path + QStringLiteral(" (the picture is attached). Clicks use these pixels."));
    EXPECT_FALSE(reply.failed);
    EXPECT_EQ(QImage(path).size(), QSize(1568, 980));
    EXPECT_EQ(tools->actions().latestLookPath(), path);
    EXPECT_DOUBLE_EQ(tools->actions().clickScale(), 1568.0 / 1440);

    // Each look needs a new second to get its own name. With the one above this makes eight
    // pictures, of which the two oldest have to go.
    for (int i = 0; i < 7; ++i) {
        clock.advanceSeconds(1);
        call(QStringLiteral("screen_look"), {});
    }
    // The seconds have the same number of digits throughout, so sorting by name is sorting by time
    // and the last entry is the newest.
    const QStringList kept = QDir(folder.path()).entryList({QStringLiteral("look-*")}, QDir::Files, QDir::Name);
    ASSERT_EQ(kept.size(), 6);
    EXPECT_EQ(QDir(folder.path()).absoluteFilePath(kept.last()), *tools->actions().latestLookPath());
    EXPECT_FALSE(kept.contains(QFileInfo(path).fileName()));
}

TEST_F(ScreenToolsTest, AFailedGrabNeverAnswersWithAnOlderPicture)
{
    screenOf(QSizeF(800, 600), 1);
    ASSERT_FALSE(call(QStringLiteral("screen_look"), {}).failed);
    const auto earlier = tools->actions().latestLookPath();
    // A later second means a picture saved by mistake would get a new path and show up in the
    // comparison with the earlier one.
    clock.advanceSeconds(3);

    capture_->picture->image = QImage(); // the grab failed
    const Reply failed = call(QStringLiteral("screen_look"), {});
    EXPECT_EQ(failed.text, QStringLiteral("Couldn't take the picture."));
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(tools->actions().latestLookPath(), earlier);

    // A folder that cannot be made: the ratio is measured, the older picture stays the latest.
    capture_->picture = ScreenPicture{QImage(QSize(3000, 1000), QImage::Format_RGB32), QSizeF(1500, 500), 2};
    // A plain file stands where the folder would have to go, so file/Screen cannot be created.
    QFile blocker(folder.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Reply unsaved;
    tools->run(QStringLiteral("screen_look"), {}, QStringLiteral("Claude"), {}, folder.filePath("file/Screen"),
               [&](const QString &text, bool failed) { unsaved = {text, failed, 1}; });
    EXPECT_EQ(unsaved.text, QStringLiteral("Couldn't save the picture."));
    EXPECT_TRUE(unsaved.failed);
    // The grab itself worked: 3000 pixels are scaled to 1568 for 1500 points. The ratio is
    // therefore taken before saving and stays changed even though saving failed.
    EXPECT_DOUBLE_EQ(tools->actions().clickScale(), 1568.0 / 1500);
    EXPECT_EQ(tools->actions().latestLookPath(), earlier);

    capture_->picture.reset(); // no screen
    EXPECT_EQ(call(QStringLiteral("screen_look"), {}).text, QStringLiteral("Couldn't take the picture."));

    capture_->allowed = false;
    const Reply refused = call(QStringLiteral("screen_look"), {});
    EXPECT_TRUE(refused.text.startsWith(QStringLiteral("Ombrel needs an X11 session to see the screen.")));
    // The good look, the empty image, the unsaved one and the missing screen each grabbed once.
    // The fifth look is refused before it grabs.
    EXPECT_EQ(capture_->grabs, 4) << "no grab without a session that allows one";
}

// Opening has two steps: openPlan trims and sorts the text into a path, an address or an app name,
// and openCommand turns that into a command using the installed entries.
TEST(ScreenOpenCommands, PathsAndAddressesGoToTheOpenerAppsToTheirDesktopEntries)
{
    auto entry = [](const char *id, const char *name) {
        DesktopEntry e;
        e.id = QString::fromLatin1(id);
        e.name = QString::fromLatin1(name);
        e.path = QStringLiteral("/usr/share/applications/") + e.id;
        return e;
    };
    // TextEdit and Safari have no entry of their own here; the cases below expect them to lead to
    // gedit and Firefox ESR.
    const QList<DesktopEntry> entries{entry("org.gnome.gedit.desktop", "Text Editor"), entry("firefox-esr.desktop", "Firefox ESR"),
                                      entry("google-chrome.desktop", "Google Chrome"), entry("org.gnome.Calculator.desktop", "Calculator")};
    const QString apps = QStringLiteral("/usr/share/applications/");
    const struct
    {
        const char *target;
        std::optional<QString> with;
        std::optional<OpenCommand> command;
    } cases[] = {
        {"/home/ada/a b.txt", std::nullopt, OpenCommand{"xdg-open", {"/home/ada/a b.txt"}}},
        {" ~/notes.txt\n", QStringLiteral("Text Editor"), OpenCommand{"gio", {"launch", apps + "org.gnome.gedit.desktop", "/home/ada/notes.txt"}}},
        {"https://example.org/x?y=1", std::nullopt, OpenCommand{"xdg-open", {"https://example.org/x?y=1"}}},
        {"example.org", QStringLiteral("Safari"), OpenCommand{"gio", {"launch", apps + "firefox-esr.desktop", "https://example.org"}}},
        {"example.org", QString(), OpenCommand{"xdg-open", {"https://example.org"}}},
        {"notes.txt", std::nullopt, OpenCommand{"xdg-open", {"https://notes.txt"}}},
        {"Google Chrome", QStringLiteral("Text Editor"), OpenCommand{"gio", {"launch", apps + "google-chrome.desktop"}}},
        {"TextEdit", std::nullopt, OpenCommand{"gio", {"launch", apps + "org.gnome.gedit.desktop"}}},
        {"calculator", std::nullopt, OpenCommand{"gio", {"launch", apps + "org.gnome.Calculator.desktop"}}},
        {"org.gnome.Calculator", std::nullopt, OpenCommand{"xdg-open", {"https://org.gnome.Calculator"}}},
        {"-a", std::nullopt, std::nullopt},
        {"my notes.txt", std::nullopt, std::nullopt},
        {"example", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto plan = openPlan(QString::fromUtf8(c.target), c.with, QStringLiteral("/home/ada"));
        // The plan is dereferenced below, so the test has to end here if there is none.
        ASSERT_TRUE(plan) << c.target;
        QString error;
        EXPECT_EQ(openCommand(*plan, entries, &error), c.command) << c.target;
        if (!c.command) {
            EXPECT_EQ(error, QStringLiteral("No app named “") + plan->target + QStringLiteral("” is installed.")) << c.target;
        }
    }
    // Text of nothing but white space gives no plan at all, unlike an unknown app, which gets a
    // plan and fails only at the command.
    EXPECT_FALSE(openPlan(QStringLiteral(" \t\n"), std::nullopt, QStringLiteral("/home/ada")));
}

// An exit code of 0 counts as opened. Otherwise the opener's trimmed error text is added if there
// is one, except in the last case, where the launch itself failed and its text is left out of the
// answer.
TEST_F(ScreenToolsTest, OpeningAnswersFromTheOpenersEnd)
{
    const struct
    {
        LaunchResult result;
        const char *reply;
        bool failed;
    } cases[] = {
        {{true, 0, {}, false}, "Opened. Look at the screen before acting.", false},
        {{true, 0, {}, true}, "Opened. Look at the screen before acting.", false},
        {{true, 2, QStringLiteral("  xdg-open: file '/x' does not exist\n"), false}, "Couldn't open it: xdg-open: file '/x' does not exist", true},
        {{true, 4, {}, false}, "Couldn't open it.", true},
        {{false, -1, QStringLiteral("No such file or directory"), false}, "Couldn't open it.", true},
    };
    for (const auto &c : cases) {
        launchResult = c.result;
        // The app name is a number here and is ignored, so the path goes to the default opener
        // instead of being refused.
        const Reply reply = call(QStringLiteral("screen_open"), json(R"({"target": "/x", "with": 7})"));
        EXPECT_EQ(reply.text, QString::fromUtf8(c.reply));
        EXPECT_EQ(reply.failed, c.failed);
        EXPECT_EQ(reply.count, 1);
    }
    EXPECT_EQ(launched.last(), (OpenCommand{"xdg-open", {"/x"}}));
    const qsizetype before = launched.size();
    EXPECT_EQ(call(QStringLiteral("screen_open"), json(R"({"target": 3})")).text, QStringLiteral("Say what to open."));
    EXPECT_EQ(call(QStringLiteral("screen_open"), json(R"({"target": "Nothing Here"})")).text,
              QStringLiteral("Couldn't open it: No app named “Nothing Here” is installed."));
    // Both refusals come before anything is launched: one for a target that is not text, one for
    // an app without an entry.
    EXPECT_EQ(launched.size(), before);
}

} // namespace
