/*
 * Checks what is learned about the command-line agents from files and events that other programs
 * write: model names and lists, usage limits, context use, executables, sign-in messages and
 * transcripts. Most tests plant files under the fixture's home folder, call a lookup and compare
 * the result. Some state outlives a call: the chosen model and effort feed later arguments and
 * labels, and the executable lookup keeps a cache that is steered by a reset and the fixture's
 * clock. Much of the input is broken or odd on purpose, since it has to be skipped or clamped
 * without losing the good data around it.
 */
#include "agents/AgentExecutables.h"
#include "agents/AgentModels.h"
#include "assistant/AgentChat.h"
#include "assistant/AgentReadiness.h"
#include "assistant/AgentSignIn.h"
#include "assistant/ChatTranscripts.h"

#include "FakeAgents.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class AgentModelsTest : public DataFolderTest
{
protected:
    QString codexRoot() const { return homeDir() + "/.codex"; }
    // Creates the parent folders and replaces the whole file, which the configuration test relies
    // on when it writes config.toml a second time.
    void writeHome(const QString &relative, const QByteArray &bytes) const
    {
        const QString full = homeDir() + "/" + relative;
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile f(full);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }
};

TEST_F(AgentModelsTest, ModelNames)
{
    struct Case
    {
        QString id;
        QString name;
    };
    // The claude- prefix and a final date of eight digits are dropped, the first part is
    // capitalised and the rest is joined with dots: opus, 4, 1 gives "Opus 4.1". The same rule
    // turns 3, 5, haiku into "3 5.haiku". If nothing is left after the date, the id comes back
    // unchanged; 2025010x is no date, because it ends in a letter.
    for (const Case &test : QList<Case>{{"claude-opus-4-1-20250805", "Opus 4.1"},
                                        {"claude-sonnet-4-5", "Sonnet 4.5"},
                                        {"claude-opus", "Opus"},
                                        {"claude-3-5-haiku-20241022", "3 5.haiku"},
                                        {"claude-20250101", "claude-20250101"},
                                        {"claude-opus-2025010x", "Opus 2025010x"},
                                        {"gpt-unknown", "gpt-unknown"}}) {
        EXPECT_EQ(AgentModels::claudeModelName(test.id), test.name) << test.id.toStdString();
    }
}

