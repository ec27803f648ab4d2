// Takes docs/team-window.png: the app on an X server of the test's own, its Team window showing a
// sample chat while stand-in agents keep Codex at work and Claude waiting for an answer. Runs
// when OMBREL_DOCS_DIR names the folder to write to; skipped otherwise.

#include "agents/TeamMember.h"
#include "assistant/AgentChat.h"
#include "platform/Defaults.h"

#include "FakeAgents.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>

// Xlib's macros stay below every Qt header.
#include "AppOnDisplay.h"

#include <X11/Xutil.h>

namespace {

// An unset variable and an empty one both come back as an empty string, so either of them skips
// the test.
QString docsFolder()
{
    return qEnvironmentVariable("OMBREL_DOCS_DIR");
}

// The app under test is a process of its own, so this fixture reaches it only through files in the
// test's home and data folders, launch arguments and the X server.
class TeamWindowShotTest : public AppOnDisplayTest
{
protected:
    void SetUp() override
    {
        AppOnDisplayTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the set-up would go on with no working display.
        if (HasFatalFailure())
            return;
        // The skip also returns from SetUp, so nothing below runs and agents stays null; TearDown
        // still runs.
        if (docsFolder().isEmpty())
            GTEST_SKIP() << "set OMBREL_DOCS_DIR to a folder to write the picture";
        // The app starts later as a separate process, so the setting has to be written out by
        // sync() before then.
        Defaults::suite().setBoolean(QStringLiteral("onboardingDone"), true);
        Defaults::suite().sync();
        agents = std::make_unique<FakeAgents>(homeDir());
        agents->install(QStringLiteral("claude"));
        agents->install(QStringLiteral("codex"));
        project = homeDir() + QStringLiteral("/project");
        QDir().mkpath(project);
    }
    void TearDown() override
    {
        AppOnDisplayTest::TearDown();
        agents.reset();
    }

    // A small bar chart, as an agent's benchmark run would save it.
    QString chart() const
    {
        QImage image(640, 200, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient ground(0, 0, 0, 200);
        ground.setColorAt(0, QColor(24, 30, 52));
        ground.setColorAt(1, QColor(14, 18, 32));
        // A new QImage holds undefined pixels; this fill covers the whole picture before anything
        // else is drawn.
        p.fillRect(image.rect(), ground);
        const int bars[] = {130, 108, 58, 40};
        const QColor colours[] = {QColor(120, 130, 160), QColor(120, 130, 160), QColor(70, 160, 255), QColor(90, 210, 140)};
        for (int i = 0; i < 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(colours[i]);
            // Bars stand on y = 185 and begin every 140 pixels. The first, 130 high, has its top
            // at y = 55, below the title's band, which ends at 40; the last runs from x = 490 to
            // 580, inside the 640 wide picture.
            p.drawRoundedRect(QRectF(70 + i * 140, 185 - bars[i], 90, bars[i]), 8, 8);
        }
        p.setPen(QColor(255, 255, 255, 180));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
        p.drawText(QRect(0, 10, 640, 30), Qt::AlignCenter, QStringLiteral("parse time, ms (lower is better)"));
        p.end();
        const QString file = project + QStringLiteral("/bench.png");
        image.save(file);
        return file;
    }

    // Writes the sample chat into the data folder through an AgentChat of this process. That
    // object is gone when the function returns, so it and the app never hold the folder at the
    // same time.
    void writeChat()
    {
        const QString picture = chart();
        AgentChat chat(false, dataDir(), AgentChatServices{});
        chat.setProvider(ChatProvider::team);
        chat.newTeamChat(TeamMember::defaultPair(), project);
        // Builds a finished reply by the member with this id; ms is the working time, so 95000
        // stands for 1 min 35 s.
        const auto reply = [](const QString &id, const QString &text, qint64 ms) {
            ChatMessage m = ChatMessage::make(ChatRole::assistant, text);
            m.memberID = id;
            m.workedMs = ms;
            return m;
        };
        ChatMessage handoff = ChatMessage::make(ChatRole::handoff, QString());
        // The handoff part has to exist before its fields can be set through the arrow; the
        // message's own text stays empty.
        handoff.handoff = ChatHandoff{};
        handoff.handoff->title = QStringLiteral("Check the numbers");
        handoff.handoff->task = QStringLiteral("Run the benchmark again on a cold cache.");
        handoff.handoff->state = HandoffState::done;
        handoff.handoff->fromID = QStringLiteral("claude");
        handoff.handoff->toID = QStringLiteral("codex");
        // This is a copy: the new messages reach the chat only when storeTeamChat() puts it back
        // under the current id.
        ChatConversation c = chat.state().teamChat();
        c.messages = {
            reply(QStringLiteral("claude"),
                  QStringLiteral("Found it: `tokenize()` copies every token. Keeping views instead:\n"
                                 "```cpp\nfor (const auto &t : tokens)\n    out.push_back(std::string_view(t));\n```\n"
                                 "Before and after, on the 40 MB sample:\n![parse time](%1)")
                      .arg(picture),
                  95000),
            handoff,
        };
        chat.storeTeamChat(c, chat.state().teamChatID());
        chat.save();
    }

    // The window's pixels as the X server holds them.
    QImage grab(Window w) const
    {
        // The server is asked for the size at this moment. Either failure below gives a null
        // image, which the test checks before it saves.
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_x, w, &attributes))
            return {};
        // XGetImage raises an X error for a window that is not viewable or reaches off the screen,
        // so callers wait for the window to show first.
        XImage *x = XGetImage(m_x, w, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!x)
            return {};
        QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
        // The server's pixel is taken as 0xRRGGBB and only made opaque: 0x060812 becomes
        // 0xff060812. A display with another channel order would need its masks applied here.
        for (int y = 0; y < attributes.height; ++y)
            for (int px = 0; px < attributes.width; ++px)
                image.setPixel(px, y, 0xff000000 | XGetPixel(x, px, y));
        // Frees the pixel data along with the structure; the QImage has its own copy by now.
        XDestroyImage(x);
        return image;
    }

