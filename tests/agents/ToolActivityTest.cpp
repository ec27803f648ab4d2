/*
 * Checks the sentence shown for an agent's tool call and the peeling of shell wrappers from
 * commands. Both tests walk a table of inputs and expected texts through plain functions, so the
 * rows share no state and their order does not matter.
 */
#include "agents/ToolActivity.h"

#include <QJsonObject>
#include <QList>

#include <gtest/gtest.h>

namespace {

TEST(ToolActivityTest, ToolsAreDescribedByTheirShortName)
{
    struct Case
    {
        QString tool;
        QJsonObject input;
        QString expected;
    };
    // The command has 75 characters, 5 from "echo " and 70 x's, so the expected text keeps the
    // first 60 and ends in an ellipsis.
    const QString longCommand = QString("echo ") + QString(70, 'x');
    // Missing input and input of the wrong type, such as the number 3 as file_path, both fall back
    // to a general sentence.
    const QList<Case> cases{
        {"mcp__team__ask", {{"teammate", "Codex"}}, "Handing a task to Codex"},
        {"mcp__team__ask", {}, "Handing over a task"},
        {"Read", {{"file_path", "/a/b/notes.txt"}}, "Reading notes.txt"},
        {"Read", {{"file_path", 3}}, "Reading files"},
        {"Bash", {{"command", longCommand}}, "Running " + longCommand.left(60) + "…"},
        {"Bash", {{"command", "ls    -la\n  src"}}, "Running ls -la src"},
        {"mcp__team__browser_open", {}, "Using the browser"},
        {"mcp__Ombrel__notch", {}, "Using your notch"},
        {"Grep", {{"pattern", "TODO"}}, "Searching for “TODO”"},
        {"WebFetch", {{"url", "https://example.org/page"}}, "Reading example.org"},
        {"Mystery", {}, "Working"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.tool.toStdString());
        EXPECT_EQ(ToolActivity::describeTool(test.tool, test.input), test.expected);
    }
    EXPECT_EQ(ToolActivity::activityLabel(QString("mcp__team__start_chat")), "Working");
    // A text exactly as long as the limit stays uncut.
    EXPECT_EQ(ToolActivity::shorten("abc", 3), "abc");
}

TEST(ToolActivityTest, ShellWrappersAreTakenOffCodexCommands)
{
    struct Case
    {
        QString command;
        QString expected;
    };
    // Quotes come off only as a pair: the lone quote left after "bash -lc " is kept.
    for (const Case &test : QList<Case>{{"/bin/zsh -lc 'ls -la'", "ls -la"},
                                        {"bash -lc \"git status\"", "git status"},
                                        {"bash -lc ls", "ls"},
                                        {"bash -lc '", "'"},
                                        {"ls 'a'", "ls 'a'"}}) {
        EXPECT_EQ(unwrapShellCommand(test.command), test.expected) << test.command.toStdString();
    }
}

} // namespace