TEST_F(AgentModelsTest, CodexConfigurationAndModelsCache)
{
    // Covers both kinds of TOML quotes and a comment after a value. The table header ends the top
    // level, so `plan` below it must not be found.
    writeHome(".codex/config.toml",
              "model = 'gpt-5'   # the everyday one\nmodel_reasoning_effort = \"high\"\n[profiles.x]\nplan = \"y\"\n");
    EXPECT_EQ(AgentModels::codexConfigValue("model"), QString("gpt-5"));
    EXPECT_EQ(AgentModels::codexConfigValue("model_reasoning_effort"), QString("high"));
    EXPECT_FALSE(AgentModels::codexConfigValue("plan").has_value()) << "only top-level keys";
    writeHome(".codex/config.toml", "title = \"a # b\"\n");
    EXPECT_EQ(AgentModels::codexConfigValue("title"), QString("a # b")) << "a # inside quotes is no comment";

    // Deliberately out of order. The hidden entry and the one without a slug drop out; the others
    // sort by priority, 1 before 5, and an entry without a priority goes last.
    const QJsonArray models{
        QJsonObject{{"slug", "late"}, {"priority", 5}},
        QJsonObject{{"slug", "hidden"}, {"visibility", "hide"}},
        QJsonObject{{"slug", "first"}, {"priority", 1}, {"display_name", "First"},
                    {"supported_reasoning_levels", QJsonArray{QJsonObject{{"effort", "low"}}, QJsonObject{{"effort", "high"}}}}},
        QJsonObject{{"display_name", "no slug"}},
        QJsonObject{{"slug", "unranked"}}};
    writeHome(".codex/models_cache.json", QJsonDocument(QJsonObject{{"models", models}}).toJson());
    const auto list = AgentModels::codexModels();
    QStringList slugs;
    for (const auto &m : list)
        slugs << m.slug;
    EXPECT_EQ(slugs, (QStringList{"first", "late", "unranked"}));
    EXPECT_EQ(list.first().name, "First");
    // Without a display name, the slug serves as the name.
    EXPECT_EQ(list.at(1).name, "late");
    EXPECT_EQ(AgentModels::claudeModelName("first"), "First");
    // The argument holds the models to pass over. The first remaining one in list order is
    // returned, or nothing once all three are used up.
    EXPECT_EQ(AgentModels::nextCodexModel({"first"}), QString("late"));
    EXPECT_FALSE(AgentModels::nextCodexModel({"first", "late", "unranked"}).has_value());

    AgentModels::setModel("first", ChatProvider::chatGPT);
    // The model "first" supports only low and high. The unsupported effort is left out of the
    // arguments, while the model itself is still passed.
    AgentModels::setEffort("xhigh", ChatProvider::chatGPT);
    EXPECT_EQ(AgentModels::modelArguments(ChatProvider::chatGPT), (QStringList{"-m", "first"})) << "an effort the model lacks";
    AgentModels::setEffort("high", ChatProvider::chatGPT);
    // The effort keeps its inner quotes because the -c option takes a TOML value, in which a
    // string is quoted.
    EXPECT_EQ(AgentModels::modelArguments(ChatProvider::chatGPT),
              (QStringList{"-m", "first", "-c", "model_reasoning_effort=\"high\""}));
    EXPECT_EQ(AgentModels::effortLabel(ChatProvider::chatGPT), "High");
    EXPECT_EQ(AgentModels::modelLabel(ChatProvider::chatGPT, {}, std::nullopt), "First");
    // Nothing has been chosen for Claude yet, so the family table alone does not name a model. The
    // next check shows that a model id given as the last argument does.
    EXPECT_EQ(AgentModels::modelLabel(ChatProvider::claude, {{"opus", "claude-opus-4-1-20250805"}}, std::nullopt), "Default");
    EXPECT_EQ(AgentModels::modelLabel(ChatProvider::claude, {}, QString("claude-sonnet-4-5")), "Sonnet 4.5");
    // Set for one provider and read through two others: ombrel, team and claude share one choice
    // of model, and the effort below is shared by team and claude. The short name "opus" is
    // resolved through the family table to give the full version.
    AgentModels::setModel("opus", ChatProvider::ombrel);
    EXPECT_EQ(AgentModels::modelLabel(ChatProvider::team, {{"opus", "claude-opus-4-1-20250805"}}, std::nullopt), "Opus 4.1");
    AgentModels::setEffort("max", ChatProvider::team);
    EXPECT_EQ(AgentModels::modelArguments(ChatProvider::claude), (QStringList{"--model", "opus", "--effort", "max"}));
}

