#pragma once

#include "assistant/AgentChat.h"

#include "TestEnvironment.h"

#include <memory>

// A temporary data folder with the notch's AI chat on it, fresh for each test.
class ChatFolderTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        chat = std::make_unique<AgentChat>(false, dataDir(), AgentChatServices{});
    }
    void TearDown() override
    {
        chat.reset();
        DataFolderTest::TearDown();
    }

    std::unique_ptr<AgentChat> chat;
};
