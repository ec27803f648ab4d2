// The Team window in a child process on an X server of the test's own, its keys pressed and its
// mouse moved through XTest as the person does, with the stand-in agents in the test home.

#include "XvfbChildWithAgents.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QRegularExpression>

#include <unistd.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

class TeamWindowXvfbTest : public XvfbChildWithAgentsTest
{
protected:
    void start(const QString &mode)
    {
        const QString project = homeDir() + "/project";
        QDir().mkpath(project);
        startChild("team_window_child", {mode, dataDir(), project});
    }

    void press(KeySym key, std::optional<KeySym> modifier = std::nullopt)
    {
        const KeyCode code = XKeysymToKeycode(m_x, key);
        const KeyCode mod = modifier ? XKeysymToKeycode(m_x, *modifier) : 0;
        if (mod)
            XTestFakeKeyEvent(m_x, mod, True, 0);
        XTestFakeKeyEvent(m_x, code, True, 0);
        XTestFakeKeyEvent(m_x, code, False, 20);
        if (mod)
            XTestFakeKeyEvent(m_x, mod, False, 20);
        XSync(m_x, False);
    }

    // A reported "<word> <shown> X Y W H <text>": whether it shows, where, and its text.
    struct Shown
    {
        bool visible = false;
        QRect rect;
        QString text;
    };
    static Shown shownOf(const QString &reported)
    {
        const QStringList words = reported.split(' ');
        if (words.size() < 6)
            return {};
        return {words[1] == "1", QRect(words[2].toInt(), words[3].toInt(), words[4].toInt(), words[5].toInt()),
                words.mid(6).join(' ')};
    }

    void saveShot(const QRect &area, const QString &name) const
    {
        const QRect screen(0, 0, DisplayWidth(m_x, DefaultScreen(m_x)), DisplayHeight(m_x, DefaultScreen(m_x)));
        if (const QString dir = qEnvironmentVariable("OMBREL_SHOTS_DIR"); !dir.isEmpty())
            grab(area.intersected(screen)).save(dir + QLatin1Char('/') + name);
    }
};

// The project chip's menu, opened with a click through X: its recent projects stand under a
// heading the person can read.
TEST_F(TeamWindowXvfbTest, TheProjectChipsMenuHeadsItsRecentProjects)
{
    start("chip");
    const auto chip = line("chip");
    ASSERT_TRUE(chip) << seen();
    clickAt(*chip);
    const auto menu = line("menu");
    const auto heading = line("heading");
    ASSERT_TRUE(menu && heading) << seen();
    const QStringList m = menu->split(' ');
    ASSERT_EQ(m.size(), 5);
    const QRect menuRect(m[1].toInt(), m[2].toInt(), m[3].toInt(), m[4].toInt());
    const Shown h = shownOf(*heading);
    EXPECT_TRUE(h.visible) << heading->toStdString();
    EXPECT_EQ(h.text, "Recent projects");
    EXPECT_TRUE(menuRect.contains(h.rect)) << "inside the open menu";
    EXPECT_GE(h.rect.height(), 12) << "a line of its own";
    EXPECT_GT(inked(h.rect, 40), 40) << "its words are drawn";
    saveShot(menuRect.adjusted(-20, -60, 20, 20), "misc-project-chip-menu.png");
}

// The browser column with no web engine says why in a sentence, not with a dark page; while it
// does, none of its controls act: "+", the address bar and the ⋯ menu, clicked and typed into
// through X, make no tab and open no menu, and what is typed after a click on the address bar
// reaches neither the composer nor the team.
TEST_F(TeamWindowXvfbTest, TheBrowserColumnSaysWhyThereIsNoBrowserAndItsControlsAreOff)
{
    start("browser");
    const auto newTab = line("newtab");
    ASSERT_TRUE(newTab) << seen();
    const auto address = line("address");
    const auto options = line("options");
    ASSERT_TRUE(address && options) << seen();
    auto empty = line("empty");
    ASSERT_TRUE(empty) << seen();
    const QString expected = ::geteuid() == 0
        ? QStringLiteral("The browser doesn't run as root, since its pages would run without their sandbox. Start "
                         "Ombrel as a normal user to browse here.")
        : QStringLiteral("The browser couldn't start: ");
    Shown shown = shownOf(*empty);
    while (!shown.text.startsWith(expected) && (empty = line("empty", 5000)))
        shown = shownOf(*empty);
    EXPECT_TRUE(shown.visible) << seen();
    EXPECT_TRUE(shown.text.startsWith(expected)) << shown.text.toStdString();
    EXPECT_GT(inked(shown.rect, 200), 200) << "the sentence is drawn, readable";
    saveShot(shown.rect.adjusted(-200, -300, 200, 300), "misc-browser-column.png");
    ASSERT_TRUE(line("controls")) << seen();
    const auto latest = [&](const QString &word) {
        const QStringList lines = m_seen.filter(QRegularExpression("^" + word + "( |$)"));
        return lines.isEmpty() ? QString() : lines.last();
    };
    EXPECT_EQ(latest("controls"), "controls 0 0 0 0") << "address, ⋯, + and the menu are off";
    const QString tabsBefore = latest("tabs");

    clickAt(*newTab);
    ASSERT_TRUE(line("clicked")) << seen();
    clickAt(*address);
    const auto focused = line("clicked");
    ASSERT_TRUE(focused) << seen();
    EXPECT_NE(*focused, "clicked teamDraft") << "a click on the field that is off leaves the composer";
    for (const KeySym key : {XK_l, XK_o, XK_c, XK_a, XK_l, XK_h, XK_o, XK_s, XK_t, XK_Return})
        press(key);
    clickAt(*options);
    // Events arrive in order: once this click is in, so are the keys before it.
    ASSERT_TRUE(line("clicked")) << seen();
    line("controls", 800);
    EXPECT_EQ(latest("tabs"), tabsBefore) << "no tab is made";
    EXPECT_EQ(latest("controls"), "controls 0 0 0 0") << "nothing typed, no menu";
    EXPECT_EQ(latest("team"), "team 0") << "the keys became no draft and no message to the team";
    // The column's controls and its sentence, after the clicks and keys.
    QRect column = shown.rect;
    for (const QString &control : {*newTab, *address, *options}) {
        const QStringList at = control.split(' ');
        column |= QRect(at[1].toInt() - 20, at[2].toInt() - 20, 40, 40);
    }
    saveShot(column.adjusted(-40, -20, 40, 40), "browser-column-off.png");
}