TEST_F(AgentModelsTest, ClaudeUsageEvents)
{
    auto event = [](const QJsonObject &info) { return QJsonObject{{"type", "rate_limit_event"}, {"rate_limit_info", info}}; };
    const QDateTime now = clock.now();
    // The two windows use different scales: 80 is a percentage and becomes 0.8, while 0.25 is
    // already a fraction. The shorter window is expected first.
    auto two = AgentModels::claudeUsage(event({{"unifiedWindows", QJsonObject{{"seven_day", QJsonObject{{"utilization", 80}}},
                                                                              {"five_hour", QJsonObject{{"utilization", 0.25}}}}}}),
                                        now);
    ASSERT_TRUE(two);
    ASSERT_EQ(two->limits.size(), 2);
    EXPECT_EQ(two->limits.at(0).name, "5-hour");
    EXPECT_DOUBLE_EQ(two->limits.at(0).used, 0.25);
    EXPECT_DOUBLE_EQ(two->limits.at(1).used, 0.8);
    EXPECT_EQ(two->blocked, false);

    struct Case
    {
        const char *name;
        QJsonObject info;
        double used;
    };
    // Values above 1 are read as per cent, those up to 1 as fractions, and the result is kept
    // within 0 and 1. So 130 becomes 1.3 and is cut to 1.0, 1 means a full window, and 1.5 means
    // only 0.015.
    for (const Case &test : QList<Case>{
             {"window over 100", {{"unifiedWindows", QJsonObject{{"five_hour", QJsonObject{{"utilization", 130}}}}}}, 1.0},
             {"negative window", {{"unifiedWindows", QJsonObject{{"five_hour", QJsonObject{{"utilization", -5}}}}}}, 0.0},
             {"one window over 100", {{"utilization", 130}}, 1.0},
             {"one window as a fraction", {{"utilization", 1}}, 1.0},
             {"one window in per cent", {{"utilization", 1.5}}, 0.015}}) {
        SCOPED_TRACE(test.name);
        const auto usage = AgentModels::claudeUsage(event(test.info), now);
        ASSERT_TRUE(usage);
        EXPECT_DOUBLE_EQ(usage->limits.first().used, test.used);
    }
    // A refusal without any figures is still a result, because it says that the agent is blocked.
    // An event with no information at all gives none.
    const auto rejected = AgentModels::claudeUsage(event({{"status", "rejected"}}), now);
    ASSERT_TRUE(rejected);
    EXPECT_TRUE(rejected->limits.isEmpty());
    EXPECT_EQ(rejected->blocked, true);
    EXPECT_FALSE(AgentModels::claudeUsage(event({}), now));
    // The largest unit that divides the minutes evenly names the window: 90 is not a whole number
    // of hours and stays in minutes, 2880 is 2 times 1440 and gives days. Zero divides evenly by a
    // day, hence "0-day". 44640 minutes are 31 days, which get a name of their own.
    EXPECT_EQ(AgentModels::windowName(60), "1-hour");
    EXPECT_EQ(AgentModels::windowName(90), "90-minute");
    EXPECT_EQ(AgentModels::windowName(2880), "2-day");
    EXPECT_EQ(AgentModels::windowName(0), "0-day");
    EXPECT_EQ(AgentModels::windowName(44640), "Monthly");
    // Small thousands keep one decimal, while 12345 is shown without its fraction.
    EXPECT_EQ(AgentModels::formatTokens(1500), "1.5k");
    EXPECT_EQ(AgentModels::formatTokens(12345), "12k");
    EXPECT_EQ(AgentModels::formatTokens(2500000), "2.5M");
}

TEST_F(AgentModelsTest, CodexUsageAndContextFromTheSessionLogs)
{
    // Session logs lie in folders by date. Using yesterday's shows that the search goes back
    // beyond today, and addDays() gets the folder right on the first of a month or year as well.
    const QDate today = clock.now().toLocalTime().date();
    const QString yesterday = QString::asprintf(".codex/sessions/%04d/%02d/%02d/", today.addDays(-1).year(),
                                                today.addDays(-1).month(), today.addDays(-1).day());
    const QByteArray figures = R"({"timestamp":"2025-03-04T08:00:00Z","payload":{"rate_limits":{"primary":{"used_percent":42,"window_minutes":300},"secondary":{"used_percent":130,"window_minutes":10080},"plan_type":"plus","rate_limit_reached_type":"x"}}})";
    // The newest line, but its limits are null. The reading must come from the older line with
    // figures, so the expected time is 08:00 and not 08:30.
    const QByteArray later = R"({"timestamp":"2025-03-04T08:30:00Z","payload":{"rate_limits":null}})";
    const QByteArray context = R"({"payload":{"info":{"last_token_usage":{"input_tokens":50000},"model_context_window":100000}}})";
    writeHome(yesterday + "rollout-abc.jsonl", figures + "\n" + context + "\n" + later + "\n");
    const auto usage = AgentModels::codexUsage(QString("abc"), clock.now());
    ASSERT_TRUE(usage);
    ASSERT_EQ(usage->limits.size(), 2);
    EXPECT_EQ(usage->limits.at(0).name, "5-hour");
    EXPECT_DOUBLE_EQ(usage->limits.at(0).used, 0.42);
    // 10080 minutes are 7 days, named "Weekly". Its 130 per cent is cut to 1.0.
    EXPECT_EQ(usage->limits.at(1).name, "Weekly");
    EXPECT_DOUBLE_EQ(usage->limits.at(1).used, 1.0);
    EXPECT_EQ(usage->plan, QString("plus"));
    // Follows from the limit type named in the log line; the value "x" shows that the exact word
    // does not matter.
    EXPECT_EQ(usage->blocked, true);
    EXPECT_EQ(usage->at, QDateTime(QDate(2025, 3, 4), QTime(8, 0), Qt::UTC)) << "a time without fractions reads too";
    // 50000 input tokens out of a window of 100000.
    EXPECT_EQ(AgentModels::codexContextUse("abc", clock.now()), 0.5);
    EXPECT_FALSE(AgentModels::codexContextUse("zzz", clock.now()));
    EXPECT_EQ(AgentModels::parseLogTime("2025-03-04T08:00:00.250Z"), QDateTime(QDate(2025, 3, 4), QTime(8, 0, 0, 250), Qt::UTC));
    // The offset is applied: 10:00 at +02:00 is 08:00 UTC. A date without a time is refused below.
    EXPECT_EQ(AgentModels::parseLogTime("2025-03-04T10:00:00+02:00"), QDateTime(QDate(2025, 3, 4), QTime(8, 0), Qt::UTC));
    EXPECT_FALSE(AgentModels::parseLogTime("2025-03-04"));

    // A newer stored reading wins over an older one.
    AgentChat chat(false, dataDir(), {});
    AgentModels::Usage newer = *usage;
    newer.at = usage->at.addSecs(60);
    // The newer reading is stored first, so that simply keeping the last one stored would fail the
    // check.
    chat.agents().storeCodexUsage(newer);
    chat.agents().storeCodexUsage(*usage);
    EXPECT_EQ(chat.state().usage().value(ChatProvider::chatGPT).at, newer.at);
}

