#include "assistant/ClaudeProjectSessions.h"
#include "assistant/ClaudeSessions.h"

#include "SessionFixtures.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QProcess>
#include <QRegion>
#include <QThread>

#include <functional>

// Xlib's macros stay below every Qt header.
#include "AppOnDisplay.h"

#include "ScreenGrab.h"

#include <X11/extensions/shape.h>

using namespace sessionfixtures;

namespace {

// The app on an X server of its own with a forced notch size; an outside Claude Code session
// starts working and the closed notch makes room for its mark.
class AgentsXvfbTest : public AppOnDisplayTest
{
protected:
    void TearDown() override
    {
        stop(m_agent);
        AppOnDisplayTest::TearDown();
    }

    void startApp(const QStringList &extra, const QString &program = ombrelExecutable())
    {
        AppOnDisplayTest::startApp(extra, QProcess::ForwardedErrorChannel, program);
    }

    // The width of what the window of that title shows (its bounding shape), 0 while unmapped.
    int shownWidth(const QString &title)
    {
        int width = 0;
        for (const Window w : topLevelWindows()) {
            if (nameOf(w) != title || !isViewable(w))
                continue;
            int rectangles = 0, ordering = 0;
            QRegion region;
            if (XRectangle *r = XShapeGetRectangles(m_x, w, ShapeBounding, &rectangles, &ordering)) {
                for (int k = 0; k < rectangles; ++k)
                    region += QRect(r[k].x, r[k].y, r[k].width, r[k].height);
                XFree(r);
            }
            width = region.boundingRect().width();
            break;
        }
        return width;
    }

    // The app's next "recent" line, once it reads `expected`; every line seen so far otherwise.
    bool recentReads(const QString &expected, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            while (m_app.canReadLine()) {
                const QString text = QString::fromUtf8(m_app.readLine()).trimmed();
                m_seen.append(text);
                if (text == "recent " + expected)
                    return true;
            }
            if (m_app.state() != QProcess::Running)
                return false;
            m_app.waitForReadyRead(100);
        }
        return false;
    }

    QProcess m_agent;
    QStringList m_seen;
};

TEST_F(AgentsXvfbTest, AForcedNotchGrowsWhileAnOutsideAgentWorks)
{
    // A stand-in for the agent's process, so its pid is alive and older than its file.
    m_agent.start("sleep", {"300"});
    ASSERT_TRUE(m_agent.waitForStarted());
    const QString folder = homeDir() + "/.claude/sessions";
    QDir().mkpath(folder);

    startApp({"-notchSize", "200x32"});
    const QString panel = QStringLiteral("Ombrel Notch");
    int closed = 0;
    ASSERT_TRUE(waitFor([&] { return (closed = shownWidth(panel)) > 0; }, 30000));
    // Settled: the width holds still.
    QThread::msleep(800);
    closed = shownWidth(panel);

    writeBytes(folder + "/work.json", QJsonDocument(live("outside-1", qint32(m_agent.processId()), "busy")).toJson());
    int working = 0;
    EXPECT_TRUE(waitFor([&] { return (working = shownWidth(panel)) > closed; }, 15000))
        << "closed " << closed << ", working " << working;

    // The agent's process ends and its file goes: the finished mark keeps the notch grown until
    // the notch opens.
    QFile::remove(folder + "/work.json");
    QThread::msleep(2000);
    EXPECT_GT(shownWidth(panel), closed) << "the finished mark shows";
}

// On a computer without the agents the app makes none of their folders: the AI page would take
// them for installed, announce them and write their instruction files. A sessions folder that
// the agent makes later is watched all the same.
TEST_F(AgentsXvfbTest, TheAgentsFoldersAreNeverMadeAndOneMadeLaterIsWatched)
{
    m_agent.start("sleep", {"300"});
    ASSERT_TRUE(m_agent.waitForStarted());
    const QString claude = homeDir() + "/.claude";
    ASSERT_FALSE(QFileInfo::exists(claude));
    ASSERT_FALSE(QFileInfo::exists(homeDir() + "/.codex"));

    markOnboarded();
    startApp(testSettingsArguments() + QStringList{"-notchSize", "200x32"});
    const QString panel = QStringLiteral("Ombrel Notch");
    int closed = 0;
    ASSERT_TRUE(waitFor([&] { return (closed = shownWidth(panel)) > 0; }, 30000));
    QThread::msleep(1500);
    closed = shownWidth(panel);
    EXPECT_FALSE(QFileInfo::exists(claude));
    EXPECT_FALSE(QFileInfo::exists(homeDir() + "/.codex"));
    // No client found, so no announcement was scheduled (it is spent as it is scheduled).
    QFile settings(homeDir() + "/.config/Tolvane/OmbrelTests.conf");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("aiConnectAnnounced"));

    // Claude Code arrives and starts working: its folder appears with the session file in it.
    QProcess agent;
    agent.start("/bin/sh", {"-c", "mkdir -p \"$1/sessions\" && printf '%s' \"$2\" > \"$1/sessions/work.json\"", "sh",
                            claude,
                            QString::fromUtf8(QJsonDocument(live("outside-1", qint32(m_agent.processId()), "busy")).toJson())});
    ASSERT_TRUE(agent.waitForFinished(10000));
    int working = 0;
    EXPECT_TRUE(waitFor([&] { return (working = shownWidth(panel)) > closed; }, 15000))
        << "closed " << closed << ", working " << working;
}