TEST_F(TeamWindowXvfbTest, CtrlVWithAPictureSavesItAmongThePastedAttachments)
{
    start("paste");
    ASSERT_TRUE(line("ready")) << seen();
    press(XK_v, XK_Control_L);
    const auto attached = line("attached");
    ASSERT_TRUE(attached) << seen();
    const QString file = attached->mid(QStringLiteral("attached ").size());
    EXPECT_TRUE(file.startsWith(path("Chat/Attachments/Pasted/Pasted "))) << file.toStdString();
    EXPECT_TRUE(file.endsWith(".png"));
    const QImage saved(file);
    EXPECT_EQ(saved.size(), QSize(40, 30));
    EXPECT_EQ(saved.pixelColor(5, 5), QColor(20, 120, 220));
    ASSERT_TRUE(m_child.waitForFinished(10000));
    EXPECT_EQ(m_child.exitCode(), 0);
}

// A drag through X over a reply's words and code selects them, draws them in the highlight and
// Ctrl+C copies them. With OMBREL_DOCS_DIR set the window is docs/team-selection.png.
TEST_F(TeamWindowXvfbTest, ADragOverAReplySelectsItsWordsAndCodeAndCtrlCCopiesThem)
{
    start("select");
    const auto bubble = line("bubble");
    const auto window = line("window");
    const auto drag = line("drag");
    ASSERT_TRUE(bubble && window && drag) << seen();
    const auto numbers = [](const QString &words) {
        QList<int> out;
        for (const QString &w : words.split(' ').mid(1))
            out.append(w.toInt());
        return out;
    };
    const QList<int> d = numbers(*drag), b = numbers(*bubble), w = numbers(*window);
    ASSERT_EQ(d.size(), 4);
    const QRect bubbleArea(b[0], b[1], b[2], b[3]);
    // The reply as drawn before the drag, once its words show.
    const QImage before = grabWhen(bubbleArea, [](const QImage &shot) { return inkedPixels(shot) > 100; });
    ASSERT_GT(inkedPixels(before), 100) << "the reply is drawn";

    XTestFakeMotionEvent(m_x, -1, d[0], d[1], 0);
    XTestFakeButtonEvent(m_x, 1, True, 30);
    XTestFakeMotionEvent(m_x, -1, (d[0] + d[2]) / 2, (d[1] + d[3]) / 2, 30);
    XTestFakeMotionEvent(m_x, -1, d[2], d[3], 30);
    XTestFakeButtonEvent(m_x, 1, False, 30);
    XSync(m_x, False);
    const QString expected = "Waiting for the close fixes it:\\nserver.stop();\\nserver.waitForClosed();";
    std::optional<QString> selected;
    while ((selected = line("selected", 10000)) && *selected != "selected " + expected) {
    }
    ASSERT_TRUE(selected) << seen();

    press(XK_c, XK_Control_L);
    const auto copied = line("copied");
    ASSERT_TRUE(copied) << seen();
    EXPECT_EQ(*copied, "copied " + expected);

    // The selected stretch is drawn in a colour the bubble did not have before.
    const auto changedPixels = [&](const QImage &after) {
        int changed = 0;
        for (int y = 0; y < std::min(after.height(), before.height()); ++y)
            for (int x = 0; x < std::min(after.width(), before.width()); ++x)
                changed += after.pixel(x, y) != before.pixel(x, y);
        return changed;
    };
    const QImage after = grabWhen(bubbleArea, [&](const QImage &shot) { return changedPixels(shot) > 500; });
    ASSERT_EQ(after.size(), before.size());
    const int changed = changedPixels(after);
    EXPECT_GT(changed, 500) << "behind the selected words";
    EXPECT_LT(changed, after.width() * after.height() / 2) << "not the whole bubble";
    if (const QString docs = qEnvironmentVariable("OMBREL_DOCS_DIR"); !docs.isEmpty()) {
        EXPECT_TRUE(grab(QRect(w[0], w[1], w[2], w[3])).save(docs + "/team-selection.png"));
    }
}

