#include "assistant/UsageTexts.h"

#include "BerlinTime.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace UsageTexts;
using AgentModels::Limit;
using AgentModels::Usage;

namespace {

const QDateTime kNow = berlin(2025, 3, 4, 9, 15);

Usage usage(QList<Limit> limits, std::optional<bool> blocked = {})
{
    return {limits, kNow, std::nullopt, blocked};
}

TEST(UsageTexts, LineTextsTakeTheTightestLimit)
{
    QMap<ChatProvider, Usage> figures;
    figures.insert(ChatProvider::claude, usage({{"5 hours", 0.30, {}}, {"Week", 0.95, {}}}));
    figures.insert(ChatProvider::chatGPT, usage({{"Week", 0.2, kNow.addSecs(-1)}, {"Day", 0.88, kNow.addSecs(60)}}));
    figures.insert(ChatProvider::team, usage({}));
    struct Case
    {
        ChatProvider provider;
        QString text;
    };
    for (const Case &test : QList<Case>{{ChatProvider::claude, "Claude 5% left"},
                                        {ChatProvider::chatGPT, "Codex 12% left"},
                                        {ChatProvider::team, "Team: shows after its first reply"},
                                        {ChatProvider::ombrel, "Assistant: shows after its first reply"}})
        EXPECT_EQ(lineText(figures, test.provider, kNow), test.text) << test.text.toStdString();

    // A passed reset counts as unused until new figures come.
    EXPECT_EQ(normalised({"Week", 0.9, kNow.addSecs(-1)}, kNow), (Limit{"Week", 0, std::nullopt}));
    EXPECT_EQ(normalised({"Week", 0.9, kNow.addSecs(1)}, kNow).used, 0.9);
}

TEST(UsageTexts, PercentRoundsHalvesUpAndStaysWithinRange)
{
    struct Case
    {
        double left;
        QString text;
    };
    for (const Case &test : QList<Case>{{0.005, "1"}, {0.004, "0"}, {0.42, "42"}, {1.0, "100"},
                                        {-0.3, "0"}, {1.7, "100"}, {std::nan(""), "0"}})
        EXPECT_EQ(percent(test.left), test.text) << test.left;
    QMap<ChatProvider, Usage> over;
    over.insert(ChatProvider::claude, usage({{"Week", 1.4, {}}}));
    EXPECT_EQ(lineText(over, ChatProvider::claude, kNow), "Claude 0% left") << "figures past the limit";
}

TEST(UsageTexts, PlanNamesResetsAndProviders)
{
    for (const auto &[plan, name] : QList<std::pair<QString, QString>>{
             {"prolite", "Pro Lite"}, {"FREE", "Free"}, {"go", "Go"}, {"max", "Max"}, {"team plus", "Team Plus"}, {"PRO", "Pro"}})
        EXPECT_EQ(planName(plan), name);

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(resetText(berlin(2025, 3, 4, 15, 45), kNow), "at 15:45");
    EXPECT_EQ(resetText(berlin(2025, 3, 5, 0, 30), kNow), "tomorrow at 00:30");
    EXPECT_EQ(resetText(berlin(2025, 3, 6, 8, 0), kNow), "Thursday at 08:00");
    EXPECT_EQ(resetText(berlin(2025, 3, 11, 8, 0), kNow), "Tuesday at 08:00") << "a week ahead: still the weekday";
    QLocale::setDefault(QLocale::c());

    TeamMember claude, codex, custom;
    claude.kind = TeamMember::Kind::claude;
    codex.kind = TeamMember::Kind::codex;
    custom.kind = TeamMember::Kind::custom;
    EXPECT_EQ(usageProviders({codex, custom, claude, claude}), (QList<ChatProvider>{ChatProvider::claude, ChatProvider::chatGPT}));
    EXPECT_TRUE(usageProviders({custom}).isEmpty());

    EXPECT_EQ(updatedText(kNow.addSecs(-300), kNow), "Updated 5 minutes ago");
    EXPECT_EQ(updatedText(kNow.addSecs(-60), kNow), "Updated 1 minute ago");
    EXPECT_EQ(updatedText(kNow.addDays(-1), kNow), "Updated yesterday");
}

TEST(UsageTexts, ModelDetailClause)
{
    struct Case
    {
        QString detail;
        QString title;
        std::optional<QString> clause;
    };
    const QList<Case> cases{
        {"Fastest for everyday tasks. Good at code.", "Haiku", "Fastest for everyday tasks"},
        {"Smart, efficient model", "Sonnet", "Smart"},
        {"Deep reasoning; slower", "Opus", "Deep reasoning"},
        {"GPT-5 Codex, tuned for code", "gpt-5 codex", std::nullopt},
        {"...", "X", std::nullopt},
        {"one two three four five six seven eight nine ten", "X", QString("one two three four five\u2026")},
        {"one two three four five", "X", QString("one two three four five")},
        {"  Latest frontier model.  ", "X", QString("Latest frontier model")},
    };
    for (const Case &test : cases)
        EXPECT_EQ(modelDetailClause(test.detail, test.title), test.clause) << test.detail.toStdString();
}

} // namespace
