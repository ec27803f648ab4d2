/*
 * Checks that AppModel owns two separate chats, one of them the helper, and reports their running
 * work through its quit warnings, its busy flag and the system activity hold. A scripted agent
 * keeps the first chat replying while the flags are read.
 */
#include "assistant/AgentChat.h"

#include "AppModelFixture.h"
#include "FakeAgents.h"

#include <gtest/gtest.h>

namespace {

class ChatMembersTest : public AppModelTest
{
};

TEST_F(ChatMembersTest, TheModelOwnsBothChatsAndListsTheirWorkWhenAskedToQuit)
{
    FakeAgents agents(homeDir());
    agents.install("claude");
    agents.stream("claude", {"@sleep 30"});
    AppModel &m = makeModel();
    EXPECT_FALSE(m.chat().isHelper());
    EXPECT_TRUE(m.helper().isHelper());
    EXPECT_EQ(m.helper().provider(), ChatProvider::ombrel);
    EXPECT_TRUE(m.quitWarnings().isEmpty());

    m.chat().setDraft("work on it");
    m.chat().send();
    EXPECT_EQ(m.quitWarnings(), QStringList{"Claude is still working"});
    EXPECT_TRUE(systemActivity->isHeld());

    m.setFeature(Feature::assistant, true);
    int changes = 0;
    QObject::connect(&m, &AppModel::assistantBusyChanged, [&] { ++changes; });
    EXPECT_FALSE(m.assistantBusy());
    m.helper().setDraft("and you");
    m.helper().send();
    EXPECT_TRUE(m.assistantBusy());
    EXPECT_GE(changes, 1);
    // Two busy chats are joined into one sentence, so the list still has a single entry.
    EXPECT_EQ(m.quitWarnings(), QStringList{"Claude and The Assistant are still working"});
    m.setFeature(Feature::assistant, false);
    EXPECT_FALSE(m.assistantBusy());

    m.chat().stopAll();
    m.helper().stopAll();
    // Stopping may take a moment to end a reply, so both chats must be idle before the warnings
    // and the hold are checked.
    ASSERT_TRUE(waitUntil(clock, [&] { return !m.chat().state().replying() && !m.helper().state().replying(); }, 8000));
    EXPECT_TRUE(m.quitWarnings().isEmpty());
    EXPECT_FALSE(systemActivity->isHeld());
}

} // namespace