    std::unique_ptr<FakeAgents> agents;
    QString project;
};

// The chat and both agent scripts have to be in place before the app starts, since the app opens
// the chat and sends its messages by itself from the launch arguments.
TEST_F(TeamWindowShotTest, TeamWindow)
{
    writeChat();
    // The sleep keeps the agent at work past the picture: even one that starts as the 30 s wait
    // below begins has slept at most about 30 + 9 = 39 of its 60 seconds.
    agents->stream(QStringLiteral("codex"), {jsonLine({{"type", "thread.started"}, {"thread_id", "T1"}}), "@sleep 60"});
    // Nothing in the test answers this request, so the approval is still open when the picture is
    // taken.
    agents->stream(QStringLiteral("claude"),
                   {QJsonDocument(QJsonObject{{"type", "control_request"},
                                              {"request_id", "r1"},
                                              {"request", QJsonObject{{"subtype", "can_use_tool"},
                                                                      {"tool_name", "Bash"},
                                                                      {"input", QJsonObject{{"command", "rm -rf build && cmake -S . -B build"}}}}}})
                        .toJson(QJsonDocument::Compact),
                    "@sleep 60"});
    // One message is addressed to @Codex and the later one to @Claude, so both scripts get
    // started, which the wait for their files depends on.
    startApp(testSettingsArguments()
                 + QStringList{"-NotchOpenTeamWindow", "YES", "-NotchChatSend", "Great. @Codex add a test for empty input, please.",
                               "-NotchChatJumpIn", "@Claude and rebuild from scratch first.", "-NotchChatJumpInAfter", "5"},
             QProcess::ForwardedErrorChannel);
    Window team = 0;
    ASSERT_TRUE(waitFor([&] {
        for (const Window w : topLevelWindows())
            if (nameOf(w) == QLatin1String("Team") && isViewable(w))
                team = w;
        return team != 0;
    }));
    // Both agents started, then a few seconds for the approval and the typing time to show.
    const QString fake = homeDir() + QStringLiteral("/.fake-agent/");
    ASSERT_TRUE(waitFor([&] { return QFile::exists(fake + "args.1") && QFile::exists(fake + "cargs.1"); }, 30000))
        << QDir(fake).entryList().join(' ').toStdString();
    // The condition never holds, so this is a plain 9 second pause, and its result is left
    // unchecked.
    waitFor([] { return false; }, 9000);
    const QImage shot = grab(team);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(docsFolder() + QStringLiteral("/team-window.png")));
}

} // namespace
