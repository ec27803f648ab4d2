#include "assistant/ClaudeSessions.h"

#include "PrivateBus.h"
#include "SessionFixtures.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegion>
#include <QThread>

#include <functional>

// Xlib's macros stay below every Qt header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

using namespace sessionfixtures;

namespace {

// The app on an X server of its own with a forced notch size; an outside Claude Code session
// starts working and the closed notch makes room for its mark.
class AgentsXvfbTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        ASSERT_TRUE(m_display.isRunning()) << m_display.error().toStdString();
        m_bus = std::make_unique<PrivateBus>();
        ASSERT_TRUE(m_bus->isRunning()) << m_bus->error().toStdString();
        m_x = XOpenDisplay(m_display.display().toLocal8Bit().constData());
        ASSERT_NE(m_x, nullptr);
    }

    void TearDown() override
    {
        for (QProcess *process : {&m_app, &m_agent}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(10000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        if (m_x)
            XCloseDisplay(m_x);
        m_bus.reset();
        DataFolderTest::TearDown();
    }

    void startApp(const QStringList &extra, const QString &program = ombrelExecutable())
    {
        QStringList env;
        for (const QString &entry : childEnvironment(homeDir())) {
            if (!entry.startsWith("QT_QPA_PLATFORM=") && !entry.startsWith("DISPLAY=")
                && !entry.startsWith("DBUS_SESSION_BUS_ADDRESS="))
                env.append(entry);
        }
        env.append("DISPLAY=" + m_display.display());
        env.append("DBUS_SESSION_BUS_ADDRESS=" + m_bus->address());
        m_app.setEnvironment(env);
        m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app.start(program, QStringList{"-NotchDataDir", dataDir()} + extra);
        ASSERT_TRUE(m_app.waitForStarted(10000));
    }

    // The width of what the window of that title shows (its bounding shape), 0 while unmapped.
    int shownWidth(const QString &title)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        int width = 0;
        if (!XQueryTree(m_x, DefaultRootWindow(m_x), &root, &parent, &children, &count))
            return 0;
        for (unsigned int i = 0; i < count; ++i) {
            char *name = nullptr;
            const bool named = XFetchName(m_x, children[i], &name) && name;
            const bool match = named && QString::fromLocal8Bit(name) == title;
            if (name)
                XFree(name);
            XWindowAttributes attributes;
            if (!match || !XGetWindowAttributes(m_x, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            int rectangles = 0, ordering = 0;
            QRegion region;
            if (XRectangle *r = XShapeGetRectangles(m_x, children[i], ShapeBounding, &rectangles, &ordering)) {
                for (int k = 0; k < rectangles; ++k)
                    region += QRect(r[k].x, r[k].y, r[k].width, r[k].height);
                XFree(r);
            }
            width = region.boundingRect().width();
            break;
        }
        if (children)
            XFree(children);
        return width;
    }

    bool waitFor(const std::function<bool()> &condition, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (m_app.state() != QProcess::Running)
                return false;
            if (condition())
                return true;
            QThread::msleep(50);
        }
        return condition();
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

    XvfbDisplay m_display;
    std::unique_ptr<PrivateBus> m_bus;
    Display *m_x = nullptr;
    QProcess m_app;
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

    // The agent's process ends and its file goes: nothing works, the notch takes its size again.
    QFile::remove(folder + "/work.json");
    EXPECT_TRUE(waitFor([&] { return shownWidth(panel) == closed; }, 15000)) << shownWidth(panel);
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

} // namespace