TEST_F(AgentsXvfbTest, TheAgentsTabListsRecentSessionsWorkingFirstThenNewest)
{
    m_agent.start("sleep", {"300"});
    ASSERT_TRUE(m_agent.waitForStarted());
    const QDateTime now = QDateTime::currentDateTime();
    // Two saved sessions of the Claude app, both seen since their last activity.
    writeSaved("local_1.json", saved("app-old", now.addSecs(-7200), now.addSecs(-7100), {}, "Fix the login flow"));
    writeSaved("local_2.json", saved("app-new", now.addSecs(-3600), now.addSecs(-3500), {}, "Tidy the parser"));
    // A session the Claude app does not list: it shows while it works.
    writeLive("1.json", live("term-work", qint32(m_agent.processId()), "busy") + QJsonObject{{"name", "Refactor the cache"}});
    // Codex threads: one in between, one archived, one past the three-day cut-off.
    const qint64 ms = now.toMSecsSinceEpoch();
    writeThreads({
        {uuidLike(1), "Port the build", "", "/w/a", 0, "cli", ms - 1800 * 1000},
        {uuidLike(2), "Shelved", "", "/w/b", 1, "cli", ms - 60 * 1000},
        {uuidLike(3), "Long ago", "", "/w/c", 0, "cli", ms - qint64(4) * 24 * 3600 * 1000},
    });

    startApp({"-NotchForceExpanded", "YES", "-NotchTab", "agents"},
             QStringLiteral(OMBREL_TEST_TOOLS_DIR "/recent_list_child"));
    EXPECT_TRUE(recentReads("Refactor the cache|Port the build|Tidy the parser|Fix the login flow", 30000))
        << m_seen.join('\n').toStdString();

    // The outside session ends: its row goes, the rest keep their order.
    QFile::remove(ClaudeSessions::liveFolder() + "/1.json");
    EXPECT_TRUE(recentReads("Port the build|Tidy the parser|Fix the login flow", 15000))
        << m_seen.join('\n').toStdString();
}

// Claude Code's own transcripts under ~/.claude/projects, with no desktop app to list them: the
// Agents tab's Recent shows them, the working one first. With OMBREL_DOCS_DIR set the panel is
// docs/recent-claude-sessions.png.
TEST_F(AgentsXvfbTest, TheAgentsTabListsClaudeCodeSessionsFromTheirTranscripts)
{
    m_agent.start("sleep", {"300"});
    ASSERT_TRUE(m_agent.waitForStarted());
    const QDateTime now = QDateTime::currentDateTime();
    const auto transcript = [&](const QString &id, const QString &cwd, const QString &first, const QDateTime &changed) {
        const QJsonObject person{{"type", "user"},
                                 {"cwd", cwd},
                                 {"sessionId", id},
                                 {"message", QJsonObject{{"role", "user"}, {"content", first}}}};
        const QJsonObject answer{
            {"type", "assistant"},
            {"message", QJsonObject{{"role", "assistant"},
                                    {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "On it."}}}}}}};
        QString folder = cwd;
        const QString path = ClaudeProjectSessions::root() + "/" + folder.replace('/', '-') + "/" + id + ".jsonl";
        writeBytes(path, QJsonDocument(person).toJson(QJsonDocument::Compact) + "\n"
                             + QJsonDocument(answer).toJson(QJsonDocument::Compact) + "\n");
        setModified(path, changed);
    };
    transcript("6c1e2f0a-4b7d-4e8a-9d3f-2a5b8c7e1f04", "/home/p/code/shop", "Keep the checkout form's values after an error",
               now.addSecs(-20));
    transcript("0b9d7a31-58c2-4f6e-a1d4-7e3c9b2f6a18", "/home/p/code/engine", "Why is the parser slower since Tuesday?",
               now.addSecs(-2 * 3600));
    transcript("e47f8c2d-1a3b-4c5e-8f9a-0d6b2e4c7a93", "/home/p/code/docs", "Tidy the install guide",
               now.addSecs(-5 * 3600));
    writeLive("1.json", live("0b9d7a31-58c2-4f6e-a1d4-7e3c9b2f6a18", qint32(m_agent.processId()), "busy",
                             "/home/p/code/engine"));

    markOnboarded();
    startApp(testSettingsArguments() + QStringList{"-NotchForceExpanded", "YES", "-NotchTab", "agents"},
             QStringLiteral(OMBREL_TEST_TOOLS_DIR "/recent_list_child"));
    EXPECT_TRUE(recentReads("Why is the parser slower since Tuesday?|Keep the checkout form's values after an error|"
                            "Tidy the install guide",
                            30000))
        << m_seen.join('\n').toStdString();

    if (const QString docs = qEnvironmentVariable("OMBREL_DOCS_DIR"); !docs.isEmpty()) {
        // The panel's opening animation over the page has run its course.
        QThread::msleep(4000);
        const Window panel = viewableWindowNamed(QStringLiteral("Ombrel Notch"));
        ASSERT_NE(panel, Window(0));
        const QRect frame = frameOf(panel);
        const QRect shown = shapeOf(panel, ShapeBounding).boundingRect();
        const QRect area = shown.isEmpty() ? frame : shown.translated(frame.topLeft());
        EXPECT_TRUE(grabScreen(m_x, area).save(docs + "/recent-claude-sessions.png"));
    }
}

} // namespace
