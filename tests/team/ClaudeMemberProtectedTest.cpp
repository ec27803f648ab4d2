#include "team/ClaudeMember.h"

#include "FakeAgents.h"
#include "TestClock.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QByteArray hook(const char *id, const char *tool, const QJsonObject &input)
{
    return jsonLine({{"type", "control_request"},
                     {"request_id", id},
                     {"request", QJsonObject{{"subtype", "hook_callback"},
                                             {"callback_id", ClaudeMember::editHookID},
                                             {"input", QJsonObject{{"hook_event_name", "PreToolUse"}, {"tool_name", tool}, {"tool_input", input}}}}}});
}

class ClaudeMemberProtectedTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        agents = std::make_unique<FakeAgents>(homeDir());
        agents->install("claude");
        project = QDir(homeDir()).canonicalPath() + "/project";
        ASSERT_EQ(QProcess::execute("git", {"init", "-q", project}), 0);
        ASSERT_EQ(QProcess::execute("git", {"-C", project, "config", "core.hooksPath", "hooks-here"}), 0);
        QDir().mkpath(project + "/src");
        ASSERT_TRUE(QFile::link(project + "/.git", project + "/linked"));
    }

    // The answers the member wrote to the agent, by request.
    QMap<QString, QJsonObject> answers() const
    {
        QMap<QString, QJsonObject> found;
        for (const QByteArray &line : agents->read("stdin.1").split('\n')) {
            const QJsonObject response = QJsonDocument::fromJson(line).object()["response"].toObject();
            if (response.contains("request_id"))
                found.insert(response["request_id"].toString(), response["response"].toObject());
        }
        return found;
    }

    std::unique_ptr<FakeAgents> agents;
    QString project;
};

TEST_F(ClaudeMemberProtectedTest, ItsEditsOfWhatRunsLaterAskWhateverItsModeAllows)
{
    struct Case
    {
        const char *id;
        const char *tool;
        QJsonObject input;
        bool asks;
    };
    const Case cases[] = {
        {"h1", "Edit", {{"file_path", project + "/.git/config"}}, true},
        {"h2", "Write", {{"file_path", project + "/src/main.c"}}, false},
        {"h3", "MultiEdit", {{"file_path", project + "/src/../.GIT/config"}}, true},
        {"h4", "Edit", {{"file_path", project + "/linked/hooks/pre-commit"}}, true},
        {"h5", "Write", {{"file_path", "hooks-here/pre-commit"}}, true},
        {"h6", "NotebookEdit", {{"notebook_path", project + "/.claude/settings.local.json"}}, true},
        {"h7", "Write", {{"file_path", project + "/.mcp.json"}}, true},
        {"h8", "Write", {{"file_path", project + "/src/.VSCode/tasks.json"}}, true},
        {"h9", "Write", {{"file_path", project + "/package.json"}}, false},
        {"h10", "Read", {{"file_path", project + "/.git/config"}}, false},
    };
    // The member's answers to its edit hook, as the agent asks before each editing tool.
    for (const Case &c : cases) {
        const QJsonObject answer = ClaudeMember::editHookAnswer({{"hook_event_name", "PreToolUse"}, {"tool_name", c.tool}, {"tool_input", c.input}},
                                                                project);
        EXPECT_EQ(answer["hookSpecificOutput"].toObject()["permissionDecision"].toString(), c.asks ? "ask" : "") << c.id;
    }
    // The asked edit comes back as a permission request, which shows a card.
    ClaudeMember member("c");
    member.handleLine(jsonLine({{"type", "control_request"},
                                {"request_id", "p1"},
                                {"request", QJsonObject{{"subtype", "can_use_tool"},
                                                        {"tool_name", "Edit"},
                                                        {"input", QJsonObject{{"file_path", project + "/.git/config"}}}}}}));
    ASSERT_TRUE(member.approval());
    EXPECT_EQ(member.approval()->id, "p1");
    EXPECT_EQ(member.approval()->detail, project + "/.git/config");

    // Its own rules ask too, whatever acceptEdits allows.
    const QStringList words = ClaudeMember::launchArguments("prompt", std::nullopt, std::nullopt);
    const qsizetype settings = words.indexOf("--settings");
    ASSERT_GE(settings, 0);
    const QJsonArray ask = QJsonDocument::fromJson(words.value(settings + 1).toUtf8()).object()["permissions"].toObject()["ask"].toArray();
    for (const char *rule : {"Edit(//**/.git/**)", "Write(//**/.git)", "Write(//**/.claude/**)", "NotebookEdit(//**/.mcp.json)"})
        EXPECT_TRUE(ask.contains(QJsonValue(rule))) << rule;
    EXPECT_TRUE(words.contains("acceptEdits"));
    member.answer(false);
}

TEST_F(ClaudeMemberProtectedTest, TheAgentIsToldOfTheEditHookAndItsCallbacksAreAnswered)
{
    TestClock clock{QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC)};
    agents->stream("claude", {hook("h1", "Edit", {{"file_path", project + "/.git/config"}}),
                              hook("h2", "Write", {{"file_path", project + "/src/main.c"}}),
                              jsonLine({{"type", "control_request"},
                                        {"request_id", "h3"},
                                        {"request", QJsonObject{{"subtype", "hook_callback"}, {"callback_id", "someone-else"}, {"input", QJsonObject()}}}})});
    ClaudeMember member("c");
    // The agent's environment is only what it is given, as the room gives it.
    const QMap<QString, QString> environment{{"HOME", homeDir()}, {"PATH", qEnvironmentVariable("PATH")}};
    ASSERT_TRUE(member.launch("go", project, std::nullopt, std::nullopt, "prompt", environment));
    ASSERT_TRUE(waitUntil(clock, [&] { return answers().size() >= 3; })) << agents->read("stdin.1").toStdString();
    const QMap<QString, QJsonObject> answered = answers();
    EXPECT_EQ(answered.value("h1")["hookSpecificOutput"].toObject()["permissionDecision"], "ask");
    EXPECT_EQ(answered.value("h2"), QJsonObject());
    EXPECT_EQ(answered.value("h3"), QJsonObject()) << "a callback that is not ours is answered, without a say";

    const QJsonObject init = QJsonDocument::fromJson(agents->read("stdin.1").split('\n').first()).object()["request"].toObject();
    EXPECT_EQ(init["subtype"], "initialize");
    const QJsonArray matchers = init["hooks"].toObject()["PreToolUse"].toArray();
    ASSERT_EQ(matchers.size(), 1);
    EXPECT_EQ(matchers.first()["matcher"], "Write|Edit|MultiEdit|NotebookEdit");
    EXPECT_EQ(matchers.first()["hookCallbackIds"].toArray(), QJsonArray{ClaudeMember::editHookID});
    member.closeInput();
    member.terminate();
    EXPECT_TRUE(waitUntil(clock, [&] { return !member.inputOpen(); }));
}

} // namespace