// Stop, clicked through X while an agent is half-way through its reply: the transcript ends with
// the room's stop note under the partial reply, which stays.
TEST_F(TeamWindowXvfbTest, AClickOnStopLeavesTheStopNoteUnderThePartialReply)
{
    const QJsonObject start{{"type", "stream_event"},
                            {"event", QJsonObject{{"type", "content_block_start"}, {"index", 0},
                                                  {"content_block", QJsonObject{{"type", "text"}, {"text", ""}}}}}};
    const QJsonObject piece{{"type", "stream_event"},
                            {"event", QJsonObject{{"type", "content_block_delta"}, {"index", 0},
                                                  {"delta", QJsonObject{{"type", "text_delta"}, {"text", "Working slowly\u2026"}}}}}};
    agents->stream("claude", {jsonLine(start), jsonLine(piece), "@sleep 30"});
    this->start("stopclick");
    const auto stop = line("stop");
    ASSERT_TRUE(stop) << seen();
    clickAt(*stop);
    const auto window = line("window", 15000);
    ASSERT_TRUE(window) << seen();
    const auto rows = line("rows");
    const auto last = line("last");
    ASSERT_TRUE(rows && last) << seen();
    EXPECT_EQ(*last, "last Stopped. Changes already made are still in the project.");
    EXPECT_TRUE(rows->contains("Working slowly\u2026")) << "the partial reply stays: " << rows->toStdString();
    EXPECT_TRUE(rows->endsWith("Stopped. Changes already made are still in the project.")) << rows->toStdString();
    const QStringList w = window->split(' ');
    ASSERT_EQ(w.size(), 5);
    saveShot(QRect(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt()), "team-stopped.png");
    ASSERT_TRUE(m_child.waitForFinished(10000));
    EXPECT_EQ(m_child.exitCode(), 0);
}

TEST_F(TeamWindowXvfbTest, EscStopsTheRoomWhileItsAgentsWork)
{
    agents->stream("claude", {"@sleep 30"});
    start("stop");
    ASSERT_TRUE(line("busy")) << seen();
    press(XK_Escape);
    const auto stopped = line("stopped", 15000);
    ASSERT_TRUE(stopped) << seen();
    EXPECT_EQ(*stopped, "stopped after work");
    ASSERT_TRUE(m_child.waitForFinished(10000));
    EXPECT_EQ(m_child.exitCode(), 0);
    EXPECT_GE(agents->runs(), 1) << "the stand-in agent was started";
}

} // namespace

// A chat whose last reply holds one long unbroken line of code: its sidebar row shows the preview
// in two lines at most, keeps its whole time stamp and its rounded corners inside the list, and a
// click through X on the row makes the chat current.
TEST_F(TeamWindowXvfbTest, AChatRowWithALongUnbrokenPreviewKeepsItsTimeAndCorners)
{
    start("rows");
    const auto row = line("row");
    const auto time = line("time");
    const auto list = line("list");
    const auto preview = line("preview");
    const auto corner = line("corner");
    ASSERT_TRUE(row && time && list && preview && corner) << seen();
    const auto rectOf = [](const QString &reported) {
        const QStringList w = reported.split(' ');
        return QRect(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt());
    };
    const QRect rowBox = rectOf(*row), timeBox = rectOf(*time), listBox = rectOf(*list);
    EXPECT_TRUE(listBox.contains(rowBox)) << "the row stays inside the list: " << seen();
    EXPECT_TRUE(rowBox.contains(timeBox)) << "the time stamp is inside its row: " << seen();
    EXPECT_GT(time->section(' ', 5).size(), 0) << seen();
    const int lines = preview->section(' ', 1, 1).toInt();
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 2) << "two lines at most: " << seen();
    EXPECT_TRUE(preview->section(' ', 2).startsWith("Claude: const kRoutes")) << seen();
    // The time stamp's words are drawn where it stands.
    EXPECT_GT(inked(timeBox, 10), 10) << seen();

    const QStringList at = corner->split(' ');
    const QRect cornerBox(at[1].toInt() - 2, at[2].toInt() - 2, 5, 5);
    XTestFakeMotionEvent(m_x, -1, 2, 2, 0);
    XSync(m_x, False);
    const int before = qGray(grab(cornerBox).pixel(2, 2));
    clickAt(QStringLiteral("row %1 %2").arg(rowBox.center().x()).arg(rowBox.center().y()));
    ASSERT_TRUE(line("selected")) << seen();
    // Current now: its lighter fill shows at the top right corner too, so the corner is not cut.
    const QImage shot = grabWhen(cornerBox, [before](const QImage &s) { return qGray(s.pixel(2, 2)) > before + 6; });
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(qGray(shot.pixel(2, 2)), before + 6) << "the selected fill reaches the row's right corner";
    saveShot(rowBox.adjusted(-30, -30, 30, 30), "team-chat-row-long-preview.png");
}