TEST_F(AgentModelsTest, TheLatestModelTableIsReadInChunksAcrossTheirEdges)
{
    // The table starts 7 bytes before the 3 MiB mark. With chunks of 1 MiB, for example, its
    // opening word is split between two of them, and a reader that searched each chunk alone would
    // miss it.
    QByteArray bytes(3 * 1024 * 1024 - 7, 'x');
    bytes += R"(latest_per_family:{"opus":"claude-opus-4-1-20250805","sonnet":"claude-sonnet-4-5","bogus":"gpt-5"})";
    bytes += QByteArray(1000, 'y');
    writeHome("bin/claude", bytes);
    const auto map = AgentModels::latestPerFamily(homeDir() + "/bin/claude");
    EXPECT_EQ(map.value("opus"), "claude-opus-4-1-20250805");
    EXPECT_EQ(map.value("sonnet"), "claude-sonnet-4-5");
    EXPECT_FALSE(map.contains("bogus"));
    // The 500 letters push the closing brace beyond the 400 bytes searched, so the table is given
    // up as a whole and no cut-off model name is returned.
    writeHome("bin/long", "latest_per_family:{\"opus\":\"claude-" + QByteArray(500, 'a') + "\"}");
    EXPECT_TRUE(AgentModels::latestPerFamily(homeDir() + "/bin/long").isEmpty()) << "no brace within 400 bytes";
}

