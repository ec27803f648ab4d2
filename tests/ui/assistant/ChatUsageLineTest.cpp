#include "assistant/AgentChat.h"
#include "assistant/UsageTexts.h"
#include "ui/assistant/ChatUsageLine.h"
#include "ui/controls/UsageLine.h"

#include "ChatFolderTest.h"

#include <gtest/gtest.h>

namespace {

class ChatUsageLineTest : public ChatFolderTest
{
};

TEST_F(ChatUsageLineTest, TheChatFooterFollowsTheChatsAgents)
{
    AgentChat::Conversation claude = chat->state().conversation(ChatProvider::claude);
    claude.tokens = 5400;
    chat->state().setConversation(claude, ChatProvider::claude);
    chat->setProvider(ChatProvider::claude);
    EXPECT_EQ(footerUsage(*chat), (FooterUsage{{ChatProvider::claude}, 5400}));
    ChatUsageLine footer(*chat);
    UsageLine *first = footer.line();
    EXPECT_EQ(first->tooltipText(), "Claude: shows after its first reply");

    chat->setProvider(ChatProvider::team);
    EXPECT_EQ(footerUsage(*chat), (FooterUsage{{ChatProvider::claude, ChatProvider::chatGPT}, std::nullopt}))
        << "the default pair, no tokens";
    EXPECT_EQ(footer.line()->tooltipText(), "Claude: shows after its first reply \u00b7 Codex: shows after its first reply");
}

} // namespace
