#include "assistant/AgentChat.h"
#include "platform/Defaults.h"
#include "ui/team/ChatRow.h"
#include "ui/team/PopoverGuard.h"
#include "ui/team/TeamConversationInfo.h"
#include "ui/team/TeamHeader.h"
#include "ui/team/TeamChatListView.h"
#include "ui/team/TeamWindow.h"

#include "FakeSystemActivity.h"
#include "TestEnvironment.h"

#include <QLabel>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TeamWindowTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        AgentChatServices services;
        services.activity = &activity;
        chat = std::make_unique<AgentChat>(false, dataDir(), std::move(services));
    }
    void TearDown() override
    {
        controller.reset();
        chat->stopAll();
        chat.reset();
        DataFolderTest::TearDown();
    }

    FakeSystemActivity activity;
    std::unique_ptr<AgentChat> chat;
    std::unique_ptr<TeamWindowController> controller;
};

TEST_F(TeamWindowTest, OpensDarkWithThreeColumnsSwitchesToTeamAndKeepsItsListSetting)
{
    controller = std::make_unique<TeamWindowController>(*chat);
    controller->show(true);
    TeamWindow *window = controller->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Team");
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(6, 8, 18));
    EXPECT_EQ(window->splitter()->count(), 3);
    EXPECT_TRUE(window->splitter()->widget(2)->isHidden()) << "the browser column waits for a browser";
    EXPECT_EQ(chat->provider(), ChatProvider::team);
    EXPECT_GE(window->width(), 760);

    window->setSidebarShown(false);
    EXPECT_EQ(Defaults::suite().optionalBoolean("teamSidebar"), false);
    window->move(40, 30);
    window->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller->window(), nullptr) << "a closed window is built afresh";

    controller->show(false);
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_FALSE(controller->window()->sidebarShown());
    EXPECT_TRUE(Defaults::standard().string("TolvaneTeamWindow").has_value());
}

TEST_F(TeamWindowTest, ListsTeamChatsWithTheirPreviews)
{
    chat->newTeamChat({}, std::nullopt);
    chat->newTeamChat({}, std::nullopt);
    controller = std::make_unique<TeamWindowController>(*chat);
    controller->show(true);
    TeamChatListView *list = controller->window()->chatList();
    ASSERT_GE(list->rows().size(), 2);
    EXPECT_EQ(list->rows().first()->previewLabel()->text(), "No messages yet");
}

TEST_F(TeamWindowTest, HeaderAndConversationInfoSitOverThePane)
{
    clock.advance(1000);
    chat->newTeamChat({TeamMember::make(TeamMember::Kind::claude, {}, QStringLiteral("Ada"))}, std::nullopt);
    controller = std::make_unique<TeamWindowController>(*chat);
    controller->show(true);
    TeamWindow *window = controller->window();
    ASSERT_NE(window->header(), nullptr);
    EXPECT_TRUE(window->splitter()->widget(1)->isAncestorOf(window->header()));
    EXPECT_EQ(window->header()->title(), "Ada");
    EXPECT_EQ(window->infoButton()->toolTip(), "Project and conversation details");
    EXPECT_EQ(window->infoButton()->accessibleName(), "Conversation info");
    window->infoButton()->click();
    ASSERT_TRUE(window->infoPopover()->isShown());
    EXPECT_NE(window->infoPopover()->popover()->findChild<TeamConversationInfo *>(), nullptr);
    window->infoButton()->click();
    EXPECT_FALSE(window->infoPopover()->isShown());
    window->infoButton()->click();
    EXPECT_FALSE(window->infoPopover()->isShown()) << "not on the click that closed it";

    // Another chat made current: the header follows.
    chat->newTeamChat({TeamMember::make(TeamMember::Kind::codex, {}, QStringLiteral("Bo"))}, std::nullopt);
    EXPECT_EQ(window->header()->title(), "Bo");
}

} // namespace