TEST_F(AgentModelsTest, ExecutablesAreFoundInTheirInstallPlaces)
{
    // Adds the owner's execute bit, which writeHome() does not set. The write bit is gone
    // afterwards, so use a path only once per test.
    auto executable = [&](const QString &relative) {
        writeHome(relative, "#!/bin/sh\n");
        QFile::setPermissions(homeDir() + "/" + relative, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    };
    executable(".nvm/versions/node/v18.20.4/bin/codex");
    executable(".nvm/versions/node/v20.11.0/bin/codex");
    // Drops results kept from earlier tests in the same process, which would hide the files just
    // created. Of the two Node versions, the higher one must win.
    AgentExecutables::resetForTesting();
    EXPECT_EQ(AgentExecutables::executable(ChatProvider::chatGPT), homeDir() + "/.nvm/versions/node/v20.11.0/bin/codex");
    EXPECT_EQ(AgentExecutables::agentPaths(), QStringList{homeDir() + "/.nvm/versions/node/v20.11.0/bin/codex"});
    EXPECT_FALSE(AgentExecutables::executable(ChatProvider::assistant));

    executable(".local/bin/claude");
    // The clock counts in milliseconds. Five seconds after the first lookup the missing claude is
    // still remembered as missing; at 25 seconds the cache has expired and the new file is found.
    clock.advance(5000);
    EXPECT_FALSE(AgentExecutables::executable(ChatProvider::team)) << "cached for 20 seconds";
    clock.advance(20000);
    EXPECT_EQ(AgentExecutables::executable(ChatProvider::team), homeDir() + "/.local/bin/claude");
    writeHome(".fnm/node-versions/v9/installation/bin/claude", "");
    // Parts are compared as numbers. As plain text, 18.9.1 would rank above 18.20.0 and 9.11.2
    // above 10.0.0.
    EXPECT_EQ(AgentExecutables::sortedByVersionDescending({"9.11.2", "10.0.0", "v18.9.1", "v18.20.0"}),
              (QStringList{"v18.20.0", "v18.9.1", "10.0.0", "9.11.2"}));
}

TEST_F(AgentModelsTest, SessionIdsFromOtherProgramsArePlainNames)
{
    struct Case
    {
        QString id;
        bool safe;
    };
    // An id may end up in a file path or on a command line. Slashes could lead out of the folder,
    // a leading dash could be taken for an option, and a leading dot, a space and an empty id are
    // refused as well.
    for (const Case &test : QList<Case>{{"5d0c6c2e-1a2b-4c3d-9e8f-0123456789ab", true},
                                        {"rollout_2025.v2", true},
                                        {"../../etc/passwd", false},
                                        {"-rf", false},
                                        {".hidden", false},
                                        {"a b", false},
                                        {"a/b", false},
                                        {"", false}}) {
        EXPECT_EQ(ChatTranscripts::isSafeSessionID(test.id), test.safe) << test.id.toStdString();
    }
    struct Words
    {
        QString text;
        bool signIn;
    };
    // The last three contain a signal only as part of something longer: 401 in 4010, "log in" in
    // "dialog in", "login" in "blogin". Matching therefore has to respect word and number
    // boundaries.
    for (const Words &test : QList<Words>{{"Please run /login", true},
                                          {"HTTP 401 Unauthorized", true},
                                          {"You are not logged in", true},
                                          {"OAuth token expired", true},
                                          {"listening on port 4010", false},
                                          {"the dialog in front", false},
                                          {"blogin", false}}) {
        EXPECT_EQ(AgentSignIn::mentionsSignIn(test.text), test.signIn) << test.text.toStdString();
    }
}

TEST_F(AgentModelsTest, ACodexTranscriptGivesItsLastTwelveMessages)
{
    auto item = [](const QString &role, const QJsonArray &content) {
        return jsonLine({{"type", "response_item"},
                         {"payload", QJsonObject{{"type", "message"}, {"role", role}, {"content", content}}}});
    };
    auto text = [](const QString &t) { return QJsonArray{QJsonObject{{"type", "input_text"}, {"text", t}}}; };
    QByteArray log;
    // Even turns come from the user and odd ones from the assistant, so turn 19 is an answer.
    for (int i = 0; i < 20; ++i)
        log += item(i % 2 ? "assistant" : "user", text(QString("turn %1").arg(i))) + "\n";
    // Four entries to pass over: a developer message, a text that opens with a tag, a message
    // without text and a line that is no JSON. The final answer has 1201 characters, one more than
    // is kept, so it ends in an ellipsis.
    log += item("developer", text("instructions")) + "\n" + item("assistant", text("<environment>")) + "\n"
        + item("assistant", QJsonArray{QJsonObject{{"type", "image"}}}) + "\n" + "broken line\n"
        + item("assistant", text(QString(1201, 'x'))) + "\n";
    writeHome(".codex/sessions/2025/03/01/rollout-2025-03-01-thread-7.jsonl", log);
    const auto messages = ChatTranscripts::readCodexTranscript("thread-7");
    ASSERT_EQ(messages.size(), 12);
    // Joining happens before the cut to twelve: the long answer merges into turn 19, which leaves
    // 20 messages, and the last twelve begin at turn 8. Counted separately there would be 21,
    // beginning at turn 9.
    EXPECT_EQ(messages.first().text, "turn 8");
    EXPECT_EQ(messages.last().role, ChatRole::assistant);
    EXPECT_EQ(messages.last().text, "turn 19\n\n" + QString(1200, 'x') + "…") << "a following answer joins the last one";
    EXPECT_TRUE(ChatTranscripts::readCodexTranscript("unknown").isEmpty());
    // The transcript of thread-7 exists, so the empty result shows that an id with a path in it is
    // turned away.
    EXPECT_TRUE(ChatTranscripts::readCodexTranscript("../thread-7").isEmpty());
}

} // namespace
