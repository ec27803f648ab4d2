// A logout, a terminal's Ctrl-C and a hang-up end the app as a quit does: what was typed in the
// panel a moment before (the note, a to-do added with Return) is saved first, whatever signals
// follow the first. The app's own saves are held off by another process's lock while the person
// types, so only the quit can write them.

#include "vocabulary/NotchTab.h"

#include <QDir>
#include <QProcess>

#include <csignal>
#include <vector>

// Xlib's macros stay below every Qt header.
#include "LockHolder.h"
#include "PanelWithClaude.h"

#include <X11/keysym.h>

namespace {

// The Home page with the note and the to-dos, in the panel's coordinates.
const QPoint kNote(150, 150);
const QPoint kAddToDo(420, 228);

class QuitOnSignalsXvfbTest : public OnboardedAppTest
{
protected:
    void SetUp() override
    {
        OnboardedAppTest::SetUp();
        if (HasFatalFailure())
            return;
        Defaults::suite().setStringList(QStringLiteral("homeBlocks"), {"note", "todos"});
        Defaults::suite().setStringList(QStringLiteral("knownNotchTabs"), NotchTab::rawValues(NotchTab::allCases()));
        Defaults::suite().sync();
    }

    // Every workspace's file of that name, joined.
    QByteArray saved(const QString &file) const
    {
        QByteArray all;
        const QDir folder(dataDir() + QStringLiteral("/Workspaces"));
        for (const QString &space : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            all += readFile("Workspaces/" + space + '/' + file);
        return all;
    }
};

TEST_F(QuitOnSignalsXvfbTest, EachSignalSavesWhatWasTypedInThePanelWhateverFollows)
{
    struct Case
    {
        const char *name;
        std::vector<int> sent;
        const char *word;
    };
    const Case cases[] = {
        {"a logout's SIGTERM then SIGHUP", {SIGTERM, SIGHUP}, "logout"},
        {"SIGINT", {SIGINT}, "interrupted"},
        {"SIGHUP", {SIGHUP}, "hungup"},
        {"SIGTERM then every other at once", {SIGTERM, SIGINT, SIGHUP, SIGTERM}, "stormy"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LockHolder holder(dataDir());
        movePointer(640, 900);
        startApp(testSettingsArguments() + QStringList{"-NotchForceExpanded", "YES", "-NotchTab", "home"},
                 QProcess::MergedChannels);
        Window panel = 0;
        ASSERT_TRUE(waitFor([&] { return (panel = viewableWindowNamed(QStringLiteral("Ombrel Notch"))) != 0; }, 30000));
        const QRect frame = settledFrameOf(panel);
        // Held from here on: none of the app's own saves can write what follows.
        ASSERT_TRUE(holder.start()) << holder.error().toStdString();

        const QString note = QStringLiteral("note ") + c.word;
        const QString todo = QStringLiteral("todo ") + c.word;
        // A panel just shown on a loaded machine may not take the first click yet: click again
        // until the note has the keys.
        click(frame.topLeft() + kNote, 200);
        ASSERT_TRUE(waitFor([&] {
            if (focusedWindow() == panel)
                return true;
            click(frame.topLeft() + kNote, 200);
            return focusedWindow() == panel;
        }, kScreenWaitMs)) << "the clicks went nowhere";
        typeText(note);
        click(frame.topLeft() + kAddToDo, 200);
        typeText(todo);
        pressKey(XK_Return);
        // The app took both: its saves of both files tried, and were kept out.
        QByteArray output;
        ASSERT_TRUE(waitFor([&] {
            m_app.waitForReadyRead(50);
            output += m_app.readAll();
            return output.contains("could not save note.json") && output.contains("could not save todos.json");
        }, 15000)) << output.toStdString();
        EXPECT_FALSE(saved("note.json").contains(note.toUtf8()));
        EXPECT_FALSE(saved("todos.json").contains(todo.toUtf8()));

        for (const int signal : c.sent)
            ::kill(pid_t(m_app.processId()), signal);
        // The quit waits for the lock; let go, it saves.
        holder.release();
        ASSERT_TRUE(m_app.waitForFinished(30000));
        EXPECT_EQ(m_app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_app.exitCode(), 0);
        EXPECT_TRUE(saved("note.json").contains(note.toUtf8())) << saved("note.json").toStdString();
        EXPECT_TRUE(saved("todos.json").contains(todo.toUtf8())) << saved("todos.json").toStdString();
    }
}

} // namespace
